// The rules' state saved and loaded again plays on exactly as it would have,
// at every moment of a match, and steady play, saving and loading allocate
// nothing.

#include "allocation_watch.h"
#include "app_game_player.h"
#include "app_game_rulesstate.h"
#include "game_fixture.h"
#include "sound_main.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct RulesStateTest : GameFixture {
  // A quick match: power-ups every two seconds, a ball that soon outruns the
  // computer, so that crystals, power-ups, trails and goals all come and go.
  void StartQuickMatch(uint32_t seed) {
    ini->PowerUpTimer = 2.0f;
    ini->BallSpeedUpIncrease = 60.0f;
    game->NewMatch(seed);
    // Steps without frames around them run at the step's length.
    Engine->Timer->Delta = ZAGStepClock::StepSeconds;
  }
  std::vector<uint64_t> Hashes(int32_t steps) {
    std::vector<uint64_t> hashes;
    for (int32_t i = 0; i < steps; ++i) {
      game->Step();
      hashes.push_back(game->StateHash());
    }
    return hashes;
  }
};

TEST_F(RulesStateTest, ALoadedStatePlaysOnAsTheSavedOneDid) {
  StartQuickMatch(2);
  TAGRulesState saved;
  int32_t sawKinds = 0;
  size_t largest = 0;
  for (int32_t round = 0; round < 10; ++round) {
    // Somewhere new in the match each round: 1 to 9 seconds further on.
    for (int32_t i = 0; i < 256 * (1 + round % 9); ++i) game->Step();
    for (int32_t i = 0; i < game->EntityCount(); ++i) sawKinds |= 1 << game->Entity(i)->Kind;
    game->SaveState(saved);
    largest = std::max(largest, saved.Bytes.size());
    const uint64_t savedHash = saved.Hash();
    const int32_t scores[2] = {game->PlayerOne->Score, game->PlayerTwo->Score};
    const std::vector<uint64_t> straight = Hashes(300);

    ASSERT_TRUE(game->LoadState(saved));
    EXPECT_EQ(game->StateHash(), savedHash);
    EXPECT_EQ(game->PlayerOne->Score, scores[0]);
    EXPECT_EQ(game->PlayerTwo->Score, scores[1]);
    const std::vector<uint64_t> again = Hashes(300);
    ASSERT_EQ(again, straight) << "round " << round;
  }
  // Paddles, balls, warps, crystals and power-ups were all saved at some point.
  for (int32_t kind : {ZAEntity::KindPaddle, ZAEntity::KindBall, ZAEntity::KindWarp, ZAEntity::KindCrystal,
                       ZAEntity::KindPowerUp}) {
    EXPECT_NE(sawKinds & (1 << kind), 0) << "kind " << kind;
  }
  EXPECT_LT(largest, 8u * 1024u);
  std::printf("largest state saved: %zu bytes\n", largest);
}

TEST_F(RulesStateTest, BytesOfNoSavedStateAreRefused) {
  StartQuickMatch(5);
  for (int32_t i = 0; i < 256 * 4; ++i) game->Step();
  TAGRulesState saved;
  game->SaveState(saved);
  for (size_t cut : {size_t{0}, size_t{3}, saved.Bytes.size() / 2, saved.Bytes.size() - 1}) {
    TAGRulesState broken = saved;
    broken.Bytes.resize(cut);
    EXPECT_FALSE(game->LoadState(broken)) << cut;
    EXPECT_EQ(game->EntityCount(), 0);
  }
  TAGRulesState longer = saved;
  longer.Bytes.push_back(0);
  EXPECT_FALSE(game->LoadState(longer));
  EXPECT_TRUE(game->LoadState(saved));
}

TEST_F(RulesStateTest, SteadyPlaySavingAndLoadingAllocateNothing) {
  if (!AllocationWatch::Available()) GTEST_SKIP() << "needs AddressSanitizer's allocation hooks";
  // The test's folder has no sound files; each is looked for once, at its
  // first play, which a short warm-up may not reach.
  app->Sound->AutoLoad = false;
  StartQuickMatch(9);
  TAGRulesState state;
  // Warm up: every list, pool size class and buffer has met its largest need.
  for (int32_t frame = 0; frame < 60 * 20; ++frame) {
    Frame(16);
    if (frame % 4 == 0) {
      game->SaveState(state);
      game->LoadState(state);
    }
  }
  AllocationWatch watch;
  for (int32_t frame = 0; frame < 60 * 2; ++frame) {
    Frame(16);
    game->SaveState(state);
    game->LoadState(state);
  }
  EXPECT_EQ(watch.Largest(), 0u);
}

}  // namespace
