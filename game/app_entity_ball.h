#pragma once
// The ball. It flies straight, bends with spin, speeds up every second,
// bounces off the walls, the paddles and crystals, picks up power-ups, leaves
// a trail and a stream of sparks or flowers, and scores a goal when it
// crosses a goal line. It moves in twenty sub-steps a frame so that a fast
// ball cannot pass through a paddle or a crystal.

#include "app_entity_main.h"

class ZAETrail;
class ZAPBallSparks;
class ZAPFlowers;
class ZAParticle;

class ZAEBall : public ZAEntity {
public:
  static constexpr int32_t SubSteps = 20;

  explicit ZAEBall(ZAGame* game);
  ~ZAEBall() override;
  const char* ClassName() const override { return "ZAEBall"; }

  void Update() override;
  void SaveState(TAGStateWriter& out) const override;
  void LoadState(TAGStateReader& in) override;
  void SetHeading(float degrees) { Heading = degrees; }
  void SetSpeed(float value) { Speed = value; }
  // Spin stays within the settings' maximum angular speed either way.
  void SetSpin(float value);
  // Bounces the heading about a surface normal angle.
  void Reflect(float normal);
  // Keeps the heading at least least degrees away from straight down and up.
  void LimitSteepness(float least);
  static constexpr int32_t ImpactWall = 0;
  static constexpr int32_t ImpactPaddle = 1;
  void Impact(TVector2 place, int32_t kind, float angle);
  void AddTrailPoint();

  // The game drops its references to a trail or particle system it frees.
  void Forget(const ZAEntity* trail);
  void Forget(const ZAParticle* system);

  float Heading = 90.0f;
  float Speed = 300.0f;
  float SpeedUpTime = 0.0f;
  float Spin = 0.0f;
  TVector2 PreviousPosition{};
  int32_t LastPaddle = -1;
  float EmitTime = 0.0f;
  ZAETrail* Trail = nullptr;
  ZAPBallSparks* Sparks = nullptr;
  ZAPFlowers* Flowers = nullptr;

private:
  // One sub-step's tests; false when the ball was taken off the board.
  void PickUpPowerUp();
  void HitCrystal();
  void BounceOffWalls();
  void HitPaddle(const ZAEntity* paddle);
  void Emit(float dt);
  // True when a goal was scored; the ball is gone then.
  bool TestGoal();
};
