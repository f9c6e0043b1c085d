/*
 * Grows a crystal in two phases of game time: its size climbs to the target, then it makes at most
 * ten timed attempts to sprout a smaller one nearby. A sprout is an ordinary crystal started at
 * size zero, so it passes through the same phases. Collision uses the target size from the start,
 * while drawing follows the current size.
 */
#include "app_entity_crystal.h"

#include "app_game_links.h"
#include "app_game_main.h"
#include "app_game_rulesstate.h"
#include "app_particle_effects.h"
#include "zok_main.h"
#include "zok_math.h"
#include "zok_timer.h"

void ZAECrystal::SaveState(TAGStateWriter& out) const {
  ZAEntity::SaveState(out);
  out.Put(GrowthSpeed);
  out.Put(TargetSize);
  out.Put(Grown);
  out.Put(SproutTime);
  out.Put(GrowDirection);
  out.Put(SproutCount);
}

void ZAECrystal::LoadState(TAGStateReader& in) {
  ZAEntity::LoadState(in);
  in.Get(GrowthSpeed);
  in.Get(TargetSize);
  in.Get(Grown);
  in.Get(SproutTime);
  in.Get(GrowDirection);
  in.Get(SproutCount);
}

ZAECrystal::ZAECrystal(ZAGame* game) : ZAEntity(game) {
  SetSolid(true);
  SetTexture(ZAGLinks::Loans().Crystal, 20.0f);
  SetBlend(2, 1.0f);
}

void ZAECrystal::StartGrowth(float growthSpeed, float targetSize, float startSize) {
  GrowthSpeed = growthSpeed;
  TargetSize = targetSize;
  Size = startSize;
  Grown = false;
  SproutTime = 0.0f;
  SproutCount = 0;
}

void ZAECrystal::Update() {
  const float dt = Engine->Timer->GameDelta();
  if (!Grown) {
    Size += GrowthSpeed * dt;
    if (Size >= TargetSize) {
      Grown = true;
      Size = TargetSize;
    }
    return;
  }
  SproutTime += GrowthSpeed * dt;
  if (SproutTime > 10.0f && SproutCount < 10) {
    // An attempt that finds no room still uses up one of the ten. At a GrowthSpeed of 20 they come
    // about half a second apart.
    ++SproutCount;
    SproutTime = 0.0f;
    const float r = Game->Random.Float(0.0f, 360.0f);
    Sprout(1.75f * ZOKMath::SinDeg(r), 1.75f * ZOKMath::CosDeg(r));
  }
}

void ZAECrystal::Sprout(float ox, float oy) {
  // A target of 20 gives a child of 18; the chain ends at about 8.6, whose child would fall below
  // 8.
  const float childTarget = 0.9f * TargetSize;
  if (childTarget < 8.0f) {
    return;
  }
  const TVector2 direction = AngleToDirection(Angle);
  const TVector2 v{direction.x * Size, direction.y * Size};
  // Both axes are as long as Size, so Update's offset lands 1.75 sizes away. The two radii sum to
  // 0.8 + 0.72 = 1.52 target sizes, so parent and child do not overlap.
  const TVector2 w{v.y, -v.x};
  const TVector2 place{Position.x + v.x * oy + w.x * ox, Position.y + v.y * oy + w.y * ox};

  // Try the place with this crystal's own circle before a child is made there.
  const TVector2 home = Position;
  // TouchesSolid skips this crystal itself, so moving it cannot collide with its old place.
  // Position must be restored before the early return.
  Position = place;
  const bool blocked = TouchesSolid() || IsOutsideBoard();
  Position = home;
  if (blocked) {
    return;
  }
  auto* child = static_cast<ZAECrystal*>(Game->CreateEntity(KindCrystal));
  child->SetPosition(place);
  child->SetAngle(Game->Random.Float(0.0f, 360.0f));
  child->StartGrowth(GrowthSpeed, childTarget, 0.0f);
  child->GrowDirection = ZOKMath::Normalize2D({home.x - place.x, home.y - place.y});
}

void ZAECrystal::Shatter() {
  for (int32_t i = 1; i <= 5; ++i) {
    auto* shards = static_cast<ZAPCrystalShards*>(Game->CreateParticle(ZAParticle::KindCrystalShards));
    shards->Burst(Position, ZAGLinks::Loans().ParticleTextures[i]);
  }
}

// The shift towards the parent shrinks to zero as Size reaches TargetSize; a crystal with a zero
// GrowDirection grows in place.
void ZAECrystal::DrawnPlacement(TVector2& at, float& angle, float& size) const {
  if (!Grown) {
    // A sprout slides out of its parent as it grows.
    at.x += GrowDirection.x * (TargetSize - Size);
    at.y += GrowDirection.y * (TargetSize - Size);
  }
  angle = 360.0f - angle;
  size = 1.2f * Size;
}

void ZAECrystal::Render() {
  TVector2 at = DrawnPosition();
  float angle = DrawnAngle();
  float size = Size;
  DrawnPlacement(at, angle, size);
  DrawSquare(at, angle, size);
}
