/*
 * Checks what is really heard: sounds are played into a wave file, which is read back and measured
 * for pitch, length and peak. Each recording runs through Record, which creates a new sound
 * system, hands it to the test's callback and waits for the returned channels to finish. Settings
 * on the sound system therefore belong inside the callback, before the sound starts.
 */
#include "resource_sound.h"
#include "sound_main.h"
#include "sound_support.h"
#include "test_engine.h"
#include "zok_timer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

using namespace sound_test;

namespace {

class SoundPlayback : public ::testing::Test {
protected:
  void SetUp() override {
    WaveOutput();
    std::filesystem::create_directories(env.Folder() + "sounds");
    // A 1000 Hz tone of 0.2 s, sampled at 44100 Hz.
    WriteSine(env.HostFile("sounds/tone.wav"), 44100, 1000.0f, 0.2f, 0.5f);
  }

  // Starts a sound system, lets `play` start sounds, waits until they have
  // finished and reads back what the device mixed.
  TTone Record(const std::function<std::vector<unsigned>(ZOKSound*)>& play) {
    auto* sound = new ZOKSound(nullptr);
    sound->Initialize(nullptr, false, false, true, 44100, 1.0f, 32);
    const std::vector<unsigned> channels = play(sound);
    WaitUntilSilent(sound, channels);
    // Deleted before reading, so that nothing is mixing into the file any more. Its path is the
    // same for each recording, so it is analysed at once.
    delete sound;
    return Analyse(ReadAudio(WaveOutput()));
  }

  TestEngine env;
};

}  // namespace

TEST_F(SoundPlayback, FrequencyFollowsGameSpeedPitchAndPitchFactor) {
  const struct {
    float Speed;
    float PitchFactor;
    bool TimeScaled;
    float Frequency;
    float Seconds;
  } cases[] = {
      {1.0f, 1.0f, true, 1000.0f, 0.2f},
      {0.5f, 1.0f, true, 500.0f, 0.4f},  // slow motion: 22050 Hz playback
      {0.5f, 2.0f, true, 1000.0f, 0.2f},
      {0.5f, 1.0f, false, 1000.0f, 0.2f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.Speed << ", factor " << c.PitchFactor);
    // Speed belongs to the engine's timer and outlasts each recording, so it is set per case and
    // put back after the loop. Speed and pitch factor multiply: 0.5 * 2.0 gives the original 1000
    // Hz and 0.2 s again.
    Engine->Timer->Speed = c.Speed;
    const TTone tone = Record([&](ZOKSound* sound) {
      sound->PitchFactor = c.PitchFactor;
      sound->TimeScaledPitch = c.TimeScaled;
      const unsigned channel = sound->PlayByName("sounds\\tone");
      EXPECT_NE(channel, 0u);
      return std::vector<unsigned>{channel};
    });
    EXPECT_NEAR(tone.Frequency, c.Frequency, c.Frequency * 0.02f);
    EXPECT_NEAR(tone.Seconds, c.Seconds, 0.02f);
  }
  Engine->Timer->Speed = 1.0f;
  EXPECT_TRUE(SoundErrors(env.ErrorLines()).empty());
}

TEST_F(SoundPlayback, MasterVolumeScalesTheAmplitude) {
  const TTone full = Record([](ZOKSound* sound) { return std::vector<unsigned>{sound->PlayByName("sounds\\tone")}; });
  const TTone half = Record([](ZOKSound* sound) {
    sound->SetVolume(0.5f);
    EXPECT_EQ(sound->Device.Volume(), 50);
    return std::vector<unsigned>{sound->PlayByName("sounds\\tone")};
  });
  // A silent recording would make the ratio below a division by zero.
  ASSERT_GT(full.Peak, 0.1f);
  EXPECT_NEAR(half.Peak / full.Peak, 0.5f, 0.02f);
}

TEST_F(SoundPlayback, OneSamplePlaysAtMostMaxPlaybacksAtOnce) {
  Record([](ZOKSound* sound) {
    ZRSound* tone = sound->FindSound("sounds\\tone");
    std::vector<unsigned> channels;
    for (int i = 0; i < 33; ++i) channels.push_back(sound->Play(tone, 0.01f, 1.0f));
    // The 33rd play is refused with 0; it is then dropped, so that the checks below cover the 32
    // that started.
    EXPECT_EQ(channels.back(), 0u);
    channels.pop_back();
    EXPECT_EQ(std::set<unsigned>(channels.begin(), channels.end()).size(), 32u);
    EXPECT_THAT(channels, testing::Not(testing::Contains(0u)));
    // Finished voices are used again.
    WaitUntilSilent(sound, channels);
    const unsigned again = sound->Play(tone, 0.01f, 1.0f);
    // The new play gets one of the earlier channel numbers, not a fresh one.
    EXPECT_THAT(channels, testing::Contains(again));
    return std::vector<unsigned>{again};
  });
}
