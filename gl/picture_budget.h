#pragma once
// How large a picture file may be, checked from its header before anything
// is allocated for it. A header may claim any size; a picture is read only
// when its sides and its pixel count fit the budget and the file is long
// enough to hold what the header claims.

#include <cstdint>
#include <string>

namespace PictureBudget {

// No side may exceed this.
constexpr int64_t MaxSide = 16384;
// Pixels of one picture: 4096 x 4096, eight times the largest picture the
// game ships, 64 MB at four bytes a pixel.
constexpr int64_t MaxPixels = int64_t{4096} * 4096;

// Why a picture of width x height pixels must not be read, or empty when it
// may. maxPixelsPerByte bounds how many pixels each byte of a file of
// fileBytes bytes can describe in the picture's format (0: no bound from the
// file size).
std::string Refusal(int64_t width, int64_t height, uint64_t fileBytes, uint64_t maxPixelsPerByte);

}  // namespace PictureBudget
