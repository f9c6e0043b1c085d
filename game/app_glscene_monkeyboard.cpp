/*
 * Moves one background sprite and writes its vertices into a buffer. Move changes position and
 * angle; the two Fill methods only read them, storing either a whole quad or a fan over the
 * picture's outline.
 */
#include "app_glscene_monkeyboard.h"

#include "app_glscene_board.h"
#include "app_particle_main.h"
#include "math_random.h"
#include "zok_main.h"
#include "zok_math.h"
#include "zok_timer.h"

#include <cmath>

ZAGLSBMonkey::ZAGLSBMonkey(ZAGLSBoard* board, const TVector2& position, float alpha, float size, float angle)
    : Position(position), Angle(angle), Size(size), Alpha(alpha), FBoard(board) {
  ZMRandom* random = Engine->Math->Random;
  Drift.x = random->RandomFloat(-100.0f, 100.0f);
  Drift.y = random->RandomFloat(-100.0f, 100.0f);
}

void ZAGLSBMonkey::Move() {
  const float length = std::sqrt(Drift.x * Drift.x + Drift.y * Drift.y);
  // Dividing by the length leaves only the direction of the random drift, and a zero drift must
  // not be divided by. With drift (60, 80) and a delta of 0.02 the sprite moves 0.048 and 0.064,
  // or 0.08 units in all.
  if (length > 0) {
    const float step = Engine->Timer->GameDelta() * 4.0f / length;
    Position.x += Drift.x * step;
    Position.y += Drift.y * step;
  }
  Angle += FBoard->SpinTurn;
  // The tests are strict, so a sprite set exactly on the opposite edge is not sent back by the
  // later ones.
  if (Position.x < WrapLeft) Position.x = WrapRight;
  if (Position.y < WrapTop) Position.y = WrapBottom;
  if (Position.x > WrapRight) Position.x = WrapLeft;
  if (Position.y > WrapBottom) Position.y = WrapTop;
}

void ZAGLSBMonkey::FillQuad(ZAPVertexBuffer& buffer, int32_t index) const {
  buffer.SetQuad(index, {Position.x, Position.y, 0.0f}, Colour(), Angle, DrawnHalfSide());
}

void ZAGLSBMonkey::FillOutline(ZAPVertexBuffer& buffer, int32_t index, const GLSpriteOutline::TOutline& outline) const {
  // Corners 0-1-2-3, 0-3-4-5 and 0-5-6-7: each quad is convex, and
  // neighbouring quads share their edge's very corners.
  static constexpr int32_t Fan[OutlineVertices] = {0, 1, 2, 3, 0, 3, 4, 5, 0, 5, 6, 7};
  const TVector3 centre{Position.x, Position.y, 0.0f};
  const TVector3 turn{ZOKMath::SinDeg(Angle), ZOKMath::CosDeg(Angle), DrawnHalfSide()};
  const TColor4 colour = Colour();
  for (int32_t k = 0; k < OutlineVertices; ++k) {
    const TVector2& picture = outline.Corners[static_cast<size_t>(Fan[k])];
    // The square's corners run from -1 to 1 where the picture's run from 0 to 1.
    const TVector2 corner{2.0f * picture.x - 1.0f, 2.0f * picture.y - 1.0f};
    buffer.SetVertex(index * OutlineVertices + k, centre, colour, picture, corner, turn);
  }
}
