#pragma once
// Counts every heap allocation the counting thread makes between Start and
// Stop, those of the libraries it calls (ENet) included: the sanitizer's
// allocator calls a hook for each. Counts nothing in a build without
// AddressSanitizer.

#include <cstdint>

namespace ThreadAllocations {
void Start();
// The allocations since Start.
int64_t Stop();
}  // namespace ThreadAllocations
