#pragma once
// Entities and the points of a trail come and go many times a second. Their
// memory is kept for the next ones instead of going back to the heap: a block
// given back waits in a list of its size class (powers of two from 16 bytes)
// for the next request of that class, so steady play allocates nothing. The
// lists belong to the game's one thread.

#include <cstddef>

namespace ZAGPool {

void* Take(size_t bytes);
void Give(void* block, size_t bytes) noexcept;

}  // namespace ZAGPool

// A standard-container allocator over the pool.
template <typename T>
struct ZAGPoolAllocator {
  using value_type = T;

  ZAGPoolAllocator() = default;
  template <typename U>
  ZAGPoolAllocator(const ZAGPoolAllocator<U>&) noexcept {}

  T* allocate(size_t n) { return static_cast<T*>(ZAGPool::Take(n * sizeof(T))); }
  void deallocate(T* block, size_t n) noexcept { ZAGPool::Give(block, n * sizeof(T)); }

  template <typename U>
  bool operator==(const ZAGPoolAllocator<U>&) const noexcept {
    return true;
  }
};
