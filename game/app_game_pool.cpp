#include "app_game_pool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A block waiting in its list is poisoned past its link, so that the address
// sanitizer still reports a use of an entity after it left the board.
#define TOLVO_POISON(block, bytes) ASAN_POISON_MEMORY_REGION(block, bytes)
#define TOLVO_UNPOISON(block, bytes) ASAN_UNPOISON_MEMORY_REGION(block, bytes)
#else
#define TOLVO_POISON(block, bytes) ((void)(block), (void)(bytes))
#define TOLVO_UNPOISON(block, bytes) ((void)(block), (void)(bytes))
#endif

namespace {

struct TFreeBlock {
  TFreeBlock* Next;
};

constexpr int MinClass = 4;  // 16 bytes
constexpr int ClassCount = 48;
TFreeBlock* FreeLists[ClassCount] = {};

int SizeClass(size_t bytes) {
  int c = MinClass;
  while ((size_t{1} << c) < bytes) ++c;
  return c;
}

}  // namespace

namespace ZAGPool {

void* Take(size_t bytes) {
  const int c = SizeClass(bytes);
  const size_t size = size_t{1} << c;
  TFreeBlock* block = FreeLists[c];
  if (block == nullptr) {
    return ::operator new(size);
  }
  FreeLists[c] = block->Next;
  TOLVO_UNPOISON(block, size);
  return block;
}

void Give(void* block, size_t bytes) noexcept {
  if (block == nullptr) {
    return;
  }
  const int c = SizeClass(bytes);
  auto* free = static_cast<TFreeBlock*>(block);
  free->Next = FreeLists[c];
  FreeLists[c] = free;
  // The link stays readable, so that the leak checker follows the list.
  TOLVO_POISON(free + 1, (size_t{1} << c) - sizeof(TFreeBlock));
}

}  // namespace ZAGPool
