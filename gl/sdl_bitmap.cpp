#include "sdl_bitmap.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct TSurfaceFree {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using TSurface = std::unique_ptr<SDL_Surface, TSurfaceFree>;

struct TFileClose {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

int32_t Int32At(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
}

int32_t Int16At(const uint8_t* p) { return static_cast<int16_t>(uint16_t(p[0] | (p[1] << 8))); }

// Reads the picture size from the file and info headers.
bool HeaderSize(const std::string& hostPath, int32_t& width, int32_t& height, std::string& error) {
  std::unique_ptr<std::FILE, TFileClose> file(std::fopen(hostPath.c_str(), "rb"));
  uint8_t header[26] = {};
  if (!file || std::fread(header, 1, sizeof(header), file.get()) != sizeof(header)) {
    error = "file too short for a BMP header";
    return false;
  }
  if (header[0] != 'B' || header[1] != 'M') {
    error = "not a BMP file";
    return false;
  }
  const int32_t infoSize = Int32At(header + 14);
  if (infoSize == 12) {
    width = Int16At(header + 18);
    height = Int16At(header + 20);
  } else {
    width = Int32At(header + 18);
    height = Int32At(header + 22);
  }
  return true;
}

}  // namespace

namespace SdlBitmap {

bool ReadBMP(const std::string& hostPath, int32_t maxSide, std::vector<uint8_t>& pixels, int32_t& width,
             int32_t& height, std::string& error) {
  int32_t headerWidth = 0;
  int32_t headerHeight = 0;
  if (!HeaderSize(hostPath, headerWidth, headerHeight, error)) return false;
  // Bottom-up pictures carry a negative height; INT32_MIN has no magnitude.
  const int64_t w = std::llabs(static_cast<int64_t>(headerWidth));
  const int64_t h = std::llabs(static_cast<int64_t>(headerHeight));
  if (w > maxSide || h > maxSide) {
    error = "picture too large";
    return false;
  }
  TSurface loaded(SDL_LoadBMP(hostPath.c_str()));
  if (!loaded) {
    error = SDL_GetError();
    return false;
  }
  TSurface converted(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_BGR24, 0));
  if (!converted) {
    error = SDL_GetError();
    return false;
  }
  width = converted->w;
  height = converted->h;
  const size_t row = static_cast<size_t>(width) * 3;
  pixels.assign(row * static_cast<size_t>(height), 0);
  SDL_LockSurface(converted.get());
  const auto* source = static_cast<const uint8_t*>(converted->pixels);
  for (int32_t y = 0; y < height; ++y) {
    std::memcpy(pixels.data() + row * static_cast<size_t>(y), source + static_cast<size_t>(converted->pitch) * static_cast<size_t>(y), row);
  }
  SDL_UnlockSurface(converted.get());
  return true;
}

}  // namespace SdlBitmap
