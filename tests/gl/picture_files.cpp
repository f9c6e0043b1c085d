/*
 * Builds small BMP, TGA, PNG and JPEG files in memory and returns them as byte strings. The BMP
 * and TGA writers append little-endian header fields one after another, so the order of the calls
 * is the file layout. The header-only PNG is put together from big-endian chunks with checksums,
 * while real PNG and JPEG pictures come from libpng and libjpeg. BMP24 and PNG read width times
 * height pixels without checking the vector's size, whereas TGA appends whatever it is given,
 * which lets a caller make short files.
 */
#include "picture_files.h"

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void Put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

void PutBE32(std::string& s, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
}

// The length counts the data alone, but the checksum covers the type letters too, so both are
// joined before crc32 runs. The empty IEND chunk has length 0 and a checksum over four letters.
void PutChunk(std::string& s, const char* type, const std::string& data) {
  PutBE32(s, static_cast<uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  s += body;
  PutBE32(s, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

}  // namespace

namespace PictureFiles {

std::string BMP24(int width, int height, const std::vector<uint8_t>& bgrTopDown) {
  // Rounds up to a multiple of four: width 1 needs 3 bytes and gets 4, width 2 needs 6 and gets 8.
  const int rowBytes = (width * 3 + 3) & ~3;
  std::string s = "BM";
  Put32(s, static_cast<uint32_t>(54 + rowBytes * height));
  Put32(s, 0);
  Put32(s, 54);
  Put32(s, 40);
  Put32(s, static_cast<uint32_t>(width));
  Put32(s, static_cast<uint32_t>(height));
  Put16(s, 1);
  Put16(s, 24);
  // Six zero fields, 24 bytes, fill the header up to the 54 bytes given above as the pixel offset.
  for (int i = 0; i < 6; ++i) Put32(s, 0);
  // Rows are stored from the bottom up, padded to four bytes.
  for (int y = height - 1; y >= 0; --y) {
    std::string row(reinterpret_cast<const char*>(bgrTopDown.data()) + y * width * 3, static_cast<size_t>(width) * 3);
    row.resize(static_cast<size_t>(rowBytes), '\0');
    s += row;
  }
  return s;
}

std::string BMPRle8(int width, int height, uint8_t grey) {
  std::string code;
  for (int y = 0; y < height; ++y) {
    // A run length is one byte, so wide rows are split: width 2048 gives eight runs of 255 and one
    // of 8, which is 18 bytes before the end-of-row mark.
    for (int left = width; left > 0; left -= 255) {
      code += static_cast<char>(std::min(left, 255));
      code += '\0';  // palette entry 0
    }
    code += std::string("\0\0", 2);
  }
  // The end-of-picture mark. The length is passed because a plain literal would stop at its
  // leading zero byte.
  code += std::string("\0\1", 2);
  const uint32_t offset = 54 + 256 * 4;
  std::string s = "BM";
  Put32(s, static_cast<uint32_t>(offset + code.size()));
  Put32(s, 0);
  Put32(s, offset);
  Put32(s, 40);
  Put32(s, static_cast<uint32_t>(width));
  Put32(s, static_cast<uint32_t>(height));
  Put16(s, 1);
  Put16(s, 8);
  Put32(s, 1);  // RLE8
  Put32(s, static_cast<uint32_t>(code.size()));
  for (int i = 0; i < 4; ++i) Put32(s, 0);
  const char entry[4] = {static_cast<char>(grey), static_cast<char>(grey), static_cast<char>(grey), 0};
  for (int i = 0; i < 256; ++i) s.append(entry, 4);
  return s + code;
}

std::string TGA(uint8_t imageType, uint8_t depth, uint16_t width, uint16_t height, const std::vector<uint8_t>& data,
                uint8_t idLength) {
  // The 12 zero bytes reach up to the width field; the six bytes that follow complete the 18-byte
  // header. The last one stays 0, which in TGA means that the first row in the file is the bottom
  // row.
  std::string s(12, '\0');
  s[0] = static_cast<char>(idLength);
  s[2] = static_cast<char>(imageType);
  Put16(s, width);
  Put16(s, height);
  s += static_cast<char>(depth);
  s += '\0';
  s.append(idLength, 'I');
  s.append(reinterpret_cast<const char*>(data.data()), data.size());
  return s;
}

std::string PNG(int width, int height, int channels, const std::vector<uint8_t>& pixels) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  // Indexed by the channel count, which must be 1 to 4; entry 0 only fills the gap.
  const png_uint_32 formats[5] = {0, PNG_FORMAT_GRAY, PNG_FORMAT_GA, PNG_FORMAT_RGB, PNG_FORMAT_RGBA};
  image.format = formats[channels];
  png_alloc_size_t size = 0;
  // With no buffer this call only works out the size. The second call writes the file and sets
  // size to the bytes used.
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::string s(size, '\0');
  png_image_write_to_memory(&image, s.data(), &size, 0, pixels.data(), 0, nullptr);
  s.resize(size);
  return s;
}

std::string PNGHeaderOnly(uint32_t width, uint32_t height) {
  std::string s = "\x89PNG\r\n\x1a\n";
  std::string header;
  PutBE32(header, width);
  PutBE32(header, height);
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB
  PutChunk(s, "IHDR", header);
  PutChunk(s, "IEND", "");
  return s;
}

std::string JPEG(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Given a null buffer, libjpeg allocates one itself and hands it over in jpeg_finish_compress,
  // so the bytes are copied after that call and the buffer is then freed here.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  for (int x = 0; x < width; ++x) {
    row[static_cast<size_t>(x) * 3] = r;
    row[static_cast<size_t>(x) * 3 + 1] = g;
    row[static_cast<size_t>(x) * 3 + 2] = b;
  }
  while (info.next_scanline < info.image_height) {
    JSAMPROW line = row.data();
    jpeg_write_scanlines(&info, &line, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string s(reinterpret_cast<char*>(buffer), size);
  std::free(buffer);
  return s;
}

}  // namespace PictureFiles
