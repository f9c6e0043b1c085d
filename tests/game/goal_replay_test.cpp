// A goal shown again: the last 3 seconds before it played at half speed, the
// match put back exactly where it stood after the goal, nothing of it heard
// by the recorder, and any key skips it.

#include "app_game_goalreplay.h"
#include "app_game_player.h"
#include "game_fixture.h"

namespace {

struct CountingListener : ZAGMatchListener {
  int32_t Steps = 0;
  int32_t Goals = 0;
  void MatchBegan(uint32_t) override {}
  void StepPlayed(const TAGCommand&, const TAGCommand&) override { ++Steps; }
  void MatchEnded() override {}
  void GoalScored() override { ++Goals; }
};

struct GoalReplayTest : GameFixture {
  CountingListener recorder;
  ZAGGoalReplay* goalReplay = nullptr;
  void SetUp() override {
    GameFixture::SetUp();
    goalReplay = new ZAGGoalReplay(game);
    goalReplay->Next = &recorder;
    goalReplay->Enabled = true;
    game->SetMatchListener(goalReplay);
    ini->BallSpeedUpIncrease = 200.0f;  // goals soon
    game->NewMatch(3);
  }
  void TearDown() override {
    game->SetMatchListener(nullptr);
    delete goalReplay;
    GameFixture::TearDown();
  }
  int32_t Goals() const { return game->PlayerOne->Score + game->PlayerTwo->Score; }
  // Plays until a goal waits to be shown.
  void PlayToAGoal() {
    for (int i = 0; i < 60 * 120 && !goalReplay->Waiting(); ++i) Frame(16);
    ASSERT_TRUE(goalReplay->Waiting());
  }
};

TEST_F(GoalReplayTest, TheLastSecondsBeforeAGoalAreShownAgainAndTheMatchGoesOnWhereItStood) {
  PlayToAGoal();
  const uint64_t after = game->StateHash();
  const int32_t goals = Goals();
  const int32_t heard = recorder.Steps;
  goalReplay->Begin();
  ASSERT_TRUE(goalReplay->Active());
  EXPECT_EQ(Goals(), goals - 1);  // before the goal
  int32_t frames = 0;
  while (goalReplay->Active()) {
    Engine->Timer->Update();
    goalReplay->Frame();
    ++frames;
    ASSERT_LT(frames, 2000);
  }
  // 3 seconds at half speed in 16 ms frames, give or take the half second between kept states.
  EXPECT_GE(frames, 370);
  EXPECT_LE(frames, 450);
  EXPECT_EQ(game->StateHash(), after);
  EXPECT_EQ(recorder.Steps, heard);
  EXPECT_EQ(recorder.Goals, goals);
  EXPECT_FALSE(goalReplay->Waiting());
  // The match goes on and is heard again.
  Frame(16);
  EXPECT_GT(recorder.Steps, heard);
}

TEST_F(GoalReplayTest, AnyKeySkipsIt) {
  PlayToAGoal();
  const uint64_t after = game->StateHash();
  goalReplay->Begin();
  for (int i = 0; i < 20; ++i) {
    Engine->Timer->Update();
    goalReplay->Frame();
  }
  ASSERT_TRUE(goalReplay->Active());
  TInputAction& accept = Action("Accept", "Menu");
  accept.Down = true;
  accept.WasDown = false;
  goalReplay->Frame();
  accept.Down = false;
  EXPECT_FALSE(goalReplay->Active());
  EXPECT_EQ(game->StateHash(), after);
}

}  // namespace
