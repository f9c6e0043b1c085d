#include "allocation_watch.h"

#include <atomic>

#if defined(__SANITIZE_ADDRESS__)
#define TOLVO_ALLOCATION_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLVO_ALLOCATION_HOOKS 1
#endif
#endif

namespace {
std::atomic<bool> Watching{false};
std::atomic<size_t> LargestSeen{0};
}  // namespace

#ifdef TOLVO_ALLOCATION_HOOKS
// Declared here: GCC does not ship the header that declares it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*allocate)(const volatile void*, size_t),
                                                         void (*free)(const volatile void*));

namespace {
void OnAllocate(const volatile void*, size_t size) {
  if (!Watching.load(std::memory_order_relaxed)) return;
  size_t seen = LargestSeen.load(std::memory_order_relaxed);
  while (size > seen && !LargestSeen.compare_exchange_weak(seen, size)) {
  }
}
void OnFree(const volatile void*) {}
// The sanitizer holds few hook slots: they are taken once for the process.
const bool HooksInstalled = __sanitizer_install_malloc_and_free_hooks(OnAllocate, OnFree) != 0;
}  // namespace

bool AllocationWatch::Available() { return HooksInstalled; }
#else
bool AllocationWatch::Available() { return false; }
#endif

AllocationWatch::AllocationWatch() {
  LargestSeen = 0;
  Watching = true;
}

AllocationWatch::~AllocationWatch() { Watching = false; }

size_t AllocationWatch::Largest() const { return LargestSeen.load(); }
