/*
 * Both functions edit a copy and turn 1-based positions into 0-based offsets.
 */
#include "math_strings.h"

#include <algorithm>

std::string ZMStrings::InsertText(const std::string& s, const std::string& sub, int32_t index) {
  // Index 1 or less inserts at the front; 64-bit, so INT32_MIN - 1 cannot overflow.
  const size_t at = static_cast<size_t>(std::clamp<int64_t>(int64_t(index) - 1, 0, int64_t(s.size())));
  std::string result = s;
  result.insert(at, sub);
  return result;
}

std::string ZMStrings::DeleteRange(const std::string& s, int32_t from, int32_t to) {
  if (from < 1) from = 1;
  if (to < from || static_cast<size_t>(from) > s.size()) {
    return s;
  }
  const size_t first = static_cast<size_t>(from - 1);
  // A range past the end stops there: 2 to 9 of "abcd" erases min(3, 8) = 3 characters.
  const size_t count = std::min(s.size() - first, static_cast<size_t>(to - from + 1));
  std::string result = s;
  result.erase(first, count);
  return result;
}
