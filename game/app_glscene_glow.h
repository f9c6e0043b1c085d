#pragma once
// The glow of the menu texts: a halo picture made with the font (the font's
// glyph grid, each glyph shrunk into the middle half of its cell and
// blurred) drawn under the text, so the letters stand in a soft neon light.
// As a screen effect it has a place in the frame, after the motion blur, but
// draws nothing there.

#include "gl_picturesampling.h"
#include "zok_object.h"

#include <array>
#include <cstdint>
#include <string_view>

class ZAGLScene;
class ZRFont;
class ZRTexture;

class ZAGLSGlow : public ZOKObject {
public:
  // A halo cell covers twice the side of its glyph's square.
  static constexpr float HaloScale = 2.0f;

  explicit ZAGLSGlow(ZAGLScene* scene);
  ~ZAGLSGlow() override;
  const char* ClassName() const override { return "ZAGLSGlow"; }

  void Init();
  void Render() {}
  // The halo of a text as the font draws it, in grey of the given level.
  void DrawHalo(ZRFont* font, int32_t align, std::string_view text, float x, float y, float size, float level);

  ZRTexture* Halo = nullptr;

private:
  // Trilinear alone (a halo is drawn as a square), or bilinear from the
  // first level where a halo is drawn larger than its cell.
  GLPictureSampling::TMode SamplingFor(float size) const;
  // Marks the cells of the halo picture that bilinear sampling of the first
  // level finds black and clear: every texel of the cell and of the ring of
  // texels around it.
  void FindBlankCells();

  GLPictureSampling FSampling;
  // Per character code: its halo adds nothing when sampled bilinear.
  std::array<bool, 256> FBlankCells{};
};
