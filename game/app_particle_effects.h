#pragma once
// The game's four particle effects: sparks behind the ball, flowers behind
// the ball while the flowers power-up is active, the shards of a breaking
// crystal and the burst where a new power-up appears. Each offers a burst
// that adds a few particles at a board position.

#include "app_particle_main.h"

class ZAPBallSparks : public ZAParticle {
public:
  explicit ZAPBallSparks(ZAGame* game);
  const char* ClassName() const override { return "ZAPBallSparks"; }
  // Stays while empty: the ball frees its sparks when it leaves the board.
  void Update(float seconds) override;
  // Sparks run forward at 70 units a second along a heading that turns with
  // the ball's spin, so the sparks of a spinning ball curl its way.
  void Burst(const TVector2& place, float spin);

  // Every spark keeps this half side, in 2D units, for its whole life.
  static constexpr float HalfSide = 10.0f;
};

class ZAPCrystalShards : public ZAParticle {
public:
  explicit ZAPCrystalShards(ZAGame* game);
  const char* ClassName() const override { return "ZAPCrystalShards"; }
  void Update(float seconds) override;
  void Burst(const TVector2& place, ZRTexture* texture);
};

class ZAPPowerUpAppears : public ZAParticle {
public:
  explicit ZAPPowerUpAppears(ZAGame* game);
  const char* ClassName() const override { return "ZAPPowerUpAppears"; }
  void Update(float seconds) override;
  void Burst(const TVector2& place);
};

class ZAPFlowers : public ZAParticle {
public:
  explicit ZAPFlowers(ZAGame* game);
  const char* ClassName() const override { return "ZAPFlowers"; }
  // A flower grows for 1.6 seconds, fades slowly until 3.4 seconds and then
  // fast.
  void Update(float seconds) override;
  void Burst(const TVector2& place);
};
