#include "app_entity_paddle.h"
#include "app_game_player.h"
#include "../input/input_support.h"
#include "game_fixture.h"

#include <cmath>
#include <memory>

namespace {

struct PaddleTest : GameFixture {
  ZAEPaddle* left = nullptr;
  ZAEPaddle* right = nullptr;
  void SetUp() override {
    GameFixture::SetUp();
    game->NewMatch();
    left = static_cast<ZAEPaddle*>(game->Entity(0));
    right = static_cast<ZAEPaddle*>(game->Entity(1));
  }
  // One step of a paddle with the commands the devices give now.
  void Steer(ZAEPaddle* paddle) {
    game->GatherCommands();
    paddle->Update();
  }
};

TEST_F(PaddleTest, MatchStartsWithComputerPaddlesJustOffCentre) {
  EXPECT_EQ(left->Side, 1);
  EXPECT_FLOAT_EQ(left->Position.x, -240.0f);
  EXPECT_FALSE(left->FlipX);
  EXPECT_EQ(right->Side, 2);
  EXPECT_FLOAT_EQ(right->Position.x, 240.0f);
  EXPECT_TRUE(right->FlipX);
  for (const ZAEPaddle* p : {left, right}) EXPECT_FLOAT_EQ(std::fabs(p->Position.y), 4.0f);
}

TEST_F(PaddleTest, ComputerSpeedFollowsTheDistanceToTheBall) {
  game->SetState(ZAGame::StatePlay);
  ZAEntity* ball = game->CreateEntity(ZAEntity::KindBall);
  struct Case {
    float distance;  // ball below the paddle
    float speed;     // units per second
  };
  for (const Case& c : {Case{10, 200}, Case{20, 400}, Case{100, 400}, Case{-10, -200}, Case{5, 0}, Case{-4, 0}}) {
    left->Position.y = 0.0f;
    ball->Position.y = c.distance;
    SetDelta(10);
    Steer(left);
    EXPECT_NEAR(left->Position.y, c.speed * 0.01f, 1e-4f) << c.distance;
    EXPECT_NEAR(left->Speed(), c.speed, 0.05f) << c.distance;
  }
  // No ball and no serve: the paddle stays where it is.
  ball->Remove();
  left->Position.y = 50.0f;
  Steer(left);
  EXPECT_FLOAT_EQ(left->Position.y, 50.0f);
}

TEST_F(PaddleTest, DuringAServeTheComputerCentresThePaddle) {
  left->Position.y = 120.0f;
  right->Position.y = -150.0f;
  Run(1.5f);
  EXPECT_EQ(game->State, ZAGame::StateServe);
  EXPECT_LE(std::fabs(left->Position.y), 5.0f);
  EXPECT_LE(std::fabs(right->Position.y), 5.0f);
}

TEST_F(PaddleTest, SlowMotionInertiaStopsAtTheTravelLimit) {
  game->SetState(ZAGame::StatePlay);
  ZAEntity* ball = game->CreateEntity(ZAEntity::KindBall);
  ball->Position.y = 185.0f;
  game->SlowMotionTime = 100.0f;
  float highest = 0.0f;
  bool reached = false;
  for (int i = 0; i < 300; ++i) {
    SetDelta(16);
    Steer(left);
    highest = std::max(highest, left->Position.y);
    if (!reached && left->Position.y >= 155.0f) {
      reached = true;
      EXPECT_FLOAT_EQ(left->InertiaSpeed, 0.0f) << i;  // the push past the limit is lost
    }
  }
  EXPECT_TRUE(reached);
  EXPECT_FLOAT_EQ(highest, 155.0f);

  // Speed builds up by v x multiplier x dt and is capped at the maximum.
  left->Position.y = 0.0f;
  left->InertiaSpeed = 0.0f;
  SetDelta(10);
  left->Move(400.0f);
  EXPECT_FLOAT_EQ(left->InertiaSpeed, 400.0f * 3.5f * 0.01f);
  EXPECT_FLOAT_EQ(left->Position.y, 0.0f);  // moves only through the next update
  for (int i = 0; i < 100; ++i) left->Move(400.0f);
  EXPECT_FLOAT_EQ(left->InertiaSpeed, 400.0f);

  // Outside slow motion what is left of the inertia waits.
  game->SlowMotionTime = 0.0f;
  ball->Remove();
  Steer(left);
  EXPECT_FLOAT_EQ(left->InertiaSpeed, 400.0f);
  EXPECT_FLOAT_EQ(left->Position.y, 0.0f);
}

TEST_F(PaddleTest, AnIdleHumanHandsOverAfterTheTimeOutAndScoresRestart) {
  ini->PlayerTimeOutDuration = 1.0f;
  game->SetState(ZAGame::StatePlay);
  game->PlayerOne->Join();
  game->PlayerOne->Score = 5;
  game->PlayerTwo->Score = 3;
  for (int i = 0; i < 4; ++i) {
    SetDelta(250);
    Steer(left);
  }
  EXPECT_FLOAT_EQ(left->IdleTime, 1.0f);
  EXPECT_TRUE(game->PlayerOne->IsHuman());  // exactly the time-out: still human
  SetDelta(250);
  Steer(left);
  EXPECT_TRUE(game->PlayerOne->IsComputer());
  EXPECT_EQ(game->PlayerOne->Score, 0);
  EXPECT_EQ(game->PlayerTwo->Score, 0);
}

TEST_F(PaddleTest, HumanKeysAndJoystick) {
  game->SetState(ZAGame::StatePlay);
  game->PlayerOne->Join();
  ini->Player1.Joypad = 2;  // only one joystick present: ignored
  TDIJoy* stick = Stick(0);
  stick->State.Y = 65535;
  struct Case {
    bool up, down;
    float speed;
  };
  for (const Case& c : {Case{true, false, -400}, Case{false, true, 400}, Case{true, true, 400}, Case{false, false, 0}}) {
    Hold("Up", "Player1", c.up);
    Hold("Down", "Player1", c.down);
    left->Position.y = 0.0f;
    SetDelta(10);
    Steer(left);
    EXPECT_NEAR(left->Position.y, c.speed * 0.01f, 1e-4f) << c.up << c.down;
  }
  // Joystick 1, pushed fully down, adds its speed; keys and stick together stay within the maximum.
  ini->Player1.Joypad = 1;
  left->Position.y = 0.0f;
  Steer(left);
  EXPECT_NEAR(left->Position.y, 4.0f, 0.1f);
  Hold("Down", "Player1", true);
  left->Position.y = 0.0f;
  Steer(left);
  EXPECT_NEAR(left->Position.y, 4.0f, 1e-4f);
  Hold("Down", "Player1", false);
  Hold("Up", "Player1", true);
  left->Position.y = 0.0f;
  Steer(left);
  EXPECT_NEAR(left->Position.y, 0.0f, 0.1f);
  EXPECT_FLOAT_EQ(left->IdleTime, 0.01f);
}

TEST_F(PaddleTest, AKeyOrTheStickOfAnIdleSideLetsAHumanJoin) {
  game->SetState(ZAGame::StatePlay);
  game->PlayerOne->Score = 5;
  game->PlayerTwo->Score = 3;
  left->IdleTime = 7.0f;
  Hold("Down", "Player1");
  SetDelta(10);
  Steer(left);
  EXPECT_TRUE(game->PlayerOne->IsHuman());
  EXPECT_EQ(game->PlayerOne->Score, 0);
  EXPECT_EQ(game->PlayerTwo->Score, 0);
  EXPECT_FLOAT_EQ(left->IdleTime, 0.0f);
  EXPECT_TRUE(game->PlayerTwo->IsComputer());  // the other side's keys are its own

  ini->Player2.Joypad = 1;
  TDIJoy* stick = Stick(0);
  Steer(right);
  EXPECT_TRUE(game->PlayerTwo->IsComputer());  // a centred stick does nothing
  stick->State.Y = 0;
  Steer(right);
  EXPECT_TRUE(game->PlayerTwo->IsHuman());
}

// A pad plugged in while the game runs lets its side join; pulled out, the
// side reads a stick at rest and goes back to the computer after the idle
// time-out, without an error.
TEST_F(PaddleTest, APulledOutPadHandsItsSideBackToTheComputer) {
  ini->PlayerTimeOutDuration = 1.0f;
  ini->Player2.Joypad = 1;
  app->Input->Initialize(nullptr, false, false, true);
  game->SetState(ZAGame::StatePlay);
  auto frame = [&] {
    SetDelta(250);
    app->Input->Update();
    Steer(right);
  };
  auto pad = std::make_unique<input_test::VirtualPad>("Pad");
  frame();
  EXPECT_TRUE(game->PlayerTwo->IsComputer());
  pad->Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  frame();
  EXPECT_TRUE(game->PlayerTwo->IsHuman());
  pad.reset();
  for (int i = 0; i < 4; ++i) frame();
  EXPECT_TRUE(game->PlayerTwo->IsHuman());  // exactly the time-out: still human
  frame();
  EXPECT_TRUE(game->PlayerTwo->IsComputer());
  EXPECT_TRUE(env.ErrorLines().empty());
}

TEST_F(PaddleTest, ConcavePaddlesAreDrawnFacingTheOtherWay) {
  left->Render();
  right->Render();
  EXPECT_FALSE(left->FlipX);
  EXPECT_TRUE(right->FlipX);
  game->ConcaveTime = 1.0f;
  left->Render();
  right->Render();
  EXPECT_TRUE(left->FlipX);
  EXPECT_FALSE(right->FlipX);
}

}  // namespace
