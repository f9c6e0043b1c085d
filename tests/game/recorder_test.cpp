// Every match played is kept in the replay folder when it ends, as many as
// KeepReplays says, whatever the players are called.

#include "app_game_recorder.h"
#include "app_game_replayfolder.h"
#include "game_fixture.h"

#include <gmock/gmock.h>

#include <string>

namespace {

struct RecorderTest : GameFixture {
  ZAGRecorder* recorder = nullptr;
  void SetUp() override {
    GameFixture::SetUp();
    recorder = new ZAGRecorder(game);
    game->SetMatchListener(recorder);
  }
  void TearDown() override {
    game->SetMatchListener(nullptr);
    delete recorder;
    GameFixture::TearDown();
  }
  void PlayAMatch() {
    game->NewMatch(5);
    for (int i = 0; i < 50; ++i) Frame(16);
    game->EndMatch();
  }
};

TEST_F(RecorderTest, EveryMatchIsKeptUpToKeepReplaysWhateverThePlayersAreCalled) {
  ini->Player1.CPUName = std::string(2000, 'N');  // longer than a recording keeps
  ini->KeepReplays = 2;
  for (int i = 0; i < 3; ++i) PlayAMatch();
  const auto listed = ZAGReplayFolder(ZAGReplayFolder::DefaultFolder()).List();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].Header.Names[0].substr(0, 3), "NNN");
  EXPECT_NEAR(listed[0].StepCount, 50 * 16 * 256 / 1000, 2);  // 50 frames of 16 ms
  EXPECT_TRUE(env.ErrorLines().empty());
  EXPECT_THAT(env.LogLines(), testing::Contains(testing::StartsWith("Replay: saved \"")));

  ini->KeepReplays = 0;  // records none, and leaves the folder as it is
  PlayAMatch();
  EXPECT_EQ(ZAGReplayFolder(ZAGReplayFolder::DefaultFolder()).List().size(), 2u);
}

}  // namespace
