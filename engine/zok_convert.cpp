/*
 * Turns text into numbers and numbers into text for the engine, and packs colours into one
 * integer. The Try functions do the strict parsing and report success; StrToInt and StrToFloat
 * wrap them and put -1 in place of a failure. Real numbers are read and written with the separator
 * held by ZOKMath, so changing it there affects both directions at once.
 */
#include "zok_convert.h"

#include "text_decimal.h"
#include "zok_console.h"
#include "zok_main.h"
#include "zok_math.h"

#include <charconv>
#include <cmath>

ZOKConvert::ZOKConvert(ZOKObject* owner) : ZOKObject(owner, "ZOK Engine Convert") {}

void ZOKConvert::Initialize() { Engine->Console->Log("ZOK Main: Convert Class initialized!"); }

std::string ZOKConvert::IntToStr(int64_t v) { return Cut(std::to_string(v)); }

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

char DecimalSeparator() { return ZOKMath::DecimalSeparator(); }
}  // namespace

bool ZOKConvert::TryStrToInt(const std::string& text, int64_t& value) {
  const std::string s = Cut(text);
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  bool hex = false;
  // "$1F", "x1F" and "0x1F" all read as 31; a sign may stand before the prefix.
  if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i >= s.size()) {
    return false;
  }
  if (hex) {
    if (s.size() - i > 8) return false;
    uint32_t pattern = 0;
    for (; i < s.size(); ++i) {
      const int d = HexDigit(s[i]);
      if (d < 0) return false;
      pattern = (pattern << 4) | static_cast<uint32_t>(d);
    }
    // Eight hex digits are a 32-bit pattern, not a magnitude, so "$FFFFFFFF" gives -1. Negating in
    // 64 bits lets "-$80000000" become 2147483648, which the range check then refuses.
    int32_t v = static_cast<int32_t>(pattern);
    value = negative ? -static_cast<int64_t>(v) : v;
    if (value < INT32_MIN || value > INT32_MAX) return false;
    return true;
  }
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
    // One more than INT32_MAX has to pass here because the sign is applied later: "-2147483648" is
    // valid, while "2147483648" fails at the check below. Stopping early also keeps v from
    // overflowing on long digit strings.
    if (v > static_cast<int64_t>(INT32_MAX) + 1) return false;
  }
  v = negative ? -v : v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  value = v;
  return true;
}

int64_t ZOKConvert::StrToInt(const std::string& s) {
  int64_t value = 0;
  // The text "-1" gives the same result as a failure; TryStrToInt tells them apart.
  return TryStrToInt(s, value) ? value : -1;
}

bool ZOKConvert::TryStrToDouble(const std::string& text, double& value) {
  const std::optional<double> parsed = ParseDecimal(Cut(text), DecimalSeparator());
  if (!parsed) return false;
  value = *parsed;
  return true;
}

float ZOKConvert::StrToFloat(const std::string& s) {
  double value = 0;
  return TryStrToDouble(s, value) ? static_cast<float>(value) : -1.0f;
}

std::string ZOKConvert::FloatToStr(float v) {
  char buffer[64];
  // Below 1e10 the fixed form has at most ten digits before the point, so it fits the buffer:
  // 3.14159 becomes "3.14". Larger values switch to the form "1.50e+10".
  const bool fixed = std::isfinite(v) && std::fabs(v) < 1e10f;
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(v),
                                    fixed ? std::chars_format::fixed : std::chars_format::scientific, 2);
  std::string text(buffer, result.ptr);
  // to_chars ignores the locale and writes "."; honour the engine's separator.
  for (char& c : text) {
    if (c == '.') c = DecimalSeparator();
  }
  return Cut(text);
}

bool ZOKConvert::StrToBool(const std::string& s) { return s == "TRUE"; }

bool ZOKConvert::StrEquals(const std::string& a, const std::string& b) { return Cut(a) == Cut(b); }

uint32_t ZOKConvert::ColorToRGB(const TColor3& c) {
  auto component = [](float f) {
    const long v = std::lrint(static_cast<double>(f) * 255.0);  // ties to even
    // Values outside 0 to 1 wrap instead of being clamped: 1.01 gives 258 and so 2. The second
    // modulo is needed because % keeps the sign: -3 becomes 253.
    return static_cast<uint32_t>(((v % 256) + 256) % 256);
  };
  // Red is the lowest byte: (1, 0.5, 0) gives 255 + 256 * 128 = 33023.
  return component(c.r) + 256u * component(c.g) + 65536u * component(c.b);
}
