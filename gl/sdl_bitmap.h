#pragma once
// BMP files read through SDL: any depth SDL knows, delivered as 24-bit
// blue-green-red rows from top to bottom without padding.

#include <cstdint>
#include <string>
#include <vector>

namespace SdlBitmap {

// False with a reason when the file is not a readable BMP or when a side of
// the picture exceeds maxSide (checked from the header before SDL allocates).
bool ReadBMP(const std::string& hostPath, int32_t maxSide, std::vector<uint8_t>& pixels, int32_t& width,
             int32_t& height, std::string& error);

}  // namespace SdlBitmap
