#include "../sound/sound_support.h"
#include "game_fixture.h"
#include "sound_main.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

namespace {

constexpr float MusicSeconds = 0.3f;

// The game with its sound system mixing into a wave file. Each test frame
// lasts as long in real time as the game is told, so the device plays while
// the game runs at that frame rate.
struct MusicTest : GameFixture, testing::WithParamInterface<int64_t> {
  void SetUp() override {
    sound_test::WaveOutput();
    GameFixture::SetUp();
    std::filesystem::create_directories(env.Folder() + "sounds");
    app->Sound->Initialize(nullptr, false, false, true, 44100, 1.0f, 32);
    ini->BackgroundMusic = true;
  }
  void PlayFor(float seconds, int64_t ms) {
    const auto frames = static_cast<int64_t>(seconds * 1000.0f) / ms;
    for (int64_t i = 0; i < frames; ++i) {
      Frame(ms);
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    app->Sound->Device.Free();  // closes the wave file
  }
};

// The longest run of silence between the first and the last sound heard, in
// seconds, and how long sound was heard.
struct TGaps {
  float Heard = 0;
  float LongestSilence = 0;
};
TGaps Gaps(const sound_test::TAudio& audio) {
  TGaps gaps;
  const std::vector<float>& v = audio.Left;
  size_t first = v.size();
  size_t last = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    if (std::fabs(v[i]) > 0.01f) {
      first = std::min(first, i);
      last = i;
    }
  }
  if (first >= last || audio.SampleRate <= 0) return gaps;
  size_t run = 0;
  size_t longest = 0;
  for (size_t i = first; i <= last; ++i) {
    run = std::fabs(v[i]) < 0.001f ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  gaps.Heard = static_cast<float>(last - first) / static_cast<float>(audio.SampleRate);
  gaps.LongestSilence = static_cast<float>(longest) / static_cast<float>(audio.SampleRate);
  return gaps;
}

// Whatever the frame time, the music joins itself at its loop point: the
// sound device loops it, the game's clock does not restart it.
TEST_P(MusicTest, LoopsWithoutAGapAtAnyFrameRate) {
  // 132 whole periods: the file itself joins seamlessly.
  sound_test::WriteSine(env.HostFile("sounds/hydrotopos.wav"), 44100, 440.0f, MusicSeconds, 0.3f);
  PlayFor(1.0f, GetParam());
  EXPECT_NE(game->MusicChannel, 0u);
  const TGaps gaps = Gaps(sound_test::ReadAudio(sound_test::WaveOutput()));
  EXPECT_GT(gaps.Heard, 2.5f * MusicSeconds);  // the loop point passed at least twice
  EXPECT_LE(gaps.LongestSilence, 0.005f);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, MusicTest, testing::Values(10, 250),
                         [](const testing::TestParamInfo<int64_t>& info) { return std::to_string(info.param) + "ms"; });

TEST_F(MusicTest, AMissingFileIsTriedOnTheFirstFrameOnly) {
  Frame(250);
  EXPECT_TRUE(game->MusicStarted);
  EXPECT_EQ(game->MusicChannel, 0u);
  sound_test::WriteSine(env.HostFile("sounds/hydrotopos.wav"), 8000, 440.0f, 0.1f, 0.3f);
  Run(1.0f, 250);
  EXPECT_EQ(game->MusicChannel, 0u);
}

}  // namespace
