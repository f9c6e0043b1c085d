/*
 * Four particle effects on top of ZAParticle. A constructor sets the look, Burst adds a batch of
 * parts with random differences, and Update moves them on through UpdateParts. The ball sparks
 * stay when they have no parts left, while the other three call RemoveIfEmpty after each update.
 * The random numbers come from the engine's generator, so adding or reordering draws shifts what
 * its later users get.
 */
#include "app_particle_effects.h"

#include "app_game_links.h"
#include "zok_main.h"
#include "zok_math.h"

namespace {

ZMRandom& Random() { return *Engine->Math->Random; }

// x and y each in -1..1, not normalised.
TVector2 RandomVector() { return {Random().RandomFloat(-1.0f, 1.0f), Random().RandomFloat(-1.0f, 1.0f)}; }

TVector2 Scaled(const TVector2& v, float f) { return {v.x * f, v.y * f}; }

// The offset fills a square, not a circle: with a range of 15 a corner lies about 21 away.
TVector2 Scatter(const TVector2& place, float range) {
  const float dx = Random().RandomFloat(-range, range);
  const float dy = Random().RandomFloat(-range, range);
  return {place.x + dx, place.y + dy};
}

}  // namespace

ZAPBallSparks::ZAPBallSparks(ZAGame* game) : ZAParticle(game) {
  SetTexture(ZAGLinks::Loans().ParticleTextures[0], 1.0f);
  SetBlendMode(1);
}

void ZAPBallSparks::Update(float seconds) { UpdateParts(seconds); }

// The four parts share place, size and speeds and differ only in their random angle.
void ZAPBallSparks::Burst(const TVector2& place, float spin) {
  for (int32_t i = 0; i < 4; ++i) {
    ZAPPart* part = AddPart(place, HalfSide, Random().RandomFloat(0.0f, 360.0f));
    part->SetAlpha(0.1f);
    part->SetMotion({0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, -0.05f, 0.0f, spin);
    part->SetLocalSpeed(0.0f, 70.0f);
  }
}

ZAPCrystalShards::ZAPCrystalShards(ZAGame* game) : ZAParticle(game) { SetBlendMode(2); }

void ZAPCrystalShards::Update(float seconds) {
  UpdateParts(seconds);
  // Kept last, so that nothing here touches the effect once it may have been removed.
  RemoveIfEmpty();
}

void ZAPCrystalShards::Burst(const TVector2& place, ZRTexture* texture) {
  // The texture comes with the burst, which is why the constructor sets only the blend mode.
  SetTexture(texture, 1.0f);
  for (int32_t i = 0; i < 9; ++i) {
    const TVector2 at = Scatter(place, 15.0f);
    const float a = Random().RandomFloat(0.0f, 360.0f);
    const float size = Random().RandomFloat(3.0f, 10.0f);
    ZAPPart* part = AddPart(at, size, a);
    part->SetAlpha(1.0f);
    // A shard flies along the angle it was given: 0 gives (0, 1) and 90 gives (1, 0).
    const TVector2 direction{ZOKMath::SinDeg(a), ZOKMath::CosDeg(a)};
    const TVector2 velocity = Scaled(direction, Random().RandomFloat(10.0f, 60.0f));
    part->SetMotion(velocity, {0.0f, 0.0f, 0.0f}, -0.6f, 0.0f, Random().RandomFloat(-400.0f, 400.0f));
  }
}

ZAPPowerUpAppears::ZAPPowerUpAppears(ZAGame* game) : ZAParticle(game) {
  SetTexture(ZAGLinks::Loans().Icon, 1.0f);
  SetBlendMode(1);
}

void ZAPPowerUpAppears::Update(float seconds) {
  UpdateParts(seconds);
  RemoveIfEmpty();
}

void ZAPPowerUpAppears::Burst(const TVector2& place) {
  for (int32_t i = 0; i < 26; ++i) {
    const TVector2 at = Scatter(place, 10.0f);
    const float size = Random().RandomFloat(8.0f, 15.0f);
    ZAPPart* part = AddPart(at, size, 180.0f);
    part->SetAlpha(1.0f);
    const TVector2 direction = RandomVector();
    // The direction's length runs from 0 to about 1.41, so speeds reach from 0 to about 85, not 30
    // to 60.
    const TVector2 velocity = Scaled(direction, Random().RandomFloat(30.0f, 60.0f));
    part->SetMotion(velocity, {0.0f, 0.0f, 0.0f}, 0.0f, -10.0f, 0.0f);
  }
}

ZAPFlowers::ZAPFlowers(ZAGame* game) : ZAParticle(game) {
  SetTexture(ZAGLinks::Loans().Flower, 1.0f);
  SetBlendMode(2);
}

void ZAPFlowers::Update(float seconds) {
  // Growth ends past age 1.6 and fading at -1 begins past 3.4. Both are set again on each update,
  // replacing what Burst gave the part.
  for (ZAPPart* part : Parts) {
    if (part->Age > 1.6f) {
      part->Growth = 0.0f;
    }
    if (part->Age > 3.4f) {
      part->AlphaSpeed = -1.0f;
    }
  }
  UpdateParts(seconds);
  RemoveIfEmpty();
}

void ZAPFlowers::Burst(const TVector2& place) {
  for (int32_t i = 0; i < 3; ++i) {
    const TVector2 at = Scatter(place, 8.0f);
    const float angle = Random().RandomFloat(0.0f, 360.0f);
    const float size = Random().RandomFloat(1.0f, 2.0f);
    ZAPPart* part = AddPart(at, size, angle);
    part->SetAlpha(1.0f);
    const TVector2 direction = RandomVector();
    const TVector2 velocity = Scaled(direction, Random().RandomFloat(4.0f, 15.0f));
    part->SetMotion(velocity, {0.0f, 0.0f, 0.0f}, -0.1f, 4.0f, 0.0f);
  }
}
