/*
 * Moves the ball and settles what it touches. Update splits the frame into sub-steps; each one
 * moves the ball by Heading, Speed and Spin, then tries power-ups, crystals, walls and paddles in
 * that order. Bounces turn Heading through Reflect, and wall and paddle hits also show a flash
 * through Impact. The goal test comes last because it removes the ball. Headings are degrees, 0
 * towards larger y and 90 towards larger x.
 */
#include "app_entity_ball.h"

#include "app_entity_crystal.h"
#include "app_entity_effects.h"
#include "app_entity_paddle.h"
#include "app_entity_powerup.h"
#include "app_game_links.h"
#include "app_game_main.h"
#include "app_game_rulesstate.h"
#include "app_ini.h"
#include "app_particle_effects.h"
#include "zok_main.h"
#include "zok_math.h"
#include "zok_timer.h"

#include <cmath>

ZAEBall::ZAEBall(ZAGame* game) : ZAEntity(game) { SetTexture(ZAGLinks::Loans().Ball, 5.0f); }

ZAEBall::~ZAEBall() {
  // The sparks leave with the ball; a trail and flowers fade out on their own.
  if (Sparks != nullptr) {
    ZAPBallSparks* sparks = Sparks;
    Sparks = nullptr;
    Game->RemoveParticle(sparks);
  }
}

void ZAEBall::Forget(const ZAEntity* trail) {
  if (Trail == trail) {
    Trail = nullptr;
  }
}

void ZAEBall::Forget(const ZAParticle* system) {
  if (Sparks == system) {
    Sparks = nullptr;
  }
  if (Flowers == system) {
    Flowers = nullptr;
  }
}

// LoadState reads these values back in the same order, so a field added here must be added there
// at the same place.
void ZAEBall::SaveState(TAGStateWriter& out) const {
  ZAEntity::SaveState(out);
  out.Put(Heading);
  out.Put(Speed);
  out.Put(SpeedUpTime);
  out.Put(Spin);
  out.Put(PreviousPosition);
  out.Put(LastPaddle);
  out.Put(EmitTime);
}

void ZAEBall::LoadState(TAGStateReader& in) {
  ZAEntity::LoadState(in);
  in.Get(Heading);
  in.Get(Speed);
  in.Get(SpeedUpTime);
  in.Get(Spin);
  in.Get(PreviousPosition);
  in.Get(LastPaddle);
  in.Get(EmitTime);
  // Trails are a picture: a loaded ball begins a new one.
  Trail = nullptr;
}

void ZAEBall::SetSpin(float value) {
  const float max = ZAGLinks::Ini()->BallMaximumAngularSpeed;
  Spin = value;
  ZOKMath::ClampFloat(Spin, -max, max);
}

// Turns the heading around and mirrors it about the normal, which points away from the surface.
// Normal 90, heading 300: reversed 120, mirrored 60, so the ball leaves to the right.
void ZAEBall::Reflect(float normal) {
  ZOKMath::NormalizeAngle(normal);
  Heading += 180.0f;
  ZOKMath::NormalizeAngle(Heading);
  Heading = normal + (normal - Heading);
  ZOKMath::NormalizeAngle(Heading);
  // A tilted paddle normal can leave the ball still heading into the paddle: normal 60 and heading
  // 330 mirror to 330 again. Taking it from 360 flips the sideways part only and gives 30.
  if (ZOKMath::AngleDistance(normal, Heading) >= 90.0f) {
    Heading = 360.0f - Heading;
    ZOKMath::NormalizeAngle(Heading);
  }
}

// Keeps the heading at least this many degrees off straight up and down, where the ball would
// bounce between the walls without reaching a paddle. With 20, 5 becomes 20, 350 becomes 340 and
// 185 becomes 200; exactly 180 becomes 160.
void ZAEBall::LimitSteepness(float least) {
  ZOKMath::NormalizeAngle(Heading);
  if (least <= 0.0f) {
    return;
  }
  if (Heading < least) {
    Heading = least;
  }
  if (Heading > 360.0f - least) {
    Heading = 360.0f - least;
  }
  if (180.0f - least < Heading && Heading <= 180.0f) {
    Heading = 180.0f - least;
  }
  if (180.0f <= Heading && Heading < 180.0f + least) {
    Heading = 180.0f + least;
  }
}

void ZAEBall::Update() {
  const ZAIni* ini = ZAGLinks::Ini();
  const float dt = Engine->Timer->GameDelta();

  SpeedUpTime += dt;
  if (SpeedUpTime >= ini->BallSpeedUpTimer) {
    // Subtracting keeps the time left over, so the increases stay on schedule.
    SpeedUpTime -= ini->BallSpeedUpTimer;
    Speed += ini->BallSpeedUpIncrease;
  }
  if (Spin > 0.0f) {
    Spin -= ini->BallAngularSpeedDecrease * dt;
    if (Spin < 0.0f) {
      Spin = 0.0f;
    }
  }
  if (Spin < 0.0f) {
    Spin += ini->BallAngularSpeedDecrease * dt;
    if (Spin > 0.0f) {
      Spin = 0.0f;
    }
  }

  const float step = dt / static_cast<float>(SubSteps);
  for (int32_t s = 0; s < SubSteps; ++s) {
    // HitPaddle and HitCrystal need the place before this sub-step, not before the frame.
    PreviousPosition = Position;
    Heading += Spin * step;
    const TVector2 direction = AngleToDirection(Heading);
    Position.x += direction.x * Speed * step;
    Position.y += direction.y * Speed * step;
    float blur = (Speed - ini->BallStartSpeed) * 0.002f;
    ZOKMath::ClampFloat(blur, 0.0f, 1.0f);
    ZAGLinks::RaiseBlur(blur);

    PickUpPowerUp();
    HitCrystal();
    BounceOffWalls();
    // The count is read anew each time because a paddle hit creates entities while the loop runs.
    for (int32_t i = 0; i < Game->EntityCount(); ++i) {
      const ZAEntity* entity = Game->Entity(i);
      if (entity->Kind == KindPaddle) {
        HitPaddle(entity);
      }
    }
    Emit(dt);
  }

  AddTrailPoint();
  if (TestGoal()) {
    return;
  }
  ZAGLinks::SetSpinTurn(Spin);
}

void ZAEBall::PickUpPowerUp() {
  for (int32_t i = Game->EntityCount() - 1; i >= 0; --i) {
    ZAEntity* entity = Game->Entity(i);
    if (entity->Kind == KindPowerUp && Overlaps(entity)) {
      static_cast<ZAEPowerUp*>(entity)->Apply();
      entity->Remove();
      return;
    }
  }
}

void ZAEBall::HitCrystal() {
  for (int32_t i = Game->EntityCount() - 1; i >= 0; --i) {
    ZAEntity* entity = Game->Entity(i);
    // Crystals up to size 5 are passed through: Impact plants new ones right at the ball's
    // position, where they would otherwise be hit at once.
    if (entity == this || !entity->Solid || entity->Kind != KindCrystal || entity->Size <= 5.0f) {
      continue;
    }
    const float dx = Position.x - entity->Position.x;
    const float dy = Position.y - entity->Position.y;
    if (dx * dx + dy * dy >= entity->Size * entity->Size) {
      continue;
    }
    const TVector2 n =
        ZOKMath::Normalize2D({PreviousPosition.x - entity->Position.x, PreviousPosition.y - entity->Position.y});
    float x = n.x;
    // Rounding could push x just past 1, and acos would then give no number.
    ZOKMath::ClampFloat(x, -1.0f, 1.0f);
    const float c = std::acos(x) * 180.0f / 3.14159265f;
    // acos covers half a circle, so the sign of y picks the other half: (1, 0) gives 90, (0, 1)
    // gives 360 and (0, -1) gives 180.
    Reflect(n.y > 0.0f ? 450.0f - c : c + 90.0f);
    ZAGLinks::PlaySound("sounds\\crystal2");
    static_cast<ZAECrystal*>(entity)->Shatter();
    entity->Remove();
    return;
  }
}

void ZAEBall::BounceOffWalls() {
  const float least = ZAGLinks::Ini()->BallSteepestAngleReflectFromBoard;
  bool hit = false;
  float angle = 0.0f;
  if (Position.y < ZABoard::FieldTop) {
    Reflect(0.0f);
    LimitSteepness(least);
    hit = true;
    angle = 0.0f;
  }
  if (Position.y > ZABoard::FieldBottom) {
    Reflect(180.0f);
    LimitSteepness(least);
    hit = true;
    angle = 180.0f;
  }
  // Comes after the tests, which it would otherwise defeat, and before Impact, so that the flash
  // and a new crystal sit on the field's edge.
  ZOKMath::ClampFloat(Position.y, ZABoard::FieldTop, ZABoard::FieldBottom);
  if (hit) {
    Impact(Position, ImpactWall, angle);
  }
}

// Counts a hit only when this sub-step crossed the paddle's front edge from the field side. With
// the paddle at x -400 the edge is -395: moving from -393 to -396 hits, and the ball is put back
// at -394, ready to cross again.
void ZAEBall::HitPaddle(const ZAEntity* entity) {
  const auto* paddle = static_cast<const ZAEPaddle*>(entity);
  const float px = paddle->Position.x;
  const float py = paddle->Position.y;
  if (std::fabs(Position.y - py) >= 35.0f) {
    return;
  }
  if (px < 0.0f) {
    const float edge = px + 5.0f;
    if (!(Position.x <= edge && PreviousPosition.x > edge)) {
      return;
    }
  } else {
    const float edge = px - 5.0f;
    if (!(Position.x >= edge && PreviousPosition.x < edge)) {
      return;
    }
  }
  const ZAIni* ini = ZAGLinks::Ini();
  // The normal tilts with the distance from the paddle's centre. A deviation of 0.5 and an offset
  // of 20 give 10, so the normal is 80 on side 1 and 280 on the other, both leaning to larger y; a
  // concave paddle leans them back towards the centre.
  float d = ini->HitZoneAngleDeviation * (Position.y - py);
  if (Game->ConcaveTime > 0.0f) {
    d = -d;
  }
  float normal = 0.0f;
  float x = 0.0f;
  float sign = 0.0f;
  float angle = 0.0f;
  if (paddle->Side == 1) {
    normal = 90.0f - d;
    x = px + 6.0f;
    sign = 1.0f;
    angle = 0.0f;
  } else {
    normal = 270.0f + d;
    x = px - 6.0f;
    sign = -1.0f;
    angle = 180.0f;
  }
  LastPaddle = paddle->Side;
  Position.x = x;
  Reflect(normal);
  Impact(paddle->Position, ImpactPaddle, angle);
  SetSpin(Spin + ini->TopSpinIntensity * paddle->Speed() * sign);
  LimitSteepness(ini->BallSteepestAngleHitPaddle);
}

void ZAEBall::Impact(TVector2 place, int32_t kind, float angle) {
  const bool concave = Game->ConcaveTime > 0.0f;
  if (concave && kind == ImpactPaddle) {
    // HitPaddle passes only 0 or 180, so this swaps the two and the exact comparison below holds.
    angle = 180.0f - angle;
    // The flash moves out in front of the concave paddle.
    if (angle == 180.0f) {
      place.x += 25.0f;
    } else {
      place.x -= 25.0f;
    }
  }
  auto* impact = static_cast<ZAEImpact*>(Game->CreateEntity(KindImpact));
  impact->SetPosition(place);
  impact->SetAngle(angle);
  impact->SetKind(kind);
  impact->SetConcave(concave);
  ZAGLinks::PlaySound(kind == ImpactWall ? "sounds\\wallimpact" : "sounds\\paddleimpact");

  if (kind == ImpactWall && Game->CrystalsToGrow > 0 && !IsOutsideBoard()) {
    --Game->CrystalsToGrow;
    auto* crystal = static_cast<ZAECrystal*>(Game->CreateEntity(KindCrystal));
    crystal->SetPosition(Position);
    crystal->SetAngle(Game->Random.Float(0.0f, 360.0f));
    crystal->StartGrowth(5.0f, 15.0f, 4.0f);
    ZAGLinks::PlaySound("sounds\\crystal1");
  }
  AddTrailPoint();
}

void ZAEBall::AddTrailPoint() {
  if (Trail == nullptr) {
    Trail = static_cast<ZAETrail*>(Game->CreateEntity(KindTrail));
  }
  Trail->AddPoint(Position);
}

// One clock serves both effects and gives a burst for each 0.4 seconds of dt passed in, carrying
// the rest over. Update passes the whole frame time in every sub-step, so the rate also grows with
// SubSteps.
void ZAEBall::Emit(float dt) {
  if (Game->FlowersTime > 0.0f) {
    if (Flowers == nullptr) {
      Flowers = static_cast<ZAPFlowers*>(Game->CreateParticle(ZAParticle::KindFlowers));
      Flowers->Burst(Position);
    }
    EmitTime += dt * 0.05f;
    while (EmitTime > 0.02f) {
      EmitTime -= 0.02f;
      Flowers->Burst(Position);
    }
  } else {
    if (Sparks == nullptr) {
      Sparks = static_cast<ZAPBallSparks*>(Game->CreateParticle(ZAParticle::KindBallSparks));
    }
    // Letting go of the old flowers makes the next flower time create a new system, with its first
    // burst at once.
    Flowers = nullptr;
    EmitTime += dt * 0.05f;
    while (EmitTime > 0.02f) {
      EmitTime -= 0.02f;
      Sparks->Burst(Position, Spin);
    }
  }
}

bool ZAEBall::TestGoal() {
  int32_t side = 0;
  if (Position.x < ZABoard::GoalLeftX) {
    side = 2;
  } else if (Position.x > ZABoard::GoalRightX) {
    side = 1;
  }
  if (side == 0) {
    return false;
  }
  // Leaving on the left scores for side 2, on the right for side 1. The flag is true when the
  // scoring side was not the last to hit the ball.
  Game->Goal(side, LastPaddle != side);
  ZAGLinks::SetSpinTurn(Spin);
  Remove();
  return true;
}
