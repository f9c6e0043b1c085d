/*
 * Checks how ZAIni turns the text of "tolvo.ini" into settings and puts changed ones back. Most
 * tests write the file into a TestEngine's folder, load it with LoadDefault and compare the fields
 * together with the exact error or log lines. The engine has to stand before the load, because its
 * folder is where the file is looked for and its log is where the messages land. The saving tests
 * read the file back twice, as raw text and through a second ZAIni, so that both the untouched
 * lines and the saved values are seen. The rule settings of a recording travel without a file, as
 * pairs of text from one object to another.
 */
#include "allocation_watch.h"
#include "app_ini.h"
#include "special_files.h"
#include "test_engine.h"

#include "settings_ranges.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

TEST(Settings, OnlyGameplaySectionGivesDefaultsForTheRest) {
  TestEngine env;
  // The lines end in CR LF here and in a bare LF in the later tests; the carriage return must not
  // spoil the 250.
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
  // An absent key is no error: the defaults above come without a report, unlike those of a missing
  // file.
  EXPECT_TRUE(env.ErrorLines().empty());
}

TEST(Settings, ValueParsingRules) {
  TestEngine env;
  // The lower-case section name must still be found as DISPLAY: the 1024 expected for Width can
  // only come from this file, as the default is 640.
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
  // 0x400 is 4 x 256 = 1024, which lies within the range of 64 to 8192 and so is kept as read.
  EXPECT_EQ(ini.Width, 1024);
  // Trailing letters make the whole value unreadable. Had the leading 12 been taken, the range
  // would have raised it to 64; 480 shows that the default was used instead.
  EXPECT_EQ(ini.Height, 480);
  EXPECT_FLOAT_EQ(ini.Volume, 1);
  // 0xC8 is 12 x 16 + 8 = 200.
  EXPECT_EQ(ini.Player1.KeyUp, 200);
  EXPECT_EQ(ini.Player1.KeyDown, -1);  // only "0x" introduces hexadecimal here
  // Blanks around the value are dropped, the one inside the name stays.
  EXPECT_EQ(ini.Player1.PlayerName, "Anna Smith");
  EXPECT_EQ(ini.Player2.KeyUp, -1);
  EXPECT_FLOAT_EQ(ini.ColorR, 1);  // a comma is no decimal separator
  EXPECT_FLOAT_EQ(ini.ColorG, 0.25f);
}

TEST(Settings, MissingFileIsReportedAndTheDefaultsApply) {
  TestEngine env;
  ZAIni ini(nullptr);
  ini.LoadDefault();
  // The whole list is compared, so the missing file must be reported once and nothing else may go
  // wrong.
  EXPECT_EQ(env.ErrorLines(),
            (std::vector<std::string>{"  ERROR: ZK_FILE: File \"" + env.Folder() + "tolvo.ini\" not found!"}));
  EXPECT_EQ(ini.Width, 640);
  EXPECT_TRUE(ini.CanQuit);
  EXPECT_FLOAT_EQ(ini.MaxPaddleSpeed, 400);
}

// Settings that are no regular file read as a missing file, and saving the
// window state replaces them; a settings file beyond its bound is reported by
// name, not read, and left as it is. The game runs on the defaults, and
// nothing waits on a FIFO.
TEST(Settings, SettingsThatAreNoRegularFileOrTooLargeGiveTheDefaults) {
  // Opening a FIFO for reading normally blocks until a writer appears, so the guard stands over
  // the whole test.
  HangGuard guard;
  for (const TSpecialFile& special : SpecialFiles()) {
    SCOPED_TRACE(special.Name);
    // Each kind gets its own engine, since the error list below must hold the line of this case
    // alone.
    TestEngine env;
    special.Make(env.HostFile("tolvo.ini"));
    ZAIni ini(nullptr);
    ini.LoadDefault();
    EXPECT_EQ(env.ErrorLines(),
              (std::vector<std::string>{"  ERROR: ZK_FILE: File \"" + env.Folder() + "tolvo.ini\" not found!"}));
    EXPECT_EQ(ini.Width, 640);
    // The default is true, so a "Fullscreen=0" found in the file must come from this save.
    ini.Fullscreen = false;
    ini.SaveDisplayState();
    // The written text is not looked for where a folder has the file's name; there the save merely
    // has to return.
    if (std::string(special.Name) != "folder") {
      EXPECT_NE(env.ReadFile("tolvo.ini").find("Fullscreen=0"), std::string::npos);
    }
  }

  TestEngine env;
  // 2^30 bytes is 16384 times the bound of 65536, and being sparse the file takes next to no disk
  // space.
  const uint64_t huge = uint64_t{1} << 30;
  MakeSparseFile(env.HostFile("tolvo.ini"), huge);
  ZAIni ini(nullptr);
  size_t largest = 0;
  {
    // The watch has a block of its own, and its result is copied out before the block ends, so
    // that the strings built for the checks are not measured.
    AllocationWatch watch;
    ini.LoadDefault();
    largest = watch.Largest();
  }
  if (AllocationWatch::Available()) {
    // 1 MiB leaves ample room for the bounded read and for log text, yet a buffer sized after the
    // file would be 1024 times as large.
    EXPECT_LT(largest, size_t{1} << 20);
  }
  const std::string tooLarge = "File \"" + env.Folder() + "tolvo.ini\" is larger than 65536 bytes!";
  EXPECT_EQ(env.ErrorLines(), (std::vector<std::string>{"  ERROR: ZK_FILE: " + tooLarge}));
  EXPECT_EQ(ini.Width, 640);
  // Saving rewrites the file from its present text, which could not be read here. The save must
  // therefore give up and log why, or the user's file would be lost; the unchanged size shows that
  // it did.
  ini.SaveDisplayState();
  EXPECT_EQ(std::filesystem::file_size(env.HostFile("tolvo.ini")), huge);
  EXPECT_EQ(env.LogLines().back(), "Display settings not saved: " + tooLarge);
}

// Lines of the log that tell of a replaced setting.
std::vector<std::string> SettingLines(const TestEngine& env) {
  std::vector<std::string> lines;
  for (const std::string& line : env.LogLines()) {
    // Searching backwards from position 0 can match at the start of the line and nowhere else,
    // which makes this a test for the prefix.
    if (line.rfind("Settings: ", 0) == 0) lines.push_back(line);
  }
  return lines;
}

// A value outside its working range, or one that does not parse, is replaced
// with one log line naming the section, key, value read and value used; values
// inside the range and absent keys are taken silently.
TEST(Settings, ValuesOutsideTheirRangeAreReplacedWithOneLine) {
  struct Case {
    const char* Text;
    // The getter widens to double so that whole numbers and floats fit one table.
    std::function<double(const ZAIni&)> Field;
    double Expected;
    const char* Line;  // nullptr: nothing logged
  };
  // What replaces a bad value depends on the key. Sizes go to the nearer end of their range, -5 to
  // 64 and 100000 to 8192, while a port or key code falls back to its default, 70000 to 41790 and
  // 99999 to -1. A number too big for 32 bits counts as unreadable, not as out of range:
  // Height=99999999999 gives the default 480 and not 8192, whereas 2000000000 still fits and is
  // held to its range.
  const Case cases[] = {
      {"[DISPLAY]\nWidth=-5\n", [](const ZAIni& i) { return i.Width; }, 64,
       "Settings: [DISPLAY] Width=-5 is out of range, using 64"},
      {"[DISPLAY]\nHeight=0\n", [](const ZAIni& i) { return i.Height; }, 64,
       "Settings: [DISPLAY] Height=0 is out of range, using 64"},
      {"[DISPLAY]\nWidth=100000\n", [](const ZAIni& i) { return i.Width; }, 8192,
       "Settings: [DISPLAY] Width=100000 is out of range, using 8192"},
      {"[DISPLAY]\nHeight=99999999999\n", [](const ZAIni& i) { return i.Height; }, 480,
       "Settings: [DISPLAY] Height=99999999999 cannot be read, using 480"},
      {"[DISPLAY]\nMotionBlurFrames=100000\n", [](const ZAIni& i) { return i.MotionBlurFrames; }, 10,
       "Settings: [DISPLAY] MotionBlurFrames=100000 is out of range, using 10"},
      {"[DISPLAY]\nMotionBlurFrames=-3\n", [](const ZAIni& i) { return i.MotionBlurFrames; }, 0,
       "Settings: [DISPLAY] MotionBlurFrames=-3 is out of range, using 0"},
      {"[DISPLAY]\nMotionBlurFrames=7\n", [](const ZAIni& i) { return i.MotionBlurFrames; }, 7, nullptr},
      {"[DISPLAY]\nGamma=0\n", [](const ZAIni& i) { return i.Gamma; }, 0.1f,
       "Settings: [DISPLAY] Gamma=0 is out of range, using 0.1"},
      {"[SOUND]\nVolume=50\n", [](const ZAIni& i) { return i.Volume; }, 1,
       "Settings: [SOUND] Volume=50 is out of range, using 1"},
      {"[SOUND]\nVolume=abc\n", [](const ZAIni& i) { return i.Volume; }, 1,
       "Settings: [SOUND] Volume=abc cannot be read, using 1"},
      {"[SOUND]\nMaxPlaybacks=8\n", [](const ZAIni& i) { return i.MaxPlaybacks; }, 8, nullptr},
      {"[SOUND]\n", [](const ZAIni& i) { return i.MaxPlaybacks; }, 32, nullptr},
      {"[SOUND]\nMaxPlaybacks=0\n", [](const ZAIni& i) { return i.MaxPlaybacks; }, 1,
       "Settings: [SOUND] MaxPlaybacks=0 is out of range, using 1"},
      {"[PLAYER1]\nKeyUp=99999\n", [](const ZAIni& i) { return i.Player1.KeyUp; }, -1,
       "Settings: [PLAYER1] KeyUp=99999 is out of range, using -1"},
      {"[PLAYER2]\nJoypad=9\n", [](const ZAIni& i) { return i.Player2.Joypad; }, 0,
       "Settings: [PLAYER2] Joypad=9 is out of range, using 0"},
      {"[TOLVO]\nColorG=2.5\n", [](const ZAIni& i) { return i.ColorG; }, 1,
       "Settings: [TOLVO] ColorG=2.5 is out of range, using 1"},
      {"[GAMEPLAY]\nHitZoneAngleDeviation=1e30\n", [](const ZAIni& i) { return i.HitZoneAngleDeviation; }, 360,
       "Settings: [GAMEPLAY] HitZoneAngleDeviation=1e30 is out of range, using 360"},
      {"[GAMEPLAY]\nTopSpinIntensity=-1e300\n", [](const ZAIni& i) { return i.TopSpinIntensity; }, -100,
       "Settings: [GAMEPLAY] TopSpinIntensity=-1e300 is out of range, using -100"},
      {"[GAMEPLAY]\nBallSteepestAngleHitPaddle=120\n", [](const ZAIni& i) { return i.BallSteepestAngleHitPaddle; },
       89, "Settings: [GAMEPLAY] BallSteepestAngleHitPaddle=120 is out of range, using 89"},
      {"[GAMEPLAY]\nMaximumPowerUpsPresent=2000000000\n", [](const ZAIni& i) { return i.MaximumPowerUpsPresent; },
       20, "Settings: [GAMEPLAY] MaximumPowerUpsPresent=2000000000 is out of range, using 20"},
      {"[GAMEPLAY]\nBallSpeedUpTimer=0\n", [](const ZAIni& i) { return i.BallSpeedUpTimer; }, 0.01f,
       "Settings: [GAMEPLAY] BallSpeedUpTimer=0 is out of range, using 0.01"},
      {"[GAMEPLAY]\nPowerUpRandomBomb=x\n", [](const ZAIni& i) { return i.PowerUpRandomBomb; }, 1,
       "Settings: [GAMEPLAY] PowerUpRandomBomb=x cannot be read, using 1"},
      {"[GAMEPLAY]\nBallStartSpeed=250\n", [](const ZAIni& i) { return i.BallStartSpeed; }, 250, nullptr},
      {"[NETWORK]\nPort=0\n", [](const ZAIni& i) { return i.NetworkPort; }, 41790,
       "Settings: [NETWORK] Port=0 is out of range, using 41790"},
      {"[NETWORK]\nPort=70000\n", [](const ZAIni& i) { return i.NetworkPort; }, 41790,
       "Settings: [NETWORK] Port=70000 is out of range, using 41790"},
      {"[NETWORK]\nPort=5000\n", [](const ZAIni& i) { return i.NetworkPort; }, 5000, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    // A new engine starts with an empty log, which the exact match of the lines below relies on.
    TestEngine env;
    env.WriteFile("tolvo.ini", c.Text);
    ZAIni ini(nullptr);
    ini.LoadDefault();
    // Both sides are narrowed to float, because an expected 0.1f and a field of that type carry
    // the same rounding.
    EXPECT_FLOAT_EQ(static_cast<float>(c.Field(ini)), static_cast<float>(c.Expected));
    if (c.Line == nullptr) {
      EXPECT_THAT(SettingLines(env), testing::IsEmpty());
    } else {
      EXPECT_THAT(SettingLines(env), testing::ElementsAre(c.Line));
    }
  }
}

// Every ranged key is read through its range: a file that sets each one far
// beyond its upper end gets exactly one line per key.
TEST(Settings, EveryRangedKeyIsReadThroughItsRange) {
  std::string text;
  std::string section;
  for (const TSettingRange& range : SettingRanges::All()) {
    // The first section of a name wins: each is written once, as the table groups them.
    if (section != range.Section) {
      section = range.Section;
      text += "[" + section + "]\n";
    }
    // The value must lie above the upper end of each range in the table; a new range reaching
    // 1000000 would log nothing and fail the count below.
    text += std::string(range.Key) + "=1000000\n";
  }
  TestEngine env;
  env.WriteFile("tolvo.ini", text);
  ZAIni ini(nullptr);
  ini.LoadDefault();
  const std::vector<std::string> lines = SettingLines(env);
  for (const TSettingRange& range : SettingRanges::All()) {
    // The "=" right after the key keeps a longer key that begins with the same name from being
    // counted.
    const std::string start = std::string("Settings: [") + range.Section + "] " + range.Key + "=1000000 ";
    // No line would mean that the key is read around its range, two that it is read twice.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; }),
              1)
        << range.Key;
  }
}

// A command-line size is held to the same range; a window to the desktop.
TEST(Settings, SizesFromElsewhereKeepTheRange) {
  TestEngine env;
  // The 0 is raised to the lower end of the range, 64, and not replaced by the 640 passed along.
  // The 600 below comes back as it is and logs nothing.
  EXPECT_EQ(ZAIni::FitSize("Width", 0, 640, "command line rx"), 64);
  EXPECT_EQ(ZAIni::FitSize("Height", 600, 480, "command line ry"), 600);
  ZAIni ini(nullptr);
  ini.ApplyDefaults();
  // 8192 is still within the range for settings, so only the desktop can object to it; the height
  // of 600 fits into 1024 and stays.
  ini.Width = 8192;
  ini.Height = 600;
  ini.FitWindowToDesktop(1280, 1024);
  EXPECT_EQ(ini.Width, 1280);
  EXPECT_EQ(ini.Height, 600);
  EXPECT_THAT(SettingLines(env), testing::ElementsAre("Settings: [DISPLAY] Width=0 (command line rx) is out of range, using 64",
                                                      "Settings: [DISPLAY] Width=8192 is larger than the desktop, "
                                                      "using 1280"));
}


// Each window dimension falls back by itself: in the third case the width of 0 gives way to the
// frame's 800 while the height of 900 stands. Saving then changes the three keys of the window
// state and leaves the frame size alone.
TEST(Settings, TheWindowSizeFallsBackToTheFrameAndTheToggleStateIsSavedInPlace) {
  struct Case {
    const char* Display;
    int32_t WindowWidth, WindowHeight;
  };
  const Case cases[] = {
      {"Width=800\nHeight=600\n", 800, 600},                                 // files without the keys
      {"Width=800\nHeight=600\nWindowWidth=1200\nWindowHeight=900\n", 1200, 900},
      {"Width=800\nHeight=600\nWindowWidth=0\nWindowHeight=900\n", 800, 900},  // unusable: the frame's width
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
    // After the save WindowWidth is 1000, so "Width=800" can only be the frame's own line,
    // although the search would also match the end of a longer key.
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

// The address of a join that got through is kept in its own key; the rest of
// the file stays as it was, and a file without the section gets it.
TEST(Settings, TheLastAddressIsSavedInPlace) {
  // The three files stand for a key to replace, a section to add and an empty file to fill.
  for (const char* before : {"; kept\n[NETWORK]\nPort=5000\nLastAddress=old\n[MENU]\nCanQuit=0\n",
                             "; kept\n[MENU]\nCanQuit=0\n", ""}) {
    SCOPED_TRACE(before);
    TestEngine env;
    env.WriteFile("tolvo.ini", before);
    ZAIni ini(nullptr);
    ini.LoadDefault();
    ini.LastAddress = "gamebox.local:5001";
    ini.SaveLastAddress();
    const std::string text = env.ReadFile("tolvo.ini");
    EXPECT_NE(text.find("LastAddress=gamebox.local:5001"), std::string::npos) << text;
    // The new address must take the place of the old one; a second LastAddress line beside it
    // would not do.
    EXPECT_EQ(text.find("old"), std::string::npos) << text;
    if (before[0] == ';') {
      EXPECT_EQ(text.rfind("; kept", 0), 0u) << text;
    }
    ZAIni again(nullptr);
    again.LoadDefault();
    EXPECT_EQ(again.LastAddress, "gamebox.local:5001");
    // CanQuit defaults to true and both files with text set it to 0, so it is true just for the
    // empty one.
    EXPECT_EQ(again.CanQuit, before[0] == '\0');
    EXPECT_EQ(again.NetworkPort, std::string(before).find("Port=5000") != std::string::npos ? 5000 : 41790);
    EXPECT_TRUE(env.ErrorLines().empty());
  }
}

}  // namespace

namespace {

// A recording keeps the rule settings as text; played again they must be the
// same values bit for bit, and a recording's hostile text changes nothing.
TEST(Settings, RuleSettingsGoBackBitForBitAndHostileOnesChangeNothing) {
  TestEngine env;
  ZAIni recorded(nullptr);
  recorded.ApplyDefaults();
  recorded.MaxPaddleSpeed = 0.1f + 0.2f;  // no short decimal
  // A whole number, a flag and a name are changed besides the float, so that each kind of value
  // makes the trip through text.
  recorded.PowerUpRandomBomb = 7;
  recorded.CanQuit = false;
  recorded.Player2.PlayerName = "Kasimir";
  const ZAIni::TTextPairs settings = recorded.RuleSettings();

  ZAIni played(nullptr);
  played.ApplyDefaults();
  std::string error;
  ASSERT_TRUE(played.ApplyRuleSettings(settings, error)) << error;
  // Comparing the complete text also covers the rules not checked by name below, such as CanQuit.
  EXPECT_EQ(played.RuleSettings(), settings);
  // The bits are compared because EXPECT_FLOAT_EQ would let a difference of a few units in the
  // last place pass.
  EXPECT_EQ(std::bit_cast<uint32_t>(played.MaxPaddleSpeed), std::bit_cast<uint32_t>(recorded.MaxPaddleSpeed));
  EXPECT_EQ(played.Player2.PlayerName, "Kasimir");

  const ZAIni::TTextPairs defaults = [] {
    ZAIni ini(nullptr);
    ini.ApplyDefaults();
    return ini.RuleSettings();
  }();
  // A recording is judged more strictly than the settings file: a value out of range or unreadable
  // is refused, not clamped or replaced by its default. One bad pair refuses the whole set, so the
  // pairs have to be checked before any of them takes effect.
  const ZAIni::TTextPairs hostile[] = {
      {{"GAMEPLAY.MaxPaddleSpeed", "1e30"}},
      {{"GAMEPLAY.MaxPaddleSpeed", "nan"}},
      {{"GAMEPLAY.BallStartSpeed", "12abc"}},
      {{"GAMEPLAY.PowerUpRandomBomb", "-1"}},
      {{"MENU.CanQuit", "yes"}},
      {{"DISPLAY.Width", "640"}},  // not a rule
      {{"PLAYER1.PlayerName", std::string(5000, 'x')}},
      {{"GAMEPLAY.PowerUpTimer", "2"}, {"GAMEPLAY.Unknown", "1"}},  // nothing of it is taken
  };
  for (const ZAIni::TTextPairs& pairs : hostile) {
    ZAIni ini(nullptr);
    ini.ApplyDefaults();
    EXPECT_FALSE(ini.ApplyRuleSettings(pairs, error)) << pairs[0].first;
    // In the set of two the error must name the second pair, which shows that the first was
    // accepted and still, by the check below, left no trace.
    EXPECT_THAT(error, testing::HasSubstr(pairs.back().first));
    EXPECT_EQ(ini.RuleSettings(), defaults) << pairs[0].first;
  }
}

}  // namespace
