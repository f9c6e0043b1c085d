/*
 * Moves a paddle once per rule step from its side's command or from the ball's position. Update
 * notes the old height, applies leftover inertia, lets the owner steer through Move, and finally
 * clamps to the travel range. Move shifts the paddle directly in normal play, but in slow motion
 * it changes only InertiaSpeed, which the next Update turns into movement.
 */
#include "app_entity_paddle.h"

#include "app_game_command.h"
#include "app_game_links.h"
#include "app_game_main.h"
#include "app_game_player.h"
#include "app_game_rulesstate.h"
#include "app_ini.h"
#include "zok_main.h"
#include "zok_math.h"
#include "zok_timer.h"

#include <cmath>

ZAEPaddle::ZAEPaddle(ZAGame* game) : ZAEntity(game) { SetTexture(ZAGLinks::Loans().Paddle, 35.0f); }

ZAGPlayer* ZAEPaddle::Owner() const { return Game->GetPlayer(Side); }

bool ZAEPaddle::SlowMotion() const { return Game->SlowMotionTime > 0.0f; }

void ZAEPaddle::SetSide(int32_t side) {
  Side = side;
  Position.x = side == 1 ? ZABoard::PaddleLeftX : ZABoard::PaddleRightX;
  Position.y = 0.0f;
  // Owner looks the player up by Side, so Side must be set before this.
  const ZAGPlayer* player = Owner();
  if (player != nullptr && player->IsComputer()) {
    // Four units off centre lies inside SteerComputer's dead band of 5 around the serve target 0,
    // so the paddle rests there during a serve.
    Position.y = 4.0f * static_cast<float>(Game->Random.Sign());
  }
  if (side == 2) {
    FlipX = true;
  }
}

// PreviousY is taken at the start of Update, so after it this includes the clamp: a paddle held
// against its end has speed 0. The game delta must not be zero.
float ZAEPaddle::Speed() const { return (Position.y - PreviousY) / Engine->Timer->GameDelta(); }

void ZAEPaddle::Move(float v) {
  const float dt = Engine->Timer->GameDelta();
  if (SlowMotion()) {
    const float max = ZAGLinks::Ini()->MaxPaddleSpeed;
    InertiaSpeed += v * ZAGLinks::Ini()->PaddleInertiaIncreaseMultiplier * dt;
    ZOKMath::ClampFloat(InertiaSpeed, -max, max);
  } else {
    Position.y += v * dt;
  }
}

void ZAEPaddle::Update() {
  const float dt = Engine->Timer->GameDelta();
  PreviousY = Position.y;
  if (SlowMotion()) {
    const float decrease = ZAGLinks::Ini()->PaddleInertiaDecrease;
    if (InertiaSpeed > 0.0f) {
      Position.y += InertiaSpeed * dt;
      InertiaSpeed -= decrease * dt;
      // Braking stops at zero and does not reverse the paddle: a speed of 5 braked by 8 becomes 0,
      // which also keeps the next block from running.
      if (InertiaSpeed < 0.0f) {
        InertiaSpeed = 0.0f;
      }
    }
    if (InertiaSpeed < 0.0f) {
      Position.y += InertiaSpeed * dt;
      InertiaSpeed += decrease * dt;
      if (InertiaSpeed > 0.0f) {
        InertiaSpeed = 0.0f;
      }
    }
  }
  if (ZAGPlayer* player = Owner()) {
    const TAGCommand& command = Game->Command(Side);
    if (player->IsHuman()) {
      SteerHuman(player, command);
    } else if (player->IsComputer()) {
      SteerComputer();
      TestJoin(player, command);
    }
  }
  // Running past an end discards the inertia, so the paddle can leave the end at once when steered
  // back.
  if (Position.y < -ZABoard::PaddleTravel || Position.y > ZABoard::PaddleTravel) {
    InertiaSpeed = 0.0f;
  }
  ZOKMath::ClampFloat(Position.y, -ZABoard::PaddleTravel, ZABoard::PaddleTravel);
}

void ZAEPaddle::SteerHuman(ZAGPlayer* player, const TAGCommand& command) {
  const float max = ZAGLinks::Ini()->MaxPaddleSpeed;
  float v = 0.0f;
  if (command.Up) {
    v = -1.0f;
  }
  // Down wins when both keys are held. The stick is added to the keys, so opposite full inputs
  // cancel out and count as idle.
  if (command.Down) {
    v = 1.0f;
  }
  v *= max;
  v += command.AxisY * max;
  if (v != 0.0f) {
    IdleTime = 0.0f;
  }
  ZOKMath::ClampFloat(v, -max, max);
  Move(v);
  IdleTime += Engine->Timer->GameDelta();
  if (IdleTime > ZAGLinks::Ini()->PlayerTimeOutDuration) {
    player->TimeOut();
  }
}

void ZAEPaddle::SteerComputer() {
  bool found = false;
  float target = 0.0f;
  const int32_t count = Game->EntityCount();
  for (int32_t i = 0; i < count; ++i) {
    const ZAEntity* entity = Game->Entity(i);
    // With several balls the last one in the list sets the target.
    if (entity->Kind == KindBall) {
      target = entity->Position.y;
      found = true;
    }
  }
  if (Game->State == ZAGame::StateServe) {
    target = 0.0f;
    found = true;
  }
  if (!found) {
    return;
  }
  const float max = ZAGLinks::Ini()->MaxPaddleSpeed;
  // Speed grows with distance up to the maximum: 10 units away asks for 200. Within 5 units
  // neither test below passes, which keeps the paddle from trembling around the target.
  float s = std::fabs(target - Position.y) * 20.0f;
  ZOKMath::ClampFloat(s, 0.0f, max);
  if (Position.y - 5.0f > target) {
    Move(-s);
  }
  if (Position.y + 5.0f < target) {
    Move(s);
  }
}

// This runs after SteerComputer, so the joining player's own steering begins with the next Update.
// Clearing IdleTime gives them the full time-out.
void ZAEPaddle::TestJoin(ZAGPlayer* player, const TAGCommand& command) {
  if (!command.Computer && command.Steers()) {
    player->Join();
    IdleTime = 0.0f;
  }
}

void ZAEPaddle::SaveState(TAGStateWriter& out) const {
  ZAEntity::SaveState(out);
  out.Put(Side);
  out.Put(PreviousY);
  out.Put(InertiaSpeed);
  out.Put(IdleTime);
}

void ZAEPaddle::LoadState(TAGStateReader& in) {
  ZAEntity::LoadState(in);
  in.Get(Side);
  in.Get(PreviousY);
  in.Get(InertiaSpeed);
  in.Get(IdleTime);
  // Owner and the command lookup both go by Side, so other values are rejected.
  if (Side != 1 && Side != 2) in.Fail();
}

void ZAEPaddle::Render() {
  // FlipX is worked out anew at each draw, so the picture turns back by itself when ConcaveTime
  // runs out.
  FlipX = Game->ConcaveTime > 0.0f ? Side != 2 : Side == 2;
  ZAEntity::Render();
}
