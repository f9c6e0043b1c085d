#pragma once
// Everything that lives on the board during a match is an entity: paddles,
// the ball, crystals, power-ups, the ball's trail, impact flashes and the
// warp rings of a serve. The base gives each a place, a rotation, a size, a
// look and a collision circle.
//
// Board coordinates: origin at the board's centre, x to the right, y down on
// screen, one board unit per 2D screen unit. The direction of an angle a is
// (sin a, cos a): 0 points down, 90 right, 180 up, 270 left.

#include "app_game_pool.h"
#include "zok_convert.h"
#include "zok_object.h"

#include <cstddef>
#include <cstdint>

class TAGStateReader;
class TAGStateWriter;
class ZAGame;
class ZRTexture;

// Fixed places of the board.
namespace ZABoard {
constexpr float FieldLeft = -210.0f;   // play field of IsOutsideBoard
constexpr float FieldRight = 210.0f;
constexpr float FieldTop = -185.0f;    // also the walls the ball bounces off
constexpr float FieldBottom = 185.0f;
constexpr float PaddleLeftX = -240.0f;
constexpr float PaddleRightX = 240.0f;
constexpr float PaddleTravel = 155.0f;  // paddles move from -155 to 155
constexpr float GoalLeftX = -270.0f;
constexpr float GoalRightX = 270.0f;
}  // namespace ZABoard

class ZAEntity : public ZOKObject {
public:
  // Kind codes handed to ZAGame::CreateEntity.
  static constexpr int32_t KindPaddle = 1;
  static constexpr int32_t KindBall = 2;
  static constexpr int32_t KindImpact = 3;
  static constexpr int32_t KindTrail = 4;
  static constexpr int32_t KindWarp = 5;
  static constexpr int32_t KindCrystal = 6;
  static constexpr int32_t KindPowerUp = 7;

  explicit ZAEntity(ZAGame* game);
  const char* ClassName() const override { return "ZAEntity"; }

  // Impacts, trails, warps and crystals come and go all the time: their
  // memory is kept in the game's pool for the next ones.
  static void* operator new(size_t bytes) { return ZAGPool::Take(bytes); }
  static void operator delete(void* block, size_t bytes) noexcept { ZAGPool::Give(block, bytes); }

  virtual void Render();
  virtual float GetRadius() const { return Size; }
  virtual void Update() {}
  // Notes the place and turn before the frame's last rule step, for drawing.
  virtual void KeepStepStart();
  // The entity's part of the rules' state: what it is and where, and what of
  // its own each kind keeps. Load reads what Save wrote into a new entity of
  // the same kind.
  virtual void SaveState(TAGStateWriter& out) const;
  virtual void LoadState(TAGStateReader& in);
  // Where the entity is drawn: between its place before the latest step and
  // its place now, as far as the frame has gone into the next step. Rules
  // never read it. An entity born in the latest step is drawn where it is.
  TVector2 DrawnPosition() const;
  float DrawnAngle() const;

  void SetTexture(ZRTexture* texture, float size);
  void SetBlend(int32_t mode, float alpha);
  void SetPosition(const TVector2& position) { Position = position; }
  TVector2 GetPosition() const { return Position; }
  void SetAngle(float degrees) { Angle = degrees; }
  void SetFlipX(bool flag) { FlipX = flag; }
  void SetFlipY(bool flag) { FlipY = flag; }
  void SetSolid(bool flag) { Solid = flag; }

  // Circles that only touch do not overlap.
  bool Overlaps(const ZAEntity* other) const;
  // The first solid entity of the game's list, other than this one, that overlaps it.
  bool TouchesSolid() const;
  bool IsOutsideBoard() const;
  static TVector2 AngleToDirection(float angle);
  // Asks the game to take this entity off the board. It is freed at once:
  // the caller must not touch it afterwards.
  void Remove();

  ZAGame* Game = nullptr;
  int32_t Kind = 0;
  TVector2 Position{};
  float Angle = 0.0f;
  ZRTexture* Texture = nullptr;
  float Size = 1.0f;
  bool FlipX = false;
  bool FlipY = false;
  int32_t BlendMode = 2;
  float Alpha = 1.0f;
  bool Solid = false;

protected:
  // The entity's texture as a square of half side size about at, turned by
  // angle degrees, mirrored as FlipX and FlipY say.
  void DrawSquare(const TVector2& at, float angle, float size);

  bool HasStepStart = false;
  TVector2 StepStartPosition{};
  float StepStartAngle = 0.0f;
};
