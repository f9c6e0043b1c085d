#pragma once
// Reading the built data files back in the checks of the program folder.

#include <cstdint>
#include <string>
#include <vector>

// The program folder the build fills, with a trailing slash.
inline const std::string ProgramDir = TOLVO_PROGRAM_DIR "/";

struct TPicture {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Rgba;  // rows from the top, 4 bytes per pixel
  uint8_t Alpha(int x, int y) const { return Rgba[(size_t(y) * Width + x) * 4 + 3]; }
};

// Any PNG, converted to 8-bit RGBA; false when it cannot be read.
bool ReadPng(const std::string& path, TPicture& out);
