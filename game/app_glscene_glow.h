#pragma once
// The glow of the menu texts: a halo picture made with the font (the font's
// glyph grid, each glyph shrunk into the middle half of its cell and
// blurred) drawn under the text, so the letters stand in a soft neon light.
// As a screen effect it has a place in the frame, after the motion blur, but
// draws nothing there.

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
  // How the halo picture is sampled.
  enum TSampling {
    // As every picture: trilinear, with anisotropic filtering.
    SamplingAsLoaded,
    // Trilinear alone: a halo is drawn as a square, so there is no longer
    // axis for anisotropic filtering to follow.
    SamplingSquare,
    // Bilinear from the first level: a halo drawn larger than its cell
    // takes its texels from the first level whatever the filter.
    SamplingMagnified,
  };
  TSampling SamplingFor(float size) const;
  void SetSampling(TSampling sampling);
  // Marks the cells of the halo picture that bilinear sampling of the first
  // level finds black and clear: every texel of the cell and of the ring of
  // texels around it.
  void FindBlankCells();

  TSampling FSampling = SamplingAsLoaded;
  // The halo picture's own minifying filter and anisotropy.
  int32_t FLoadedMinFilter = 0;
  float FLoadedAnisotropy = 1;
  // Per character code: its halo adds nothing when sampled bilinear.
  std::array<bool, 256> FBlankCells{};
};
