#pragma once
// The outline of a sprite's picture: a convex polygon of at most eight
// corners, in texture coordinates, outside which every texel that sampling
// may read, at the mipmap levels up to a given one, is clear. A sprite that
// adds its light by its alpha adds nothing outside the outline, so it may be
// drawn over the outline only instead of over its whole square.

#include "zok_convert.h"

#include <array>
#include <cstdint>

class GLSpriteOutline {
public:
  static constexpr int32_t MaxCorners = 8;
  // Outlines are found for sampling that reads levels 0 to 0, 0 to 1, ...
  // 0 to Levels - 1; past those the outline is the whole square.
  static constexpr int32_t Levels = 4;

  struct TOutline {
    // Counter-clockwise in texture coordinates; unused corners repeat the last.
    std::array<TVector2, MaxCorners> Corners{};
    int32_t Count = 0;
  };

  GLSpriteOutline();
  // Reads the alpha of the texture's levels (GL name) and finds the outlines.
  void Find(uint32_t glName);
  // The outline when sampling reads levels 0 up to level.
  const TOutline& Outline(int32_t level) const;
  // The highest level trilinear sampling reads when a picture size texels
  // wide is drawn at least pixels wide with the given level-of-detail bias,
  // with a level of slack for the renderer's approximations.
  static int32_t HighestLevel(float size, float pixels, float bias);

private:
  std::array<TOutline, Levels> FOutlines;
  TOutline FSquare;
};
