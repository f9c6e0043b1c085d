#include "app_ini.h"
#include "test_engine.h"

#include <gtest/gtest.h>

namespace {

TEST(Settings, OnlyGameplaySectionGivesDefaultsForTheRest) {
  TestEngine env;
  env.WriteFile("tolvo.ini", "[GAMEPLAY]\r\nBallStartSpeed=250\r\n");
  ZAIni ini(nullptr);
  ini.LoadDefault();
  EXPECT_FLOAT_EQ(ini.BallStartSpeed, 250);
  EXPECT_EQ(ini.Width, 640);
  EXPECT_EQ(ini.Height, 480);
  EXPECT_EQ(ini.Hz, 60);
  EXPECT_TRUE(ini.Fullscreen);
  EXPECT_TRUE(ini.VSync);
  EXPECT_EQ(ini.MotionBlurFrames, 10);
  EXPECT_EQ(ini.Accept, -1);
  EXPECT_EQ(ini.Player2.KeyDown, -1);
  EXPECT_EQ(ini.Player1.Joypad, 0);
  EXPECT_EQ(ini.Player1.PlayerName, "");
  EXPECT_FLOAT_EQ(ini.ColorG, 0);
  EXPECT_FLOAT_EQ(ini.ColorB, 1);
  EXPECT_FLOAT_EQ(ini.TopSpinIntensity, 0.18f);
  EXPECT_FLOAT_EQ(ini.BallSteepestAngleHitPaddle, 30);
  EXPECT_EQ(ini.PowerUpRandomBomb, 1);
  EXPECT_FLOAT_EQ(ini.PaddleInertiaDecrease, 300);
  EXPECT_TRUE(ini.CanDisplayMenu);
  EXPECT_TRUE(ini.CanQuit);
  EXPECT_TRUE(env.ErrorLines().empty());
}

TEST(Settings, ValueParsingRules) {
  TestEngine env;
  env.WriteFile("tolvo.ini",
                "[display]\n"
                "fullscreen = 2\n"
                "VSync=yes\n"
                "MotionBlur=0\n"
                "Width=0x400\n"
                "Height=12abc\n"
                "[SOUND]\n"
                "Volume=abc\n"
                "[PLAYER1]\n"
                "KeyUp=0xC8\n"
                "KeyDown=$1F\n"
                "PlayerName=  Anna Smith  \n"
                "[PLAYER2]\n"
                "KeyUp=-1\n"
                "[TOLVO]\n"
                "ColorR=0,5\n"
                "ColorG=0.25\n");
  ZAIni ini(nullptr);
  ini.LoadDefault();
  EXPECT_TRUE(ini.Fullscreen);
  EXPECT_TRUE(ini.VSync);  // a word does not parse: default
  EXPECT_FALSE(ini.MotionBlur);
  EXPECT_EQ(ini.Width, 1024);
  EXPECT_EQ(ini.Height, 480);
  EXPECT_FLOAT_EQ(ini.Volume, 1);
  EXPECT_EQ(ini.Player1.KeyUp, 200);
  EXPECT_EQ(ini.Player1.KeyDown, -1);  // only "0x" introduces hexadecimal here
  EXPECT_EQ(ini.Player1.PlayerName, "Anna Smith");
  EXPECT_EQ(ini.Player2.KeyUp, -1);
  EXPECT_FLOAT_EQ(ini.ColorR, 1);  // a comma is no decimal separator
  EXPECT_FLOAT_EQ(ini.ColorG, 0.25f);
}

TEST(Settings, MissingFileIsReportedAndTheDefaultsApply) {
  TestEngine env;
  ZAIni ini(nullptr);
  ini.LoadDefault();
  EXPECT_EQ(env.ErrorLines(),
            (std::vector<std::string>{"  ERROR: ZK_FILE: File \"" + env.Folder() + "tolvo.ini\" not found!"}));
  EXPECT_EQ(ini.Width, 640);
  EXPECT_TRUE(ini.CanQuit);
  EXPECT_FLOAT_EQ(ini.MaxPaddleSpeed, 400);
}

TEST(Settings, TheWindowSizeFallsBackToTheFrameAndTheToggleStateIsSavedInPlace) {
  struct Case {
    const char* Display;
    int32_t WindowWidth, WindowHeight;
  };
  const Case cases[] = {
      {"Width=800\nHeight=600\n", 800, 600},                                 // files without the keys
      {"Width=800\nHeight=600\nWindowWidth=1200\nWindowHeight=900\n", 1200, 900},
      {"Width=800\nHeight=600\nWindowWidth=0\nWindowHeight=900\n", 800, 600},  // unusable: the frame's size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Display);
    TestEngine env;
    env.WriteFile("tolvo.ini", std::string("; kept\n[DISPLAY]\n") + c.Display + "Fullscreen=1\n[CONTROLS]\nAccept=28\n");
    ZAIni ini(nullptr);
    ini.LoadDefault();
    EXPECT_EQ(ini.WindowWidth, c.WindowWidth);
    EXPECT_EQ(ini.WindowHeight, c.WindowHeight);
    ini.Fullscreen = false;
    ini.WindowWidth = 1000;
    ini.WindowHeight = 700;
    ini.SaveDisplayState();
    const std::string text = env.ReadFile("tolvo.ini");
    for (const char* line : {"; kept\n", "Width=800\n", "Fullscreen=0\n", "WindowWidth=1000\n", "WindowHeight=700\n",
                             "Accept=28\n"}) {
      EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    }
    ZAIni again(nullptr);
    again.LoadDefault();
    EXPECT_FALSE(again.Fullscreen);
    EXPECT_EQ(again.Width, 800);
    EXPECT_EQ(again.WindowWidth, 1000);
    EXPECT_TRUE(env.ErrorLines().empty());
  }
}

}  // namespace
