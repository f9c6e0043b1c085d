#include "sdl_bitmap.h"

#include "picture_budget.h"
#include "regular_file.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Lets unique_ptr release a surface on every return path; it is not called for a null pointer.
struct TSurfaceFree {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using TSurface = std::unique_ptr<SDL_Surface, TSurfaceFree>;

// Run-length coding gives at most 255 pixels for every two bytes. Its escapes
// that jump to the next row, to a later place or to the end leave the pixels
// between unwritten; a picture that is mostly such gaps is refused, so that
// a few bytes cannot claim a picture of any size.
constexpr uint64_t RunLengthPixelsPerByte = 128;

// Builds the little-endian value byte by byte, so the machine's byte order and alignment do not
// matter: 36 00 00 00 in hex gives 54. Widening before the shift keeps the top byte out of a sign
// bit.
uint32_t U32At(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint16_t U16At(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Checks the file and info headers against the picture budget before SDL
// allocates anything: the OS/2 core header (12 bytes) holds unsigned 16-bit
// sides, the Windows headers (40 bytes and more) signed 32-bit ones, where a
// negative height marks rows stored from the top. An uncompressed picture
// must fit in the file behind its pixel offset, a run-length coded one must
// hold enough runs for its pixels.
bool HeaderAllowed(std::FILE* file, std::string& error) {
  uint8_t header[54] = {};
  const size_t read = std::fread(header, 1, sizeof(header), file);
  const uint64_t fileBytes = RegularFile::Size(file);
  if (read < 26) {
    error = "file too short for a BMP header";
    return false;
  }
  if (header[0] != 'B' || header[1] != 'M') {
    error = "not a BMP file";
    return false;
  }
  const uint32_t pixelOffset = U32At(header + 10);
  const uint32_t infoSize = U32At(header + 14);
  int64_t width = 0;
  int64_t height = 0;
  uint32_t depth = 0;
  uint32_t compression = 0;
  if (infoSize == 12) {
    width = U16At(header + 18);
    height = U16At(header + 20);
    depth = U16At(header + 24);
  } else if (infoSize >= 40 && infoSize <= 124) {
    if (read < sizeof(header)) {
      error = "file too short for a BMP header";
      return false;
    }
    width = static_cast<int32_t>(U32At(header + 18));
    height = static_cast<int32_t>(U32At(header + 22));
    height = height < 0 ? -height : height;
    depth = U16At(header + 28);
    compression = U32At(header + 30);
  } else {
    error = "unsupported BMP header of " + std::to_string(infoSize) + " bytes";
    return false;
  }
  if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32) {
    error = "unsupported BMP depth of " + std::to_string(depth) + " bits";
    return false;
  }
  // 0 plain, 3 and 6 plain with bit masks; 1 and 2 run-length encoded,
  // where a few bytes may stand for any number of pixels.
  const bool plain = compression == 0 || compression == 3 || compression == 6;
  if (!plain && compression != 1 && compression != 2) {
    error = "unsupported BMP compression " + std::to_string(compression);
    return false;
  }
  error = PictureBudget::Refusal(width, height, fileBytes, plain ? 0 : RunLengthPixelsPerByte);
  if (!error.empty()) return false;
  if (plain) {
    const uint64_t rowBytes = (static_cast<uint64_t>(width) * depth + 31) / 32 * 4;
    if (pixelOffset > fileBytes || fileBytes - pixelOffset < rowBytes * static_cast<uint64_t>(height)) {
      error = "the file of " + std::to_string(fileBytes) + " bytes is too short for a picture of " +
              std::to_string(width) + " x " + std::to_string(height);
      return false;
    }
  }
  return true;
}

}  // namespace

namespace SdlBitmap {

bool ReadBMP(const std::string& hostPath, std::vector<uint8_t>& pixels, int32_t& width, int32_t& height,
             std::string& error) {
  const RegularFile::TStream file = RegularFile::Open(hostPath, RegularFile::TAccess::Read, error);
  if (!file || !HeaderAllowed(file.get(), error)) return false;
  // SDL reads the file already opened and checked, from its start.
  std::rewind(file.get());
  SDL_RWops* stream = SDL_RWFromFP(file.get(), SDL_FALSE);
  if (stream == nullptr) {
    error = SDL_GetError();
    return false;
  }
  TSurface loaded(SDL_LoadBMP_RW(stream, 1));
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
