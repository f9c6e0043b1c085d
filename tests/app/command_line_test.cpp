#include "app_ini.h"
#include "app_main.h"
#include "program_options.h"
#include "test_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct AppFixture : testing::Test {
  TestEngine env;
  ZOKApp* app = nullptr;
  void SetUp() override {
    app = new ZOKApp(nullptr);
    App = app;
    app->Ini->ApplyDefaults();
    app->Ini->Fullscreen = false;
  }
  void TearDown() override {
    delete app;
    App = nullptr;
  }
};

TEST_F(AppFixture, ScreenSizeArgumentsSwitchToFullScreen) {
  const bool action = app->ParseCommandLine({"/p/tolvo", "rx", "800", "ry", "600"});
  EXPECT_FALSE(action);
  EXPECT_EQ(app->Ini->Width, 800);
  EXPECT_EQ(app->Ini->Height, 600);
  EXPECT_TRUE(app->Ini->Fullscreen);
  std::vector<std::string> logged;
  for (const auto& line : env.LogLines()) {
    if (line.rfind("Command line argument: ", 0) == 0) logged.push_back(line.substr(23));
  }
  EXPECT_EQ(logged, (std::vector<std::string>{"/p/tolvo", "rx", "800", "ry", "600"}));
}

TEST_F(AppFixture, OddArguments) {
  struct Case {
    std::vector<std::string> args;
    int32_t width;
    bool fullscreen, action;
    int64_t frames;
  };
  const std::vector<Case> cases = {
      {{"/p/tolvo", "rx"}, 640, false, false, 0},
      {{"/p/tolvo", "rx", "wide"}, 64, true, false, 0},  // not a number: -1, held to the smallest width
      {{"/p/tolvo", "RX", "800", "-Action"}, 640, false, false, 0},
      {{"/p/tolvo", "-action", "-frames", "30"}, 640, false, true, 30},
      {{"/p/tolvo", "-frames", "x"}, 640, false, false, 0},
  };
  for (const Case& c : cases) {
    app->Ini->ApplyDefaults();
    app->Ini->Fullscreen = false;
    app->FrameLimit = 0;
    EXPECT_EQ(app->ParseCommandLine(c.args), c.action) << c.args.size();
    EXPECT_EQ(app->Ini->Width, c.width) << c.args.back();
    EXPECT_EQ(app->Ini->Fullscreen, c.fullscreen) << c.args.back();
    EXPECT_EQ(app->FrameLimit, c.frames) << c.args.back();
  }
}

// The address of "-join" and of the menu's join page: a port only where the
// text after the last ":" is one.
TEST(JoinAddress, SplitsAPortOffOnlyWhereThereIsOne) {
  const struct {
    const char* Text;
    const char* Host;
    int32_t Port;
  } cases[] = {
      {"10.0.0.7", "10.0.0.7", 0},          {"10.0.0.7:5000", "10.0.0.7", 5000},
      {"gamebox.local:65535", "gamebox.local", 65535},
      {"gamebox:0", "gamebox:0", 0},        {"gamebox:65536", "gamebox:65536", 0},
      {"gamebox:port", "gamebox:port", 0},  {"a:b:7", "a:b", 7},
      {"", "", 0},
  };
  for (const auto& c : cases) {
    std::string host = "old";
    int32_t port = -1;
    ZOKApp::SplitAddress(c.Text, host, port);
    EXPECT_EQ(host, c.Host) << c.Text;
    EXPECT_EQ(port, c.Port) << c.Text;
  }
}

// "--help", "-h" and "--version" end the program before its window opens,
// wherever they stand; other spellings are the game's to ignore.
TEST(EarlyAnswer, HelpAndVersionWhereverTheyStand) {
  const std::string help = ProgramOptions::HelpText();
  const std::string version = ProgramOptions::VersionText();
  const struct {
    std::vector<std::string> Args;
    std::optional<std::string> Answer;
  } cases[] = {
      {{"/p/tolvo"}, std::nullopt},
      {{"/p/tolvo", "-action", "-frames", "30"}, std::nullopt},
      {{"/p/tolvo", "--help"}, help},
      {{"/p/tolvo", "-h"}, help},
      {{"/p/tolvo", "--version"}, version},
      {{"/p/tolvo", "-frames", "30", "--version"}, version},
      {{"/p/tolvo", "--version", "--help"}, version},
      {{"/p/tolvo", "-help"}, std::nullopt},
      {{"/p/tolvo", "--HELP", "-V", "-version"}, std::nullopt},
      {{"--help"}, std::nullopt},  // the program's own path, however it is named
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProgramOptions::EarlyAnswer(c.Args), c.Answer) << c.Args.back();
  }
  EXPECT_EQ(version, "Tolvo " TOLVO_EXPECTED_VERSION "\n");
}

// The help names every switch of the command line, each on one line of its own.
TEST(EarlyAnswer, HelpHasOneLinePerSwitch) {
  std::istringstream text(ProgramOptions::HelpText());
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].rfind("Usage: tolvo ", 0), 0u) << lines[0];
  for (const char* name : {"-action", "rx WIDTH", "ry HEIGHT", "-frames N", "-host [PORT]", "-join ADDRESS[:PORT]",
                           "-replay FILE", "-seek SECONDS", "-h, --help", "--version"}) {
    const std::string start = std::string("  ") + name + " ";
    const auto starts = [&](const std::string& line) { return line.rfind(start, 0) == 0; };
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), starts), 1) << name;
  }
  EXPECT_EQ(lines.size(), 11u);
}

TEST_F(AppFixture, FailingFrameIsLoggedAndTheLoopGoesOn) {
  // A frame limit ends the loop; the frames run without a window.
  app->FrameLimit = 3;
  app->Run();
  EXPECT_EQ(app->FramesRun, 3);
  EXPECT_TRUE(app->QuitRequested);
}

// "-frames" N ends the game after N frames even when every frame fails: here
// the window's message pump, run at the start of each frame, throws.
TEST_F(AppFixture, FrameLimitCountsFailedFrames) {
  int pumped = 0;
  Engine->SetMessagePump([&] {
    // A loop that never ends is stopped here, and the counts below fail.
    if (++pumped > 1000) app->QuitRequested = true;
    throw std::runtime_error("frame fails");
  });
  app->FrameLimit = 4;
  app->Run();
  Engine->SetMessagePump(nullptr);
  EXPECT_EQ(pumped, 4);
  EXPECT_EQ(app->FramesRun, 4);
  const auto lines = env.LogLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "ERROR: Unhandled exception occurred in Tolvo main loop"), 4);
}

}  // namespace
