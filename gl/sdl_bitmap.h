#pragma once
// BMP files read through SDL: any depth SDL knows, delivered as 24-bit
// blue-green-red rows from top to bottom without padding.

#include <cstdint>
#include <string>
#include <vector>

namespace SdlBitmap {

// False with a reason when the file is not a readable BMP or when its header
// claims more than the picture budget or the file holds (checked before SDL
// allocates anything).
bool ReadBMP(const std::string& hostPath, std::vector<uint8_t>& pixels, int32_t& width, int32_t& height,
             std::string& error);

}  // namespace SdlBitmap
