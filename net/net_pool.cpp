#include "net_pool.h"

#include <cstdlib>

namespace {

// Classes of 64 bytes to 4 kB, each twice the one before; a message of the
// largest size with ENet's packet header fits the largest.
constexpr int32_t ClassCount = 7;
constexpr size_t SmallestClass = 64;
// Marks a block that came from the heap directly.
constexpr uint32_t Outsized = 0xFFFFFFFFu;

// Every block starts with its class, padded so that what follows keeps the
// heap's alignment.
struct alignas(alignof(std::max_align_t)) TBlockHeader {
  uint32_t Class = 0;
};

struct TFreeBlock {
  TFreeBlock* Next = nullptr;
};

TFreeBlock* FreeLists[ClassCount] = {};

size_t ClassSize(int32_t index) { return SmallestClass << index; }

int32_t ClassOf(size_t bytes) {
  for (int32_t i = 0; i < ClassCount; ++i) {
    if (bytes <= ClassSize(i)) return i;
  }
  return -1;
}

void* FromHeap(size_t bytes, uint32_t kind) {
  void* memory = std::malloc(sizeof(TBlockHeader) + bytes);
  if (memory == nullptr) return nullptr;
  auto* header = static_cast<TBlockHeader*>(memory);
  header->Class = kind;
  return header + 1;
}

}  // namespace

namespace ZANPool {

void* Take(size_t bytes) {
  const int32_t index = ClassOf(bytes);
  if (index < 0) return FromHeap(bytes, Outsized);
  if (TFreeBlock* block = FreeLists[index]) {
    FreeLists[index] = block->Next;
    return block;
  }
  return FromHeap(ClassSize(index), static_cast<uint32_t>(index));
}

void Give(void* block) {
  if (block == nullptr) return;
  TBlockHeader* header = static_cast<TBlockHeader*>(block) - 1;
  if (header->Class >= ClassCount) {  // outsized: straight back to the heap
    std::free(header);
    return;
  }
  auto* free = static_cast<TFreeBlock*>(block);
  free->Next = FreeLists[header->Class];
  FreeLists[header->Class] = free;
}

void Reserve(int32_t count) {
  for (int32_t index = 0; index < ClassCount; ++index) {
    for (int32_t i = 0; i < count; ++i) Give(FromHeap(ClassSize(index), static_cast<uint32_t>(index)));
  }
}

void Trim() {
  for (TFreeBlock*& list : FreeLists) {
    while (list != nullptr) {
      TFreeBlock* next = list->Next;
      std::free(reinterpret_cast<TBlockHeader*>(list) - 1);
      list = next;
    }
  }
}

}  // namespace ZANPool
