/*
 * Counts heap allocations of one thread through the sanitizer's hook, which can run on any
 * allocating thread and so compares thread ids first.
 */
#include "thread_allocations.h"

#include <pthread.h>

#include <atomic>
#include <cstddef>

namespace {
std::atomic<int64_t> Allocations{0};
std::atomic<bool> Counting{false};
pthread_t CountedThread;
}  // namespace

extern "C" void __sanitizer_malloc_hook(const volatile void*, size_t) {
  if (Counting.load(std::memory_order_relaxed) && pthread_equal(pthread_self(), CountedThread)) ++Allocations;
}

namespace ThreadAllocations {

void Start() {
  CountedThread = pthread_self();
  Allocations = 0;
  // Switched on last, after the thread and the zeroed count are set.
  Counting = true;
}

int64_t Stop() {
  Counting = false;
  return Allocations.load();
}

}  // namespace ThreadAllocations
