#pragma once
// Small picture files made by the tests themselves, as bytes to write into
// the test's program folder.

#include <cstdint>
#include <string>
#include <vector>

namespace PictureFiles {

// A 24-bit BMP; pixels are blue-green-red rows from top to bottom.
std::string BMP24(int width, int height, const std::vector<uint8_t>& bgrTopDown);
// An 8-bit run-length coded BMP of one grey, coded as an encoder codes it:
// runs of at most 255 pixels, an end-of-row mark after each row.
std::string BMPRle8(int width, int height, uint8_t grey);
// An uncompressed TGA: 18-byte header then the pixel bytes as given.
std::string TGA(uint8_t imageType, uint8_t depth, uint16_t width, uint16_t height, const std::vector<uint8_t>& data,
                uint8_t idLength = 0);
// A PNG with 1, 2, 3 or 4 channels of 8 bits; rows from top to bottom.
std::string PNG(int width, int height, int channels, const std::vector<uint8_t>& pixels);
// A PNG whose header claims the given size (valid checksums, no picture data).
std::string PNGHeaderOnly(uint32_t width, uint32_t height);
// A baseline JPEG of one colour.
std::string JPEG(int width, int height, uint8_t r, uint8_t g, uint8_t b);

}  // namespace PictureFiles
