#pragma once
// The message decoder's fuzz entry: any bytes at all go through the receiving
// side's gate and, when accepted, are used as the game would use them.

#include <cstddef>
#include <cstdint>

int NetFuzzOneInput(const uint8_t* data, size_t size);
