#include "../sound/sound_support.h"
#include "game_fixture.h"
#include "sound_main.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

namespace {

constexpr float MusicSeconds = 0.3f;

// A frame time, and whether the music is streamed (as long music is) or
// held decoded.
struct TMusicCase {
  int64_t FrameMs;
  bool Streamed;
};

// The game with its sound system mixing into a wave file. Each test frame
// lasts as long in real time as the game is told, so the device plays while
// the game runs at that frame rate.
struct MusicTest : GameFixture, testing::WithParamInterface<TMusicCase> {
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
      app->Sound->Update();  // as the program's frame does after the rules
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
// sound device loops it, the game's clock does not restart it. Streamed, its
// queue (two seconds) is refilled frame by frame well before it runs dry.
TEST_P(MusicTest, LoopsWithoutAGapAtAnyFrameRate) {
  // 132 whole periods: the file itself joins seamlessly.
  sound_test::WriteSine(env.HostFile("sounds/hydrotopos.wav"), 44100, 440.0f, MusicSeconds, 0.3f);
  if (GetParam().Streamed) app->Sound->Device.StreamBytes = 0;
  const float seconds = GetParam().Streamed ? 3.0f : 1.0f;
  PlayFor(seconds, GetParam().FrameMs);
  EXPECT_NE(game->MusicChannel, 0u);
  const sound_test::TAudio audio = sound_test::ReadAudio(sound_test::WaveOutput());
  const TGaps gaps = Gaps(audio);
  EXPECT_GT(gaps.Heard, seconds - 0.5f);  // the loop point passed again and again
  EXPECT_LE(gaps.LongestSilence, 0.005f);
  EXPECT_NEAR(sound_test::Analyse(audio).Frequency, 440.0f, 5.0f);  // the music itself, not noise
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, MusicTest,
                         testing::Values(TMusicCase{10, false}, TMusicCase{250, false}, TMusicCase{10, true},
                                         TMusicCase{250, true}),
                         [](const testing::TestParamInfo<TMusicCase>& info) {
                           return std::to_string(info.param.FrameMs) + "ms" + (info.param.Streamed ? "Streamed" : "");
                         });

TEST_F(MusicTest, AMissingFileIsTriedOnTheFirstFrameOnly) {
  Frame(250);
  EXPECT_TRUE(game->MusicStarted);
  EXPECT_EQ(game->MusicChannel, 0u);
  sound_test::WriteSine(env.HostFile("sounds/hydrotopos.wav"), 8000, 440.0f, 0.1f, 0.3f);
  Run(1.0f, 250);
  EXPECT_EQ(game->MusicChannel, 0u);
}

}  // namespace
