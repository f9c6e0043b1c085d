#include "app_entity_ball.h"
#include "app_entity_crystal.h"
#include "app_entity_effects.h"
#include "app_entity_paddle.h"
#include "app_entity_powerup.h"
#include "app_game_player.h"
#include "app_particle_effects.h"
#include "game_fixture.h"

#include <cmath>

namespace {

struct BallTest : GameFixture {
  ZAEPaddle* left = nullptr;
  ZAEPaddle* right = nullptr;
  ZAEBall* ball = nullptr;
  void SetUp() override {
    GameFixture::SetUp();
    game->NewMatch();
    game->SetState(ZAGame::StatePlay);
    left = static_cast<ZAEPaddle*>(game->Entity(0));
    right = static_cast<ZAEPaddle*>(game->Entity(1));
    left->Position.y = 0.0f;
    right->Position.y = 0.0f;
    ball = Make<ZAEBall>(ZAEntity::KindBall);
    ball->SetSpeed(ini->BallStartSpeed);
  }
  // Moves the ball alone by one frame of the given length.
  void Step(int64_t ms = 10) {
    SetDelta(ms);
    ball->Update();
  }
  int32_t Count(int32_t kind) const { return CountKind(kind); }
};

TEST_F(BallTest, ReflectAndSteepnessLimitTable) {
  struct Case {
    float heading, normal, least, expected;
  };
  const Case cases[] = {
      {135, 0, 0, 45},     // up and right off the top wall
      {45, 180, 0, 135},   // down and right off the bottom wall
      {270, 90, 30, 90},   // straight into the left paddle's centre
      {90, 270, 30, 270},  // straight into the right paddle's centre
      {260, 90, 30, 100},  // turned by the normal's tilt ...
      {190, 0, 20, 340},   // ... and steep bounces kept 20 degrees off vertical
      {10, 180, 20, 160},
      {200, 90, 30, 150},  // above 180 - L after the bounce
      {300, 90, 0, 60},
  };
  for (const Case& c : cases) {
    ball->Heading = c.heading;
    ball->Reflect(c.normal);
    ball->LimitSteepness(c.least);
    EXPECT_NEAR(ball->Heading, c.expected, 1e-3f) << c.heading << " off " << c.normal << " L " << c.least;
  }
  struct Limit {
    float heading, least, expected;
  };
  for (const Limit& l : {Limit{10, 20, 20}, Limit{175, 20, 160}, Limit{180, 20, 160}, Limit{185, 20, 200},
                         Limit{350, 20, 340}, Limit{-10, 0, 350}, Limit{90, 20, 90}, Limit{370, -5, 10}}) {
    ball->Heading = l.heading;
    ball->LimitSteepness(l.least);
    EXPECT_NEAR(ball->Heading, l.expected, 1e-3f) << l.heading << " L " << l.least;
  }
}

TEST_F(BallTest, SpeedsUpOncePerSecondAndSpinDecays) {
  ini->BallMaximumAngularSpeed = 500.0f;
  ball->SetSpin(900.0f);
  EXPECT_FLOAT_EQ(ball->Spin, 500.0f);
  ball->SetSpin(-15.0f);
  ball->Position = {0, 0};
  ball->Heading = 0.0f;
  for (int i = 0; i < 20; ++i) {
    ball->Position = {0, 0};  // keep it on the board
    Step(500);
  }
  EXPECT_FLOAT_EQ(ball->Speed, 650.0f);  // 400 + 10 x 25
  EXPECT_FLOAT_EQ(ball->Spin, 0.0f);     // 10 per second brings -15 to 0 and holds it there
}

TEST_F(BallTest, WallBounceLeavesTheBallOnTheWallWithAFlash) {
  ball->Position = {0.0f, -184.0f};
  ball->Heading = 135.0f;
  Step();
  EXPECT_NEAR(ball->Heading, 45.0f, 1e-3f);
  EXPECT_GE(ball->Position.y, -185.0f);
  EXPECT_EQ(Count(ZAEntity::KindImpact), 1);
  const ZAEImpact* impact = nullptr;
  for (int32_t i = 0; i < game->EntityCount(); ++i) {
    if (game->Entity(i)->Kind == ZAEntity::KindImpact) impact = static_cast<ZAEImpact*>(game->Entity(i));
  }
  ASSERT_NE(impact, nullptr);
  EXPECT_EQ(impact->ImpactKind, ZAEImpact::KindWall);
  EXPECT_FLOAT_EQ(impact->Angle, 0.0f);
  EXPECT_FLOAT_EQ(impact->Position.y, -185.0f);
}

TEST_F(BallTest, PaddleHitsAtTheCentreTheEndAndFromBehind) {
  // Straight into the centre of the resting left paddle.
  ball->Position = {-232.0f, 0.0f};
  ball->Heading = 270.0f;
  Step();
  EXPECT_NEAR(ball->Heading, 90.0f, 1e-3f);
  EXPECT_FLOAT_EQ(ball->Spin, 0.0f);
  EXPECT_EQ(ball->LastPaddle, 1);
  EXPECT_GT(ball->Position.x, -234.0f);  // placed at -234, then moved on

  // Away from the centre it leaves turned towards that end; concave turns it inwards.
  struct Case {
    float offset;
    float concave;
    float heading;
  };
  for (const Case& c : {Case{20, 0, 74}, Case{-20, 0, 106}, Case{20, 1, 106}, Case{34.9f, 0, 90 - 0.8f * 34.9f}}) {
    game->ConcaveTime = c.concave;
    ball->Position = {-233.0f, c.offset};
    ball->Heading = 270.0f;
    ball->Spin = 0.0f;
    SetDelta(10);
    ball->Update();
    EXPECT_NEAR(ball->Heading, c.heading, 0.01f) << c.offset << " concave " << c.concave;
  }
  game->ConcaveTime = 0.0f;

  // 35 units off the centre or more: missed.
  ball->Position = {-233.0f, 35.0f};
  ball->Heading = 270.0f;
  Step();
  EXPECT_NEAR(ball->Heading, 270.0f, 1e-3f);

  // A ball already behind the edge is not hit when it moves back across it.
  ball->Position = {-238.0f, 0.0f};
  ball->Heading = 90.0f;
  Step();
  EXPECT_GT(ball->Position.x, -235.0f);
  EXPECT_NEAR(ball->Heading, 90.0f, 1e-3f);
}

// Huge angles (an off-centre hit with an enormous deviation, an enormous
// spin) end their frame with a heading in 0 ... 360 instead of freezing.
TEST_F(BallTest, HugeDeviationAndSpinEndTheFrame) {
  for (const float huge : {1e30f, -1e30f, 3e38f}) {
    SCOPED_TRACE(huge);
    ini->HitZoneAngleDeviation = huge;
    ini->BallMaximumAngularSpeed = std::fabs(huge);
    ball->Position = {-233.0f, 20.0f};
    ball->Heading = 270.0f;
    ball->Spin = 0.0f;
    ball->LastPaddle = 0;
    Step();
    EXPECT_EQ(ball->LastPaddle, 1);
    EXPECT_GE(ball->Heading, 0.0f);
    EXPECT_LT(ball->Heading, 360.0f);
    // A spinning ball hitting the paddle: the frame ends too.
    ball->Position = {-233.0f, 20.0f};
    ball->Heading = 270.0f;
    ball->Spin = huge;
    Step();
  }
}

TEST_F(BallTest, AMovingPaddleGivesSpinItsWay) {
  ini->BallSteepestAngleHitPaddle = 0.0f;
  right->PreviousY = -2.0f;  // moved 2 units down over the last 10 ms: 200 units a second
  right->Position.y = 0.0f;
  ball->Position = {233.0f, 0.0f};
  ball->Heading = 90.0f;
  Step();
  EXPECT_EQ(ball->LastPaddle, 2);
  // Spin sign -1 for the right paddle.
  EXPECT_NEAR(ball->Spin, -0.18f * 200.0f, 0.05f);
}

TEST_F(BallTest, GoalsOnEachSideAndOwnGoals) {
  struct Case {
    float x, heading;
    int32_t lastPaddle;
    int32_t scorer;
    float serveAngle;
  };
  const Case cases[] = {
      {-269, 270, 2, 2, 270}, {-269, 270, 1, 2, 270}, {-269, 270, -1, 2, 270},
      {269, 90, 1, 1, 90},    {269, 90, -1, 1, 90},
  };
  ball->Remove();
  for (const Case& c : cases) {
    game->SetState(ZAGame::StatePlay);
    game->PlayerOne->Score = 0;
    game->PlayerTwo->Score = 0;
    ball = Make<ZAEBall>(ZAEntity::KindBall);
    ball->SetSpeed(400.0f);
    ball->Position = {c.x, 100.0f};
    ball->Heading = c.heading;
    ball->LastPaddle = c.lastPaddle;
    const int32_t before = game->ParticleCount();
    Step();
    EXPECT_EQ(Count(ZAEntity::KindBall), 0);
    EXPECT_EQ(game->GetPlayer(c.scorer)->Score, 1);
    EXPECT_EQ(game->GetPlayer(3 - c.scorer)->Score, 0);
    EXPECT_EQ(game->State, ZAGame::StateServe);
    EXPECT_FLOAT_EQ(game->ServeAngle, c.serveAngle);
    // The sparks leave with the ball, the trail stays to fade.
    EXPECT_EQ(game->ParticleCount(), before);
    EXPECT_GE(Count(ZAEntity::KindTrail), 1);
  }
}

TEST_F(BallTest, CrystalsAreHitOnlyWhenBigEnough) {
  auto* crystal = Make<ZAECrystal>(ZAEntity::KindCrystal);
  crystal->StartGrowth(0.0f, 15.0f, 5.0f);
  crystal->Position = {0.0f, 0.0f};
  ball->Position = {-6.0f, 0.0f};
  ball->Heading = 90.0f;
  Step();  // size 5: passed through
  EXPECT_EQ(Count(ZAEntity::KindCrystal), 1);
  EXPECT_NEAR(ball->Heading, 90.0f, 1e-3f);

  crystal->Size = 10.0f;
  ball->Position = {-12.0f, 0.0f};
  ball->Heading = 90.0f;
  const int32_t systems = game->ParticleCount();
  Step();
  EXPECT_EQ(Count(ZAEntity::KindCrystal), 0);
  EXPECT_NEAR(ball->Heading, 270.0f, 1e-3f);  // straight back the way it came
  EXPECT_EQ(game->ParticleCount(), systems + 5);
}

TEST_F(BallTest, OfTwoOverlappingPowerUpsTheLaterOneIsTaken) {
  auto* first = Make<ZAEPowerUp>(ZAEntity::KindPowerUp);
  auto* second = Make<ZAEPowerUp>(ZAEntity::KindPowerUp);
  first->SetType(ZAEPowerUp::TypeMosaic);
  second->SetType(ZAEPowerUp::TypeConcave);
  // Both overlap the ball after its first sub-step; the first one no longer
  // after the second sub-step, as the ball moves away from it.
  first->Position = {0.0f, -24.975f};
  second->Position = {0.0f, 0.0f};
  ball->Position = {0.0f, 0.0f};
  ball->Heading = 0.0f;
  SetDelta(1);
  ball->Update();
  ASSERT_EQ(Count(ZAEntity::KindPowerUp), 1);
  EXPECT_EQ(game->Entities->IndexOf(first) >= 0, true);
  EXPECT_EQ(game->ConcaveTime, 10.0f);
  EXPECT_LE(game->MosaicTime, 0.0f);
}

TEST_F(BallTest, AWallBounceGrowsTheCrystalOnlyInsideTheBoard) {
  game->CrystalsToGrow = 1;
  ball->Position = {-215.0f, -184.0f};  // outside x -210 .. 210
  ball->Heading = 170.0f;
  Step();
  EXPECT_EQ(Count(ZAEntity::KindCrystal), 0);
  EXPECT_EQ(game->CrystalsToGrow, 1);
  ball->Position = {50.0f, 184.0f};
  ball->Heading = 10.0f;
  Step();
  ASSERT_EQ(Count(ZAEntity::KindCrystal), 1);
  EXPECT_EQ(game->CrystalsToGrow, 0);
  const ZAECrystal* crystal = nullptr;
  for (int32_t i = 0; i < game->EntityCount(); ++i) {
    if (game->Entity(i)->Kind == ZAEntity::KindCrystal) crystal = static_cast<ZAECrystal*>(game->Entity(i));
  }
  ASSERT_NE(crystal, nullptr);
  EXPECT_FLOAT_EQ(crystal->Size, 4.0f);
  EXPECT_FLOAT_EQ(crystal->TargetSize, 15.0f);
  EXPECT_FLOAT_EQ(crystal->GrowthSpeed, 5.0f);
}

TEST_F(BallTest, SparksComeFiftyTimesASecondAndFlowersTakeOver) {
  ball->Position = {0, 0};
  ball->Heading = 0.0f;
  ball->SetSpeed(0.0f);
  Step(110);
  ASSERT_NE(ball->Sparks, nullptr);
  EXPECT_EQ(ball->Sparks->PartCount(), 5 * 4);  // 0.11 s: 5 bursts of 4, 0.01 s left over
  game->FlowersTime = 7.0f;
  Step(100);
  ASSERT_NE(ball->Flowers, nullptr);
  EXPECT_EQ(ball->Flowers->PartCount(), 3 + 5 * 3);  // one burst at once, then 5
  game->FlowersTime = 0.0f;
  Step(10);
  EXPECT_EQ(ball->Flowers, nullptr);
}

}  // namespace
