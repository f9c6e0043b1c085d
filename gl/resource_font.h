#pragma once
// A bitmap font: a glyph picture holding a 16 x 16 grid of glyphs, one per
// byte value (row 0 at the top holds codes 0-15), and a description file
// "name.txt" with the blend style and the advance width of every glyph:
//
//   [FONT_STYLE]
//   ADDITIVE                      (or NEGATIVE, AVERAGE)
//   [FONT_CHARWIDTH]
//   00 00 00 ... 00               (16 lines of 16 two-digit widths)
//
// A glyph of width w drawn at size s advances the pen by w x s / 2; its
// square is 13 x s wide, so a width of 26 advances one glyph square.

#include "resource_main.h"

#include <array>
#include <cstdint>
#include <string>

class ZRTexture;

class ZRFont : public ZOKResource {
public:
  static constexpr int32_t StyleAdditive = 0;
  static constexpr int32_t StyleNegative = 1;
  static constexpr int32_t StyleAverage = 2;

  explicit ZRFont(ZOKObject* owner);
  ZRFont(const std::string& fileName, ZOKObject* owner);
  ~ZRFont() override;
  const char* ClassName() const override { return "ZRFont"; }

  void Load(const std::string& fileName) override;
  void Unload() override;
  void SetStyle(int32_t style) { Style = style; }
  // Texture filter mode of the glyph picture.
  void SetFilter(int32_t mode);

  ZRTexture* Texture = nullptr;
  std::array<uint8_t, 256> CharWidths{};
  int32_t Style = StyleAdditive;
  int32_t Filter = 1;

private:
  // False when the description cannot be had (too large): the font is then not loaded.
  bool ReadDescription(const std::string& path);
  void ReadWidthRow(int32_t row, const std::string& line);
};
