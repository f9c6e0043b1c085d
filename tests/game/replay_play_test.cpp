// A recorded match plays again step for step: the same rule state at every
// step whatever the frame length it is watched at, the same final score, and
// a move to any moment gives the states that playing through to it gives.

#include "allocation_watch.h"
#include "app_game_matchlistener.h"
#include "app_game_player.h"
#include "app_game_replay.h"
#include "app_game_replayplayer.h"
#include "game_fixture.h"
#include "sound_main.h"

#include <vector>

namespace {

// Keeps a recording of the match and the rule state's hash before every step.
struct Listener : ZAGMatchListener {
  ZAGame* Game = nullptr;
  ZAGReplay Replay;
  std::vector<uint64_t> Hashes;
  bool Keep = true;
  void MatchBegan(uint32_t seed) override { Replay.Header.Seed = seed; }
  void StepPlayed(const TAGCommand& one, const TAGCommand& two) override {
    if (Keep) Replay.Append(one, two);
    Hashes.push_back(Game->StateHash());
  }
  void MatchEnded() override {}
};

// Two humans whose keys and sticks follow a script of the step count.
struct ScriptedHumans : ZAGCommandSource {
  uint32_t Steps = 0;
  void Fill(int32_t side, TAGCommand& command) override {
    command = TAGCommand{};
    const uint32_t phase = (Steps / (side == 1 ? 61 : 97)) % 5;
    command.Up = phase == 1;
    command.Down = phase == 3;
    if (side == 2 && phase == 4) command.AxisY = 0.37f;
    if (side == 1 && Steps == 3000) command.Pause = true;  // a pause and its end are rules too
    if (side == 1 && Steps == 3400) command.Pause = true;
    if (side == 2) ++Steps;
  }
};

struct ReplayPlayTest : GameFixture {
  Listener listener;
  void SetUp() override {
    GameFixture::SetUp();
    listener = Listener{};
    listener.Game = game;
    game->SetMatchListener(&listener);
    ini->PowerUpTimer = 2.0f;
    ini->BallSpeedUpIncrease = 60.0f;
  }
  void TearDown() override {
    game->SetMatchListener(nullptr);
    GameFixture::TearDown();
  }
  // Records a match of the given seconds, played in 10 ms frames.
  void Record(uint32_t seed, int32_t seconds) {
    listener.Replay.Header.Settings = ini->RuleSettings();
    game->NewMatch(seed);
    for (int32_t i = 0; i < seconds * 100; ++i) Frame(10);
    listener.Replay.Header.Score = {game->PlayerOne->Score, game->PlayerTwo->Score};
  }
  // Watches the recording to its end in frames of the given length.
  std::vector<uint64_t> Watch(ZAGReplayPlayer& player, int64_t frameMs) {
    listener.Keep = false;
    listener.Hashes.clear();
    frameMs_ = frameMs;
    while (!player.Finished()) {
      frameMs = frameMs_;
      this->frameMs = frameMs;
      Engine->Timer->Update();
      player.Frame();
    }
    return listener.Hashes;
  }
  int64_t frameMs_ = 16;
};

TEST_F(ReplayPlayTest, AMatchPlaysAgainStepForStepAtAnyFrameLength) {
  ScriptedHumans humans;
  for (const bool scripted : {false, true}) {
    SCOPED_TRACE(scripted ? "two scripted humans" : "two computers");
    TearDown();
    SetUp();
    if (scripted) {
      game->SetCommandSource(1, &humans);
      game->SetCommandSource(2, &humans);
    }
    Record(scripted ? 31 : 2, 40);
    game->SetCommandSource(1, nullptr);
    game->SetCommandSource(2, nullptr);
    const std::vector<uint64_t> recorded = listener.Hashes;
    const ZAGReplay replay = listener.Replay;
    ASSERT_EQ(recorded.size(), replay.StepCount());
    if (scripted) {
      EXPECT_TRUE(game->PlayerOne->IsHuman() && game->PlayerTwo->IsHuman());
    } else {
      EXPECT_GT(replay.Header.Score[0] + replay.Header.Score[1], 0);
    }

    ZAGReplayPlayer player(game);
    std::string error;
    ASSERT_TRUE(player.Start(replay, error)) << error;
    EXPECT_TRUE(player.PlaysToItsScore());
    EXPECT_EQ(game->StateHash(), recorded[0]);
    const std::vector<uint64_t> watched = Watch(player, 300);
    ASSERT_EQ(watched.size(), recorded.size());
    for (size_t i = 0; i < watched.size(); ++i) ASSERT_EQ(watched[i], recorded[i]) << "step " << i;
    EXPECT_EQ(game->PlayerOne->Score, replay.Header.Score[0]);
    EXPECT_EQ(game->PlayerTwo->Score, replay.Header.Score[1]);
    player.Stop();
  }
}

TEST_F(ReplayPlayTest, AMoveLandsWhereWatchingThroughToItLands) {
  Record(4, 30);
  const std::vector<uint64_t> recorded = listener.Hashes;
  const ZAGReplay replay = listener.Replay;
  ZAGReplayPlayer player(game);
  std::string error;
  ASSERT_TRUE(player.Start(replay, error)) << error;
  listener.Keep = false;
  // Forward and back, onto checkpoints and between them, to the start and past the end.
  for (const uint32_t step : {3000u, 1280u, 7001u, 0u, 2559u, 5000u, replay.StepCount() - 10, replay.StepCount() + 5}) {
    SCOPED_TRACE(step);
    player.Seek(step);
    const uint32_t at = std::min(step, replay.StepCount());
    EXPECT_EQ(player.Step(), at);
    listener.Hashes.clear();
    for (int i = 0; i < 10; ++i) {
      Engine->Timer->Update();
      player.Frame();
    }
    ASSERT_FALSE(listener.Hashes.empty() && at < replay.StepCount());
    for (size_t i = 0; i < listener.Hashes.size(); ++i) ASSERT_EQ(listener.Hashes[i], recorded[at + i]) << i;
  }
  player.Stop();
}

// A recording in which a player opened the help page in the middle of the
// match (and closed it again on this machine's keys) plays on as the match
// did when the page was closed.
TEST_F(ReplayPlayTest, AHelpPageOpenedInTheMatchIsPlayedAsItsReturn) {
  struct HelpAtOneStep : ZAGCommandSource {
    uint32_t Steps = 0;
    void Fill(int32_t side, TAGCommand& command) override {
      command = TAGCommand{};
      if (side == 1 && (Steps == 1500 || Steps == 4100)) command.Help = true;
      if (side == 2) ++Steps;
    }
  } script;
  game->SetCommandSource(1, &script);
  game->SetCommandSource(2, &script);
  listener.Replay.Header.Settings = ini->RuleSettings();
  game->NewMatch(8);
  int helps = 0;
  for (int i = 0; i < 3000; ++i) {
    Frame(10);
    if (game->State == ZAGame::StateHelp) {
      ++helps;
      Run(0.3f);
      Tap("Accept");
      ASSERT_TRUE(game->InMatch());
    }
  }
  EXPECT_EQ(helps, 2);
  listener.Replay.Header.Score = {game->PlayerOne->Score, game->PlayerTwo->Score};
  game->SetCommandSource(1, nullptr);
  game->SetCommandSource(2, nullptr);
  const std::vector<uint64_t> recorded = listener.Hashes;
  const ZAGReplay replay = listener.Replay;
  ZAGReplayPlayer player(game);
  std::string error;
  ASSERT_TRUE(player.Start(replay, error)) << error;
  const std::vector<uint64_t> watched = Watch(player, 16);
  ASSERT_EQ(watched.size(), recorded.size());
  for (size_t i = 0; i < watched.size(); ++i) ASSERT_EQ(watched[i], recorded[i]) << "step " << i;
  // A move across the page's step lands where watching through lands.
  player.Seek(1400);
  listener.Hashes.clear();
  for (int i = 0; i < 20; ++i) {
    Engine->Timer->Update();
    player.Frame();
  }
  for (size_t i = 0; i < listener.Hashes.size(); ++i) ASSERT_EQ(listener.Hashes[i], recorded[1400 + i]) << i;
  player.Stop();
}

// Watching allocates nothing frame by frame once under way, the line of
// where the recording stands included.
TEST_F(ReplayPlayTest, WatchingAllocatesNothingFrameByFrame) {
  if (!AllocationWatch::Available()) GTEST_SKIP() << "needs AddressSanitizer's allocation hooks";
  app->Sound->AutoLoad = false;  // no sound files here: each would be looked for at its first play
  Record(9, 30);
  ZAGReplayPlayer player(game);
  std::string error;
  ASSERT_TRUE(player.Start(listener.Replay, error)) << error;
  game->SetMatchListener(nullptr);
  std::string shown;
  auto frame = [&] {
    Engine->Timer->Update();
    player.Frame();
    shown = player.StatusLine();
  };
  for (int i = 0; i < 60 * 10; ++i) frame();
  AllocationWatch watch;
  for (int i = 0; i < 60 * 5; ++i) frame();
  EXPECT_EQ(watch.Largest(), 0u);
  player.Stop();
}

// P or a pad's Start pauses the watching, once a press: no step goes by
// until it is pressed again.
TEST_F(ReplayPlayTest, APadsStartPausesTheWatching) {
  Record(6, 5);
  ZAGReplayPlayer player(game);
  std::string error;
  ASSERT_TRUE(player.Start(listener.Replay, error)) << error;
  ini->Player1.Joypad = 1;
  TDIJoy* pad = Stick(0);
  auto frame = [&](bool start) {
    pad->State.Buttons[6] = start ? 0x80 : 0;
    Engine->Timer->Update();
    player.Frame();
  };
  frame(false);
  frame(true);
  frame(true);  // held: still the one press
  EXPECT_TRUE(player.Paused);
  frame(false);
  frame(false);
  const uint32_t paused = player.Step();
  frame(false);
  EXPECT_EQ(player.Step(), paused);
  frame(true);
  EXPECT_FALSE(player.Paused);
  frame(false);
  EXPECT_GT(player.Step(), paused);
  player.Stop();
}

}  // namespace
