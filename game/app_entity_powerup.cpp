/*
 * Chooses, places, applies and draws a power-up. Appear draws a type by weight, may replace it
 * with a bomb when crystals crowd the board, and then picks a random place. Apply mostly just sets
 * timers or counters on the game, which other code acts on; the bomb alone does its work on the
 * spot. The type also selects the icon, so it is changed through SetType.
 */
#include "app_entity_powerup.h"

#include "app_entity_crystal.h"
#include "app_game_links.h"
#include "app_game_main.h"
#include "app_game_rulesstate.h"
#include "app_ini.h"
#include "app_particle_effects.h"
#include "gl_2D.h"
#include "gl_entitydraw.h"
#include "gl_main.h"
#include "zok_main.h"
#include "math_random.h"
#include "zok_math.h"

#include <algorithm>
#include <climits>

ZAEPowerUp::ZAEPowerUp(ZAGame* game) : ZAEntity(game) {
  SetTexture(nullptr, 20.0f);
  SetBlend(1, 1.0f);
}

void ZAEPowerUp::SaveState(TAGStateWriter& out) const {
  // The type goes first so that LoadState can check it and select the icon before the base fields
  // are read.
  out.Put(PowerUpType);
  ZAEntity::SaveState(out);
}

void ZAEPowerUp::LoadState(TAGStateReader& in) {
  const auto type = in.Get<int32_t>();
  if (type < TypeMosaic || type > TypeBomb) in.Fail();
  SetType(type);
  ZAEntity::LoadState(in);
}

void ZAEPowerUp::Appear() {
  // The draw comes before the bomb rule, so a forced bomb does not change how far the shared
  // random sequence has advanced.
  int32_t type = ChooseType(Game->Random);
  // Enough crystals on the board call for a bomb, unless one lies there already.
  int32_t crystals = 0;
  bool bombPresent = false;
  for (int32_t i = 0; i < Game->EntityCount(); ++i) {
    const ZAEntity* entity = Game->Entity(i);
    if (entity->Kind == KindCrystal) {
      // A newly made power-up still has type 0 here, so it does not take itself for a bomb if it
      // is already listed.
      ++crystals;
    } else if (entity->Kind == KindPowerUp && static_cast<const ZAEPowerUp*>(entity)->PowerUpType == TypeBomb) {
      bombPresent = true;
    }
  }
  if (crystals >= ZAGLinks::Ini()->SpawnPowerUpBombOnCrystals && !bombPresent) {
    type = TypeBomb;
  }
  SetType(type);
  ZAGLinks::PlaySound("sounds\\powerup_appears");
  SetFlipY(true);

  TRandomSequence& random = Game->Random;
  // Separate statements fix the order of the draws: x takes the first number and y the second.
  const float x = random.Float(-100.0f, 100.0f);
  const float y = random.Float(-100.0f, 100.0f);
  SetPosition({x, y});
  auto* burst = static_cast<ZAPPowerUpAppears*>(Game->CreateParticle(ZAParticle::KindPowerUpAppears));
  burst->Burst(Position);
}

int32_t ZAEPowerUp::ChooseType(TRandomSequence& random) {
  const ZAIni* ini = ZAGLinks::Ini();
  // The weights in the order they are walked, with the types they stand for.
  const int32_t weights[5] = {ini->PowerUpRandomCrystal, ini->PowerUpRandomConcave, ini->PowerUpRandomPixel,
                              ini->PowerUpRandomFlowers, ini->PowerUpRandomSlowMotion};
  static constexpr int32_t Types[5] = {TypeCrystal, TypeConcave, TypeMosaic, TypeFlowers, TypeSlowMotion};
  // Adding up in 64 bits keeps large weights from overflowing; the cap then fits the total to the
  // 32-bit draw.
  int64_t total = 0;
  for (const int32_t weight : weights) {
    total += weight;
  }
  total += ini->PowerUpRandomBomb;
  // Draws start at 1 so that a zero weight is never chosen. If all weights are zero, no sum
  // reaches 1 and the result is a bomb.
  int32_t g = 1;
  if (total != 0) {
    g = random.Int(1, static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX)));
  }
  int64_t sum = 0;
  for (int32_t i = 0; i < 5; ++i) {
    sum += weights[i];
    // With weights 10, 5, 0, 5, 20 and 10 for the bomb, a draw of 12 passes 10 and stops at 15,
    // which is concave; draws from 41 to 50 fall through to the bomb.
    if (sum >= g) {
      return Types[i];
    }
  }
  return TypeBomb;
}

void ZAEPowerUp::SetType(int32_t type) {
  PowerUpType = type;
  // A type outside the icon table leaves the texture as it was.
  if (type >= 0 && type <= 5) {
    Texture = ZAGLinks::Loans().PowerUpIcons[type];
  }
}

void ZAEPowerUp::Apply() {
  switch (PowerUpType) {
    case TypeMosaic:
      // Times are set, not added: picking up flowers with 3 seconds left gives 7 again, not 10.
      Game->MosaicTime = 5.0f;
      break;
    case TypeFlowers:
      Game->FlowersTime = 7.0f;
      break;
    case TypeSlowMotion:
      Game->SlowMotionTime = 4.0f;
      break;
    case TypeCrystal:
      Game->CrystalsToGrow = 1;
      break;
    case TypeConcave:
      Game->ConcaveTime = 10.0f;
      break;
    case TypeBomb:
      // Every crystal shatters; removals move later entries forward, so the
      // walk goes from the end and skips indices past the list's new end.
      for (int32_t i = Game->EntityCount() - 1; i >= 0; --i) {
        if (i > Game->EntityCount() - 1) {
          continue;
        }
        ZAEntity* entity = Game->Entity(i);
        if (entity->Kind == KindCrystal) {
          // Shatter reads the crystal's position, so it must come before Remove frees the crystal.
          static_cast<ZAECrystal*>(entity)->Shatter();
          entity->Remove();
        }
      }
      break;
    default:
      break;
  }
  ZAGLinks::PlaySound("sounds\\pickup");
}

void ZAEPowerUp::Render() {
  ZAEntity::Render();
  RenderGlow(DrawnPosition(), Game->StateTime);
}

void ZAEPowerUp::RenderGlow(const TVector2& position, float stateTime) {
  if (!GLEntityDraw::CanDraw()) {
    return;
  }
  // The glow under the icon breathes with a period of 0.9 seconds.
  const float w = ZOKMath::SinDeg(stateTime * 400.0f) * 0.05f;
  GLEntityDraw::PushTransform(position.x, position.y, 0.0f, 1.0f + w, 1.0f - w);
  GLMain->System2D->DrawSprite(ZAGLinks::Loans().Icon, 2, {1.0f, 1.0f, 1.0f}, 0.5f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f,
                               23.0f);
  GLEntityDraw::PopTransform();
}
