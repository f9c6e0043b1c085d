/*
 * Checks how crystals grow, sprout and shatter, and how power-ups are chosen and take effect. The
 * tests drive the rules by hand: a scripted clock sets the frame time, then a direct call updates
 * the game's entities, a single crystal or the particles. Results are read from the game's entity
 * and particle lists and its effect timers. The ini weights must be set before a power-up is made.
 */
#include "app_entity_crystal.h"
#include "app_entity_powerup.h"
#include "app_particle_effects.h"
#include "game_fixture.h"
#include "zok_math.h"

#include <cmath>
#include <map>

namespace {

// The power-up tests share this set-up through an alias, so a change here reaches both suites.
struct CrystalTest : GameFixture {
  void SetUp() override {
    GameFixture::SetUp();
    game->SetState(ZAGame::StatePlay);
  }
  ZAECrystal* WallCrystal(TVector2 at) {
    auto* c = Make<ZAECrystal>(ZAEntity::KindCrystal);
    c->SetPosition(at);
    c->StartGrowth(5.0f, 15.0f, 4.0f);
    return c;
  }
  // The frame time must be set first, because the entities' update works with what the timer last
  // measured.
  void Tick(int64_t ms = 100) {
    SetDelta(ms);
    game->UpdateEntities();
  }
};

TEST_F(CrystalTest, GrowsToFullSizeThenSproutsEveryTwoSeconds) {
  ZAECrystal* crystal = WallCrystal({0.0f, 0.0f});
  for (int i = 0; i < 21; ++i) Tick();
  EXPECT_FALSE(crystal->Grown);
  Tick();  // 2.2 seconds: 4 + 5 x 2.2 = 15
  EXPECT_TRUE(crystal->Grown);
  EXPECT_FLOAT_EQ(crystal->Size, 15.0f);
  for (int i = 0; i < 20; ++i) Tick();  // the sprout clock reaches 10 after 2 seconds ...
  EXPECT_EQ(crystal->SproutCount, 0);
  Tick();  // ... and passes it in the next frame
  EXPECT_EQ(crystal->SproutCount, 1);
  ASSERT_EQ(CountKind(ZAEntity::KindCrystal), 2);
  // New entities join the end of the list, so the last one is the sprout.
  const auto* child = static_cast<ZAECrystal*>(game->Entity(game->EntityCount() - 1));
  // A child aims for 0.9 of its parent's target. From 15 the sizes run 13.5, 12.15, 10.94, 9.84,
  // 8.86 and stop there, since 7.97 would be below the least size of 8.
  EXPECT_FLOAT_EQ(child->TargetSize, 13.5f);
  EXPECT_FLOAT_EQ(child->Size, 0.0f);
  EXPECT_FLOAT_EQ(child->GrowthSpeed, 5.0f);
  // 1.75 x the parent's size away, pointing back to it.
  const float dx = crystal->Position.x - child->Position.x;
  const float dy = crystal->Position.y - child->Position.y;
  EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 1.75f * 15.0f, 1e-3f);
  // The direction has length one: times the distance of 26.25 it gives the whole way from child to
  // parent.
  EXPECT_NEAR(child->GrowDirection.x * 26.25f, dx, 1e-3f);
  EXPECT_NEAR(child->GrowDirection.y * 26.25f, dy, 1e-3f);
}

TEST_F(CrystalTest, BlockedSproutsStillCountAndSmallCrystalsNeverSprout) {
  // A ring of crystals around it leaves no room: no attempt succeeds, yet
  // all ten are made.
  ZAECrystal* crystal = WallCrystal({0.0f, 0.0f});
  crystal->Grown = true;
  crystal->Size = 15.0f;
  for (int i = 0; i < 12; ++i) {
    auto* wall = Make<ZAECrystal>(ZAEntity::KindCrystal);
    wall->StartGrowth(0.0f, 20.0f, 1.0f);
    wall->Grown = true;
    // The walls stand 30 degrees apart at 1.75 x 15 = 26.25, the distance at which a sprout is
    // placed. Any point of that circle is within 6.9 of a wall's centre, well inside its radius of
    // 0.8 x 20 = 16.
    const float a = 30.0f * static_cast<float>(i);
    wall->SetPosition({26.25f * ZOKMath::SinDeg(a), 26.25f * ZOKMath::CosDeg(a)});
  }
  const int32_t before = CountKind(ZAEntity::KindCrystal);
  // An attempt falls due every 21 frames of 100 ms, so ten take 210, with five to spare. Only the
  // middle crystal is updated, so the walls cannot sprout and upset the count.
  for (int i = 0; i < 10 * 21 + 5; ++i) {
    SetDelta(100);
    crystal->Update();
  }
  EXPECT_EQ(crystal->SproutCount, 10);
  EXPECT_EQ(CountKind(ZAEntity::KindCrystal), before);

  // A target below 8 / 0.9 gives children below 8: no sprout at all.
  ZAECrystal* small = WallCrystal({-100.0f, -100.0f});
  // 0.9 x 8.8 = 7.92, just too small. The attempts are still counted.
  small->StartGrowth(5.0f, 8.8f, 8.8f);
  small->Grown = true;
  const int32_t count = CountKind(ZAEntity::KindCrystal);
  for (int i = 0; i < 50; ++i) {
    SetDelta(100);
    small->Update();
  }
  EXPECT_GT(small->SproutCount, 0);
  EXPECT_EQ(CountKind(ZAEntity::KindCrystal), count);
}

TEST_F(CrystalTest, AGrowingSproutIsDrawnSlidOutOfItsParent) {
  ZAECrystal* sprout = WallCrystal({10.0f, 0.0f});
  sprout->StartGrowth(5.0f, 13.5f, 3.5f);
  sprout->GrowDirection = {-1.0f, 0.0f};
  sprout->Angle = 30.0f;
  sprout->Render();
  // Drawing changes nothing it keeps.
  EXPECT_FLOAT_EQ(sprout->Position.x, 10.0f);
  EXPECT_FLOAT_EQ(sprout->Angle, 30.0f);
  EXPECT_FLOAT_EQ(sprout->Size, 3.5f);
  // The radius follows the target size, not the 3.5 reached so far, so a sprout claims its full
  // room from the start.
  EXPECT_FLOAT_EQ(sprout->GetRadius(), 0.8f * 13.5f);
}

TEST_F(CrystalTest, ShatteringMakesFiveSystemsOfNineShards) {
  ZAECrystal* crystal = WallCrystal({0.0f, 0.0f});
  crystal->Shatter();
  ASSERT_EQ(game->ParticleCount(), 5);
  int32_t total = 0;
  for (int32_t i = 0; i < 5; ++i) {
    const ZAParticle* system = game->Particle(i);
    EXPECT_EQ(system->Kind, ZAParticle::KindCrystalShards);
    EXPECT_EQ(system->BlendMode, 2);
    total += system->PartCount();
  }
  EXPECT_EQ(total, 45);
  // They fade in 1/0.6 seconds and then take their systems with them.
  for (int i = 0; i < 17; ++i) game->UpdateParticles(0.1f);
  // 1/0.6 is about 1.67 seconds: 17 steps make 1.7, while 16 would end too early at 1.6.
  EXPECT_EQ(game->ParticleCount(), 0);
}

using PowerUpTest = CrystalTest;

TEST_F(PowerUpTest, WeightedChoiceWithZeroTotalAndShares) {
  ini->PowerUpRandomCrystal = ini->PowerUpRandomConcave = ini->PowerUpRandomPixel = 0;
  ini->PowerUpRandomFlowers = ini->PowerUpRandomSlowMotion = ini->PowerUpRandomBomb = 0;
  for (int i = 0; i < 20; ++i) EXPECT_EQ(ZAEPowerUp::ChooseType(game->Random), ZAEPowerUp::TypeBomb);

  ini->ApplyDefaults();
  std::map<int32_t, int32_t> counts;
  for (int i = 0; i < 10000; ++i) ++counts[ZAEPowerUp::ChooseType(game->Random)];
  // The margins are over three standard deviations: about 40 for a share of a fifth, 30 for a
  // tenth.
  for (int32_t type : {0, 1, 3, 4}) EXPECT_NEAR(counts[type], 2000, 150) << type;
  for (int32_t type : {2, 5}) EXPECT_NEAR(counts[type], 1000, 100) << type;

  // Only slow motion weighed: always slow motion.
  ini->PowerUpRandomCrystal = ini->PowerUpRandomConcave = ini->PowerUpRandomPixel = 0;
  ini->PowerUpRandomFlowers = ini->PowerUpRandomBomb = 0;
  for (int i = 0; i < 20; ++i) EXPECT_EQ(ZAEPowerUp::ChooseType(game->Random), ZAEPowerUp::TypeSlowMotion);
}

TEST_F(PowerUpTest, TenCrystalsCallForABombUnlessOneLiesThere) {
  ini->PowerUpRandomCrystal = ini->PowerUpRandomConcave = ini->PowerUpRandomPixel = 0;
  ini->PowerUpRandomFlowers = ini->PowerUpRandomBomb = 0;  // slow motion only
  for (int i = 0; i < 9; ++i) WallCrystal({static_cast<float>(i) * 20.0f, 0.0f});
  EXPECT_EQ(Make<ZAEPowerUp>(ZAEntity::KindPowerUp)->PowerUpType, ZAEPowerUp::TypeSlowMotion);
  WallCrystal({0.0f, 100.0f});
  auto* bomb = Make<ZAEPowerUp>(ZAEntity::KindPowerUp);
  EXPECT_EQ(bomb->PowerUpType, ZAEPowerUp::TypeBomb);
  EXPECT_EQ(Make<ZAEPowerUp>(ZAEntity::KindPowerUp)->PowerUpType, ZAEPowerUp::TypeSlowMotion);
  // Each power-up lies near the centre and bursts into view.
  EXPECT_LE(std::fabs(bomb->Position.x), 100.0f);
  EXPECT_LE(std::fabs(bomb->Position.y), 100.0f);
  EXPECT_TRUE(bomb->FlipY);
  EXPECT_EQ(game->Particle(1)->Kind, ZAParticle::KindPowerUpAppears);
  EXPECT_EQ(game->Particle(1)->PartCount(), 26);

  // The bomb shatters every crystal at once.
  const int32_t systems = game->ParticleCount();
  bomb->Apply();
  EXPECT_EQ(CountKind(ZAEntity::KindCrystal), 0);
  // Ten crystals leave five systems each.
  EXPECT_EQ(game->ParticleCount(), systems + 50);
  // With none left it only plays its sound.
  bomb->Apply();
  EXPECT_EQ(game->ParticleCount(), systems + 50);
}

TEST_F(PowerUpTest, EffectsAreSetNotAdded) {
  auto* p = Make<ZAEPowerUp>(ZAEntity::KindPowerUp);
  struct Case {
    int32_t type;
    float* field;
    float value;
  };
  for (const Case& c : {Case{0, &game->MosaicTime, 5}, Case{1, &game->FlowersTime, 7},
                        Case{2, &game->SlowMotionTime, 4}, Case{4, &game->ConcaveTime, 10}}) {
    *c.field = 1.5f;  // running
    // Added to the running 1.5, the first case would end at 6.5 instead of 5.
    p->SetType(c.type);
    p->Apply();
    EXPECT_FLOAT_EQ(*c.field, c.value) << c.type;
  }
  p->SetType(ZAEPowerUp::TypeCrystal);
  p->Apply();
  p->Apply();
  // The second use sets the count to one again instead of raising it to two.
  EXPECT_EQ(game->CrystalsToGrow, 1);
  p->SetType(9);  // out of range: only the number changes
  EXPECT_EQ(p->PowerUpType, 9);
}

}  // namespace
