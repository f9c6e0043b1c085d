#include "../sound/sound_support.h"
#include "game_fixture.h"
#include "sound_main.h"

#include <filesystem>

namespace {

struct MusicTest : GameFixture {
  void SetUp() override {
    sound_test::ConfigureOpenAL("[general]\ndrivers = null\n");
    GameFixture::SetUp();
    std::filesystem::create_directories(env.Folder() + "sounds");
    app->Sound->Initialize(nullptr, false, false, true, 44100, 1.0f, 32);
    ini->BackgroundMusic = true;
  }
};

// The music loops after its real playing time, whatever its sample format:
// a 16-bit file holds two bytes per sample and channel.
TEST_F(MusicTest, RestartsAfterItsPlayingTime) {
  sound_test::WriteSine(env.HostFile("sounds/hydrotopos.wav"), 8000, 440.0f, 1.5f, 0.3f);
  Frame(250);
  EXPECT_NEAR(game->MusicLength, 1.5f, 1e-3f);
  EXPECT_FLOAT_EQ(game->MusicTime, 0.0f);
  Run(1.5f, 250);  // 1.5 s: not past it yet
  EXPECT_FLOAT_EQ(game->MusicTime, 1.5f);
  Frame(250);
  EXPECT_FLOAT_EQ(game->MusicTime, 0.0f);
}

TEST_F(MusicTest, AMissingFileIsNotTriedAgain) {
  Frame(250);
  EXPECT_GT(game->MusicLength, 1e30f);
  Run(10.0f, 250);
  EXPECT_NEAR(game->MusicTime, 10.0f, 1e-3f);
}

}  // namespace
