#pragma once
// The bat of one player: a vertical paddle at the left or right edge of the
// board that moves up and down. A human steers it through the side's command
// (two keys and optionally a stick), the computer steers it towards the ball. During slow
// motion the paddle moves with inertia: steering only changes its speed.

#include "app_entity_main.h"

class ZAGPlayer;
struct TAGCommand;

class ZAEPaddle : public ZAEntity {
public:
  explicit ZAEPaddle(ZAGame* game);
  const char* ClassName() const override { return "ZAEPaddle"; }

  // Places a new paddle on side 1 (left) or 2 (right).
  void SetSide(int32_t side);
  // Vertical speed over the last frame; the ball takes its spin from it.
  float Speed() const;
  // One steering step with the requested vertical speed.
  void Move(float v);
  void Update() override;
  void Render() override;
  void SaveState(TAGStateWriter& out) const override;
  void LoadState(TAGStateReader& in) override;

  ZAGPlayer* Owner() const;

  int32_t Side = -1;
  float PreviousY = 0.0f;
  float InertiaSpeed = 0.0f;
  float IdleTime = 0.0f;

private:
  void SteerHuman(ZAGPlayer* player, const TAGCommand& command);
  void SteerComputer();
  // A human takes the side from the computer by steering.
  void TestJoin(ZAGPlayer* player, const TAGCommand& command);
  bool SlowMotion() const;
};
