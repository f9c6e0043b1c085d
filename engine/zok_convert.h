#pragma once
// Text to numbers and back, always with "." as decimal separator, and the
// vector and colour records used everywhere. Text that is not a number reads
// as -1; conversions never fail loudly.

#include "zok_object.h"

#include <cstdint>
#include <string>

struct TVector2 {
  float x = 0, y = 0;
};
struct TVector3 {
  float x = 0, y = 0, z = 0;
};
struct TColor3 {
  float r = 0, g = 0, b = 0;
  bool operator==(const TColor3&) const = default;
};
struct TColor4 {
  float r = 0, g = 0, b = 0, a = 0;
};

class ZOKConvert : public ZOKObject {
public:
  explicit ZOKConvert(ZOKObject* owner);
  const char* ClassName() const override { return "ZOKConvert"; }

  void Initialize();

  static std::string IntToStr(int64_t v);
  static int64_t StrToInt(const std::string& s);
  static std::string FloatToStr(float v);
  static float StrToFloat(const std::string& s);
  static bool StrToBool(const std::string& s);
  static bool StrEquals(const std::string& a, const std::string& b);
  static std::string LineBreak() { return "\n\r"; }

  static TVector2 Vector2(float x, float y) { return {x, y}; }
  static TVector3 Vector3(float x, float y, float z) { return {x, y, z}; }
  static TColor3 Color3(float r, float g, float b) { return {r, g, b}; }
  static TColor3 CopyColor3(const TColor3& c) { return c; }
  static TColor4 Color4(float r, float g, float b, float a) { return {r, g, b, a}; }
  static TColor4 Color3To4(const TColor3& c, float a) { return {c.r, c.g, c.b, a}; }
  static uint32_t ColorToRGB(const TColor3& c);

  // Strict parse helpers shared with the settings readers: true and the value
  // when the whole text is a number.
  static bool TryStrToInt(const std::string& s, int64_t& value);
  static bool TryStrToDouble(const std::string& s, double& value);
};
