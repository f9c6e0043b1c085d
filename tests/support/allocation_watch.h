#pragma once
// Watches the sizes of the memory allocations made while it lives, through
// the sanitizer's allocation hooks, so that a test can tell that loading a
// hostile file never asked for more than a bound.

#include <cstddef>

class AllocationWatch {
public:
  AllocationWatch();
  ~AllocationWatch();
  AllocationWatch(const AllocationWatch&) = delete;
  AllocationWatch& operator=(const AllocationWatch&) = delete;

  // False in a build without AddressSanitizer: nothing is watched.
  static bool Available();
  // The largest single allocation since construction, in bytes.
  size_t Largest() const;
};
