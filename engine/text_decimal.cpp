/*
 * Checks a number against the grammar by hand while copying it into a canonical string, which
 * std::from_chars then converts. Checking first keeps out forms that from_chars itself would take,
 * such as "inf", or would stop short of, such as "12abc".
 */
#include "text_decimal.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {
bool Digit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::optional<double> ParseDecimal(std::string_view text, char separator) {
  size_t i = 0;
  size_t end = text.size();
  while (i < end && text[i] == ' ') ++i;
  while (end > i && text[end - 1] == ' ') --end;
  // The text is copied in the form from_chars reads: "." as separator, no "+".
  std::string canonical;
  if (i < end && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') canonical += '-';
    ++i;
  }
  size_t digits = 0;
  while (i < end && Digit(text[i])) {
    canonical += text[i++];
    ++digits;
  }
  if (i < end && text[i] == separator) {
    canonical += '.';
    ++i;
    while (i < end && Digit(text[i])) {
      canonical += text[i++];
      ++digits;
    }
  }
  // Digits on both sides of the separator count together, so "5." and ".5" pass while "." and a
  // lone sign fail.
  if (digits == 0) return std::nullopt;
  if (i < end && (text[i] == 'e' || text[i] == 'E')) {
    canonical += 'e';
    ++i;
    if (i < end && (text[i] == '+' || text[i] == '-')) canonical += text[i++];
    size_t exponentDigits = 0;
    while (i < end && Digit(text[i])) {
      canonical += text[i++];
      ++exponentDigits;
    }
    if (exponentDigits == 0) return std::nullopt;
  }
  // Anything left over rejects the whole text: with "." as separator, "1,5" stops at the comma.
  if (i != end) return std::nullopt;
  double value = 0;
  const auto result = std::from_chars(canonical.data(), canonical.data() + canonical.size(), value);
  if (result.ec == std::errc::invalid_argument) return std::nullopt;
  if (result.ec == std::errc::result_out_of_range) {
    value = canonical.find("e-") != std::string::npos ? 0.0 : HUGE_VAL;
    if (canonical[0] == '-') value = -value;
  }
  return value;
}
