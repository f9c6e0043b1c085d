#include "exit_restore.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace ExitRestore {

namespace {
// A fixed table: the list is read while the process is ending, so it owns no
// memory that a destructor could have released.
std::array<void (*)(), 8> Functions{};
size_t Count = 0;
}  // namespace

void Add(void (*restore)()) {
  const auto end = Functions.begin() + static_cast<std::ptrdiff_t>(Count);
  if (restore == nullptr || std::find(Functions.begin(), end, restore) != end || Count == Functions.size()) return;
  Functions[Count++] = restore;
}

void RunAll() {
  for (size_t i = Count; i-- > 0;) Functions[i]();
}

}  // namespace ExitRestore
