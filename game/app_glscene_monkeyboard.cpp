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
  if (length > 0) {
    const float step = Engine->Timer->GameDelta() * 4.0f / length;
    Position.x += Drift.x * step;
    Position.y += Drift.y * step;
  }
  Angle += FBoard->SpinTurn;
  if (Position.x < WrapLeft) Position.x = WrapRight;
  if (Position.y < WrapTop) Position.y = WrapBottom;
  if (Position.x > WrapRight) Position.x = WrapLeft;
  if (Position.y > WrapBottom) Position.y = WrapTop;
}

void ZAGLSBMonkey::FillQuad(ZAPVertexBuffer& buffer, int32_t index) const {
  buffer.SetQuad(index, {Position.x, Position.y, 0.0f}, {1.0f, 1.0f, 1.0f, 0.7f * Alpha}, Angle, 0.7f * Size);
}
