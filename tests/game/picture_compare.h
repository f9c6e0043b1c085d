#pragma once
// Read-back frames and how alike two of them are: the count of differing
// pixels, the mean absolute difference of the colour channels, and the
// structural similarity (SSIM) of their luminance.

#include <cstdint>
#include <string>
#include <vector>

struct TPicture {
  int Width = 0;
  int Height = 0;
  // RGBA rows, bottom row first, as GL reads them.
  std::vector<uint8_t> Texels;

  // The back buffer of the current GL context.
  static TPicture ReadBack(int width, int height);
  // Writes a binary PPM (top row first) for looking at it.
  void WritePPM(const std::string& path) const;
};

// A pixel with a colour channel more than this many levels off is far off:
// changed sampling does that only to single pixels at sharp edges.
constexpr int FarLevels = 64;

struct TPictureDifference {
  int DifferentPixels = 0;
  // In colour levels (0..255) over the red, green and blue channels.
  double MeanAbsolute = 0;
  // The largest difference of one colour channel: a changed sampling moves
  // pixels by a few levels, a missing or stale part by many.
  int LargestChannel = 0;
  // Pixels with a channel more than FarLevels off: a stale or missing part
  // (a digit, a marker, a word) makes dozens to thousands of them.
  int FarPixels = 0;
  double LuminanceSSIM = 1;
};

TPictureDifference ComparePictures(const TPicture& a, const TPicture& b);
