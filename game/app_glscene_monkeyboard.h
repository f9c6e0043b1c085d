#pragma once
// One sprite of the drifting background behind a match: a monkey or a banana
// that slowly floats in its own direction, wraps around the screen edges and
// turns with the ball's spin. It moves with the rules' steps and is drawn
// where it stands. The board renderer builds the field of them and
// draws it through the particle vertex program.

#include "gl_spriteoutline.h"
#include "zok_convert.h"

#include <cstdint>

class ZAGLSBoard;
class ZAPVertexBuffer;
class ZRTexture;

class ZAGLSBMonkey {
public:
  // The field wraps a little outside the 640 x 480 screen so that sprites
  // leave and enter it whole.
  static constexpr float WrapLeft = -100.0f;
  static constexpr float WrapRight = 740.0f;
  static constexpr float WrapTop = -100.0f;
  static constexpr float WrapBottom = 580.0f;

  ZAGLSBMonkey(ZAGLSBoard* board, const TVector2& position, float alpha, float size, float angle);

  void SetTexture(ZRTexture* texture) { Texture = texture; }
  // One step of drift (four screen units per second), the board's turn and
  // the wrap at the edges.
  void Move();
  // Writes the sprite's quad as the four vertices 4i..4i+3.
  void FillQuad(ZAPVertexBuffer& buffer, int32_t index) const;
  // Quads drawn over a picture's outline instead of its square, and the
  // vertices they take.
  static constexpr int32_t OutlineQuads = 3;
  static constexpr int32_t OutlineVertices = 4 * OutlineQuads;
  // Writes the part of the sprite's square inside the outline as the three
  // quads of vertices 12i..12i+11, a fan around the outline's first corner.
  void FillOutline(ZAPVertexBuffer& buffer, int32_t index, const GLSpriteOutline::TOutline& outline) const;

  TVector2 Position{};
  float Angle = 0.0f;
  float Size = 0.0f;
  float Alpha = 0.0f;
  TVector2 Drift{};
  // Kept for information: the board binds one texture per buffer.
  ZRTexture* Texture = nullptr;

private:
  TColor4 Colour() const { return {1.0f, 1.0f, 1.0f, 0.7f * Alpha}; }
  float DrawnHalfSide() const { return 0.7f * Size; }

  ZAGLSBoard* FBoard = nullptr;
};
