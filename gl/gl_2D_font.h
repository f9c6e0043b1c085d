#pragma once
// The font manager: keeps the loaded bitmap fonts under names, measures text
// and draws it. One textured quad per byte, after one material set-up per
// text; no kerning, line breaking or clipping.

#include "zok_convert.h"
#include "zok_object.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ZRFont;
class ZRTexture;

class GLFont : public ZOKObject {
public:
  // A glyph's square reaches this far from its centre, per unit of size.
  static constexpr float GlyphHalfSize = 6.5f;

  explicit GLFont(ZOKObject* owner) : ZOKObject(owner, "ZOK GL 2D Font") {}
  ~GLFont() override;
  const char* ClassName() const override { return "GLFont"; }

  void Init();
  // Loads the font file "fileName" (picture and description) under the name
  // fontName.
  ZRFont* LoadFont(const std::string& fileName, const std::string& fontName);
  // The first font bearing the name (cut to 32 characters); none otherwise.
  ZRFont* FindFont(std::string_view fontName) const;
  void DeleteFont(int32_t index);
  // Deletes the fonts of an owner, last first; the manager itself stands for all.
  void DeleteFonts(ZOKObject* owner);

  static float TextWidth(const ZRFont* font, std::string_view text, float size);
  // align 0: x is the left end, 1: the right end, 2: the centre; y is the
  // vertical centre of the glyph squares.
  void DrawText(ZRFont* font, int32_t align, float x, float y, const TColor3& colour, float alpha, float size,
                std::string_view text);

  // Additive glow around the text's glyphs: the halo picture has the font's
  // grid, and each of its cells is drawn haloScale times the glyph's square
  // on the same centre. The cells blank marks (one per character code, when
  // given) add nothing and are left out.
  void DrawHalo(ZRFont* font, ZRTexture* halo, float haloScale, int32_t align, float x, float y,
                const TColor3& colour, float alpha, float size, std::string_view text,
                const std::array<bool, 256>* blank = nullptr);

  std::vector<ZRFont*> Fonts;
  int32_t LastFont = -1;

private:
  void DrawGlyphs(ZRFont* font, ZRTexture* picture, int32_t mode, int32_t align, float x, float y,
                  const TColor3& colour, float alpha, float size, float cellScale, std::string_view text,
                  const std::array<bool, 256>* blank);
};
