#pragma once
// The geometry of the game's board objects: textured squares turned, scaled
// and mirrored about their centre, the trail's quad strip, and particle quads
// sent as vertex arrays for the particle vertex program. The caller sets the
// material through the material engine before each draw.

#include "zok_convert.h"

#include <cstdint>

class ZRShader;
class ZRTexture;

class GLEntityDraw {
public:
  // True while the device has a rendering context to draw into; without one
  // (the rules run headless) the game draws nothing.
  static bool CanDraw();

  // The material of one board object in the 2D frame: its texture, blend
  // mode and alpha in white, and a vertex program when one is given.
  static void ApplyMaterial(ZRTexture* texture, int32_t blendMode, float alpha, ZRShader* vertexProgram);

  // Pushes the model-view matrix, then translates to (x, y), turns by angle
  // degrees about z and scales by (scaleX, scaleY, 1).
  static void PushTransform(float x, float y, float angle, float scaleX, float scaleY);
  static void PopTransform();
  // The square (-1, -1) .. (1, 1) with texture coordinates (0, 0) .. (1, 1).
  static void UnitQuad();

  // A quad strip of edge pairs: each pair in grey 0.3 with the given alpha,
  // texture coordinate t = 1 at a and t = 0 at b, s = 0 throughout.
  static void BeginStrip();
  static void StripEdges(const TVector2& a, const TVector2& b, float alpha);
  static void EndStrip();

  // count vertices as quads: positions 3 floats, colours 4 floats, texture
  // coordinates of units 0 and 1 two floats and of unit 2 three floats each.
  static void VertexArrays(int32_t count, const float* positions, const float* colors, const float* unit0,
                           const float* unit1, const float* unit2);
};
