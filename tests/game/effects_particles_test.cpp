/*
 * Ages short-lived effects frame by frame and checks their place, size and alpha on the way and
 * the moment they are gone. Tick moves the entities and then the particles by the same frame,
 * while some tests update one effect directly and leave the rest still. Removal shows in the
 * counts of entities, systems or parts, so frame lengths are chosen to land just before or just
 * after the end of a life.
 */
#include "app_entity_ball.h"
#include "app_entity_effects.h"
#include "app_particle_effects.h"
#include "game_fixture.h"
#include "zok_math.h"

#include <cmath>

namespace {

struct EffectsTest : GameFixture {
  void SetUp() override {
    GameFixture::SetUp();
    game->SetState(ZAGame::StatePlay);
  }
  // Entities read the frame length left by SetDelta, while particles are handed it in seconds;
  // both come from the same ms.
  void Tick(int64_t ms = 100) {
    SetDelta(ms);
    game->UpdateEntities();
    game->UpdateParticles(static_cast<float>(ms) / 1000.0f);
  }
};

TEST_F(EffectsTest, ServeWarpsFadeOutAtTheirOwnPace) {
  const float looks[4][2] = {{0.8f, 10}, {0.6f, 20}, {0.4f, 30}, {0.2f, 40}};
  for (const auto& look : looks) Make<ZAEWarp>(ZAEntity::KindWarp)->SetLook(look[0], look[1]);
  Tick(110);
  EXPECT_EQ(CountKind(ZAEntity::KindWarp), 4);
  Tick(110);  // 0.22 s: the faintest is gone
  EXPECT_EQ(CountKind(ZAEntity::KindWarp), 3);
  // The faintest warp was made last, so the first keeps index 0. In 0.22 seconds it has grown by
  // 20 a second, 10 + 4.4, and lost alpha by 1 a second, 0.8 - 0.22.
  const auto* first = static_cast<ZAEWarp*>(game->Entity(0));
  EXPECT_NEAR(first->Size, 14.4f, 1e-4f);
  EXPECT_NEAR(first->Alpha, 0.58f, 1e-4f);
  for (int i = 0; i < 6; ++i) Tick(110);
  EXPECT_EQ(CountKind(ZAEntity::KindWarp), 0);
}

TEST_F(EffectsTest, PaddleImpactsDriftIntoTheField) {
  struct Case {
    float angle;
    bool concave;
    float drift;  // units per second along x
    int32_t kind;
  };
  // Kind 1 drifts at 10 units a second, towards positive x at angle 0 and negative x at 180, and
  // concave reverses either. Kind 0 stays where it is.
  for (const Case& c : {Case{0, false, 10, 1}, Case{180, false, -10, 1}, Case{180, true, 10, 1},
                        Case{0, true, -10, 1}, Case{0, false, 0, 0}}) {
    auto* impact = Make<ZAEImpact>(ZAEntity::KindImpact);
    impact->SetKind(c.kind);
    impact->SetAngle(c.angle);
    impact->SetConcave(c.concave);
    EXPECT_FLOAT_EQ(impact->Size, c.kind == 1 ? 40.0f : 30.0f);
    SetDelta(100);
    impact->Update();
    EXPECT_NEAR(impact->Position.x, c.drift * 0.1f, 1e-5f);
    EXPECT_NEAR(impact->Alpha, 0.7f, 1e-5f);
    // Alpha falls by 3 a second: 0.1 seconds leave 0.7, and 0.35 in all use it up. The impact is
    // removed then, so its pointer must not be used after this update.
    SetDelta(250);
    impact->Update();  // gone after a third of a second
  }
  EXPECT_EQ(CountKind(ZAEntity::KindImpact), 0);
}

TEST_F(EffectsTest, TrailElementsAreEightUnitsWideAndLiveOneSecond) {
  auto* trail = Make<ZAETrail>(ZAEntity::KindTrail);
  trail->AddPoint({10.0f, 10.0f});
  trail->AddPoint({10.0f, 10.0f});  // same place: zero width
  trail->AddPoint({13.0f, 14.0f});
  ASSERT_EQ(trail->Elements.size(), 3u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_FLOAT_EQ(trail->Elements[i].EdgeA.x, 10.0f);
    EXPECT_FLOAT_EQ(trail->Elements[i].EdgeB.y, 10.0f);
  }
  // The step from (10, 10) is (3, 4), 5 long, so its direction is (0.6, 0.8). The edges lie across
  // it, along (0.8, -0.6), 4 units to either side.
  const ZAETElement& e = trail->Elements[2];
  EXPECT_NEAR(e.EdgeA.x - e.EdgeB.x, 2 * 4 * 0.8f, 1e-4f);
  EXPECT_NEAR(e.EdgeA.y - e.EdgeB.y, -2 * 4 * 0.6f, 1e-4f);
  // The first three elements reach 1.05 seconds and go, while the one added at 0.9 is only 0.15
  // old. Nine more frames bring that one to 1.05 too, and the trail goes with its last element.
  for (int i = 0; i < 9; ++i) Tick();
  trail->AddPoint({20.0f, 20.0f});
  Tick(150);
  EXPECT_EQ(trail->Elements.size(), 1u);
  for (int i = 0; i < 9; ++i) Tick();
  EXPECT_EQ(CountKind(ZAEntity::KindTrail), 0);
}

TEST_F(EffectsTest, AfterAGoalTheTrailFadesAndTheNextBallStartsItsOwn) {
  game->NewMatch();
  game->SetState(ZAGame::StatePlay);
  auto* ball = Make<ZAEBall>(ZAEntity::KindBall);
  ball->Position = {265.0f, 100.0f};
  ball->Heading = 90.0f;
  ball->SetSpeed(400.0f);
  // At 400 units a second the ball covers 8 in this frame, from 265 to 273, and is removed. Its
  // trail lives on until the last elements are a second old.
  Tick(20);
  EXPECT_EQ(CountKind(ZAEntity::KindBall), 0);
  EXPECT_EQ(CountKind(ZAEntity::KindTrail), 1);
  for (int i = 0; i < 9; ++i) Tick();
  EXPECT_EQ(CountKind(ZAEntity::KindTrail), 1);
  Tick(150);
  EXPECT_EQ(CountKind(ZAEntity::KindTrail), 0);
  ball = Make<ZAEBall>(ZAEntity::KindBall);
  ball->SetSpeed(400.0f);
  Tick(20);
  EXPECT_NE(ball->Trail, nullptr);
  EXPECT_EQ(CountKind(ZAEntity::KindTrail), 1);
}

TEST_F(EffectsTest, ParticleLifetimesAndMotion) {
  ZAParticle* system = game->CreateParticle(99);
  ZAPPart* fading = system->AddPart({0, 0}, 1.0f, 0.0f);
  fading->SetAlpha(0.1f);
  fading->SetMotion({0, 0}, {0, 0, 0}, -0.05f, 0.0f, 0.0f);
  // Forward 70 along a heading that turns 90 degrees a second: a circle of
  // radius 70 x 360 / (2 pi x 90), back at the start after 4 seconds.
  ZAPPart* circling = system->AddPart({0, 0}, 1.0f, 0.0f);
  circling->SetMotion({0, 0}, {0, 0, 0}, 0.0f, 0.0f, 90.0f);
  circling->SetLocalSpeed(0.0f, 70.0f);
  float farthest = 0.0f;
  // 199 steps leave the fading part 0.0005 of its alpha, and the two that follow pass 2 seconds
  // even if rounding has crept in. The last 199 bring the steps to 400, the 4 seconds of a full
  // turn.
  for (int i = 0; i < 199; ++i) {
    system->UpdateParts(0.01f);
    farthest = std::max(farthest, std::hypot(circling->Position.x, circling->Position.y));
  }
  EXPECT_EQ(system->PartCount(), 2);  // 1.99 s
  for (int i = 0; i < 2; ++i) {
    system->UpdateParts(0.01f);
  }
  EXPECT_EQ(system->PartCount(), 1);  // the fading one died at 2 s
  for (int i = 0; i < 199; ++i) {
    system->UpdateParts(0.01f);
  }
  const float radius = 70.0f * 360.0f / (2.0f * 3.14159265f * 90.0f);
  // Half a turn, near 2 seconds, is the far side of the circle: its diameter, about 89 units.
  EXPECT_NEAR(farthest, 2.0f * radius, 1.0f);
  EXPECT_NEAR(circling->Position.x, 0.0f, 1.0f);
  EXPECT_NEAR(circling->Position.y, 0.0f, 1.0f);
  // A plain system stays when empty; only the effects remove themselves.
  circling->SetAlpha(0.0f);
  system->UpdateParts(0.01f);
  EXPECT_EQ(system->PartCount(), 0);
  EXPECT_EQ(game->ParticleCount(), 1);
}

TEST_F(EffectsTest, ASparkCurlsAlikeInShortAndLongFrames) {
  // Particles move once per drawn frame: a curling spark must follow the
  // same arc whether a frame is 10 ms or 250 ms long.
  ZAParticle* system = game->CreateParticle(99);
  ZAPPart* parts[2] = {system->AddPart({0, 0}, 1.0f, 30.0f), system->AddPart({0, 0}, 1.0f, 30.0f)};
  for (ZAPPart* part : parts) {
    part->SetMotion({0, 0}, {0, 0, 0}, 0.0f, 0.0f, -140.0f);
    part->SetLocalSpeed(5.0f, 70.0f);
  }
  // A long frame turns the spark by 35 degrees. One straight step of 17.5 units along the heading
  // it began with would end about 5 units off, so the arc within the frame has to be followed.
  for (int frame = 0; frame < 16; ++frame) {
    for (int i = 0; i < 25; ++i) parts[0]->Update(0.01f);
    parts[1]->Update(0.25f);
    EXPECT_NEAR(parts[1]->Position.x, parts[0]->Position.x, 0.01f) << frame;
    EXPECT_NEAR(parts[1]->Position.y, parts[0]->Position.y, 0.01f) << frame;
    EXPECT_NEAR(parts[1]->Angle, parts[0]->Angle, 0.01f) << frame;
  }
}

TEST_F(EffectsTest, FlowersGrowFadeAndOutliveThePowerUp) {
  auto* flowers = static_cast<ZAPFlowers*>(game->CreateParticle(ZAParticle::KindFlowers));
  flowers->Burst({0, 0});
  ASSERT_EQ(flowers->PartCount(), 3);
  const float startSize = flowers->Part(0)->Size;
  // Coarse frames do for the first 2 seconds; the 10 ms ones after them narrow the end down to
  // between 4 and 4.2 seconds.
  for (int i = 0; i < 20; ++i) Tick();  // 2 s
  EXPECT_NEAR(flowers->Part(0)->Size, startSize + 4.0f * 1.6f, 0.45f);
  EXPECT_NEAR(flowers->Part(0)->Alpha, 0.8f, 1e-3f);
  for (int i = 0; i < 200; ++i) Tick(10);  // 4 s
  EXPECT_EQ(game->ParticleCount(), 1);
  for (int i = 0; i < 20; ++i) Tick(10);  // 4.2 s: the last flower has faded, the system goes
  EXPECT_EQ(game->ParticleCount(), 0);
}

TEST_F(EffectsTest, QuadsCarryTheCentreFourTimes) {
  ZAParticle* system = game->CreateParticle(99);
  ZAPPart* p = system->AddPart({3, 4}, 6.0f, 90.0f);
  p->Color = {0.5f, 0.25f, 1.0f};
  p->SetAlpha(0.75f);
  system->AddPart({0, 0}, 1.0f, 0.0f);
  ZAPVertexBuffer buffer;
  system->FillBuffer(buffer);
  // Two particles of four vertices each. The corner's signs travel in TexCoords1, and the sine,
  // cosine and size in TexCoords2: an angle of 90 degrees gives 1 and 0, followed by the size of
  // 6.
  ASSERT_EQ(buffer.Count, 8);
  const TVector2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  const TVector2 texels[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(buffer.Positions[k].x, 3.0f);
    EXPECT_FLOAT_EQ(buffer.Positions[k].y, 4.0f);
    EXPECT_FLOAT_EQ(buffer.Colors[k].g, 0.25f);
    EXPECT_FLOAT_EQ(buffer.Colors[k].a, 0.75f);
    EXPECT_FLOAT_EQ(buffer.TexCoords0[k].x, texels[k].x);
    EXPECT_FLOAT_EQ(buffer.TexCoords0[k].y, texels[k].y);
    EXPECT_FLOAT_EQ(buffer.TexCoords1[k].x, corners[k].x);
    EXPECT_FLOAT_EQ(buffer.TexCoords1[k].y, corners[k].y);
    EXPECT_NEAR(buffer.TexCoords2[k].x, 1.0f, 1e-6f);
    EXPECT_NEAR(buffer.TexCoords2[k].y, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(buffer.TexCoords2[k].z, 6.0f);
  }
  EXPECT_FLOAT_EQ(buffer.Positions[4].x, 0.0f);
}

TEST_F(EffectsTest, SteadySparksReuseTheirParticles) {
  // A ball standing on the spot keeps about 400 sparks alive; once the first
  // ones have died, new sparks take the places of the dead ones.
  ini->BallSpeedUpIncrease = 0.0f;
  auto* ball = Make<ZAEBall>(ZAEntity::KindBall);
  ball->SetSpeed(0.0f);
  // These 2.4 seconds let the number of sparks level off. Through the 4.8 seconds after them
  // neither the object count nor the capacity may change, although sparks keep dying and being
  // born.
  for (int i = 0; i < 150; ++i) Tick(16);
  ASSERT_NE(ball->Sparks, nullptr);
  EXPECT_NEAR(ball->Sparks->PartCount(), 400, 8);
  const int64_t objects = ZOKObject::InstanceCount();
  const size_t capacity = ball->Sparks->Parts.capacity();
  for (int i = 0; i < 300; ++i) Tick(16);
  EXPECT_EQ(ZOKObject::InstanceCount(), objects);
  EXPECT_EQ(ball->Sparks->Parts.capacity(), capacity);
}

}  // namespace
