/*
 * Reads a PNG through libpng's simplified API: the header gives the size, then the pixel buffer is
 * sized and filled as RGBA.
 */
#include "asset_reading.h"

#include <png.h>

bool ReadPng(const std::string& path, TPicture& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGBA;
  out.Width = int(image.width);
  out.Height = int(image.height);
  out.Rgba.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, out.Rgba.data(), 0, nullptr) != 0;
}
