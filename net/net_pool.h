#pragma once
// The memory ENet asks for while two games play: packets, their commands and
// acknowledgements come and go every frame. Blocks are kept on free lists by
// size class and handed out again, so that once play has warmed up the
// network takes nothing from the heap frame after frame. Blocks larger than
// the largest class (the peer tables of a new host) come from the heap.
//
// ENet runs on the game's main thread only; so does the pool.

#include <cstddef>
#include <cstdint>

namespace ZANPool {
// ENet's allocation and release, as handed to enet_initialize_with_callbacks.
void* Take(size_t bytes);
void Give(void* block);
// Puts `count` blocks of every class on the free lists at once, so that
// play does not reach for the heap at a new peak (a burst of
// acknowledgements after a slow frame) either.
void Reserve(int32_t count);
// Returns the kept blocks to the heap; only once nothing taken is still out.
void Trim();
}  // namespace ZANPool
