/*
 * Compares a claimed picture size with fixed limits and the file length, and words the first limit
 * it breaks.
 */
#include "picture_budget.h"

namespace PictureBudget {

std::string Refusal(int64_t width, int64_t height, uint64_t fileBytes, uint64_t maxPixelsPerByte) {
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  if (width <= 0 || height <= 0) return "the picture size " + size + " is empty or negative";
  if (width > MaxSide || height > MaxSide) {
    return "the picture size " + size + " exceeds the largest side of " + std::to_string(MaxSide) + " pixels";
  }
  // Both sides are at most 16384 here, so the product cannot overflow. A picture of 16384 x 1024
  // meets the budget exactly and passes.
  const int64_t pixels = width * height;
  if (pixels > MaxPixels) {
    return "the picture size " + size + " exceeds the budget of " + std::to_string(MaxPixels) + " pixels";
  }
  if (maxPixelsPerByte != 0 && static_cast<uint64_t>(pixels) > fileBytes * maxPixelsPerByte) {
    return "the file of " + std::to_string(fileBytes) + " bytes is too short for a picture of " + size;
  }
  return {};
}

}  // namespace PictureBudget
