/*
 * Runs the usual sound calls, from loading a list to shutdown, with no output device to open, and
 * expects silence with a single error.
 */
#include "sound_main.h"
#include "sound_support.h"
#include "test_engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

using namespace sound_test;

// A machine without any audio output: OpenAL Soft offers no backend at all.
TEST(SoundWithoutDevice, ReportsOnceAndRunsOnSilently) {
  // Takes the place of WaveOutput here and has to come before Initialize, which looks for the
  // device.
  ConfigureOpenAL("[general]\ndrivers = nosuchoutput\n");
  TestEngine env;
  std::filesystem::create_directories(env.Folder() + "sounds");
  WriteSine(env.HostFile("sounds/score.wav"), 44100, 440.0f, 0.05f, 0.3f);
  env.WriteFile("sounds/sounds.txt", "[LIST_SOUNDS]\nsounds\\score\n");

  auto* sound = new ZOKSound(nullptr);
  sound->Initialize(nullptr, false, false, true, 44100, 1.0f, 32);
  sound->LoadList("sounds\\sounds");
  EXPECT_EQ(sound->PlayByName("sounds\\score"), 0u);
  sound->SetVolume(0.3f);
  sound->Update();
  delete sound;

  // One line for the whole run: loading, playing, setting the volume and updating add none of
  // their own.
  EXPECT_THAT(SoundErrors(env.ErrorLines()), testing::ElementsAre("  ERROR: ZOK_Sound: Could not initialize BASS!"));
  EXPECT_THAT(env.LogLines(),
              testing::IsSupersetOf({"ZOK Sound: BASS Sound System initialized!", "Creating Sound: \"sounds\\score\"",
                                     "ZOK Sound: Shutting down BASS"}));
}
