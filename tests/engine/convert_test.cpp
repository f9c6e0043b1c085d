/*
 * Pins the conversions between text, numbers, booleans and colours in ZOKConvert by comparing
 * fixed inputs with expected results. The calls are static, so no engine is started. Malformed or
 * out-of-range text is expected to give -1, which a caller cannot tell from a real -1.
 */
#include "zok_convert.h"
#include "zok_math.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

TEST(Convert, StrToInt) {
  struct Case {
    const char* text;
    // Wider than 32 bits, so that a result such as 3000000000 shows up as a mismatch instead of
    // being narrowed.
    int64_t value;
  };
  for (const Case& c : {Case{"  42", 42}, Case{"42 ", -1}, Case{"", -1}, Case{"$1F", 31}, Case{"0x1f", 31},
                        Case{"X10", 16}, Case{"-7", -7}, Case{"+7", 7}, Case{"3000000000", -1},
                        Case{"2147483647", 2147483647}, Case{"-2147483648", -2147483648LL},
                        Case{"$FFFFFFFF", -1}, Case{"$7FFFFFFF", 2147483647}, Case{"$100000000", -1},
                        Case{"12a", -1}, Case{"abc", -1}}) {
    EXPECT_EQ(ZOKConvert::StrToInt(c.text), c.value) << c.text;
  }
  // Only the first 32 characters are read.
  EXPECT_EQ(ZOKConvert::StrToInt(std::string(31, ' ') + "7" + "xyz"), 7);
}

TEST(Convert, StrToFloatIgnoresTheLocale) {
  std::setlocale(LC_ALL, "de_DE.UTF-8");  // may be missing; then the C locale stays
  struct Case {
    const char* text;
    float value;
  };
  for (const Case& c : {Case{"0.5", 0.5f}, Case{"1e2", 100.0f}, Case{"abc", -1.0f}, Case{" -2.25 ", -2.25f},
                        Case{"0,5", -1.0f}, Case{"", -1.0f}, Case{".5", 0.5f}, Case{"1.", 1.0f}, Case{"1e", -1.0f},
                        Case{"inf", -1.0f}, Case{"1.5E-1", 0.15f}}) {
    EXPECT_FLOAT_EQ(ZOKConvert::StrToFloat(c.text), c.value) << c.text;
  }
  // The 31 digits and the point fill 32 characters. A float of this size cannot hold the .5, so
  // the result is the same with or without it.
  EXPECT_FLOAT_EQ(ZOKConvert::StrToFloat(std::string(31, '1') + ".5"), 1111111111111111111111111111111.0f);
  // The locale belongs to the whole process and would otherwise reach later tests.
  std::setlocale(LC_ALL, "C");
}

TEST(Convert, TextResultsAndRecords) {
  EXPECT_EQ(ZOKConvert::FloatToStr(2), "2.00");
  EXPECT_EQ(ZOKConvert::FloatToStr(1.5f), "1.50");
  EXPECT_EQ(ZOKConvert::FloatToStr(-3), "-3.00");
  EXPECT_EQ(ZOKConvert::IntToStr(-12), "-12");
  EXPECT_TRUE(ZOKConvert::StrToBool("TRUE"));
  for (const char* no : {"True", "1", "TRUE ", ""}) EXPECT_FALSE(ZOKConvert::StrToBool(no)) << no;
  // The texts differ only in character 33, past the compared part.
  EXPECT_TRUE(ZOKConvert::StrEquals(std::string(32, 'a') + "x", std::string(32, 'a') + "y"));
  EXPECT_EQ(ZOKConvert::LineBreak(), "\n\r");
  // Red is the lowest byte: 255 + 128 * 256 + 0 = 33023, with 0.5 rounded up to 128.
  EXPECT_EQ(ZOKConvert::ColorToRGB({1, 0.5f, 0}), 33023u);
  const TColor4 c = ZOKConvert::Color3To4({0.1f, 0.2f, 0.3f}, 0.4f);
  EXPECT_FLOAT_EQ(c.a, 0.4f);
}

}  // namespace
