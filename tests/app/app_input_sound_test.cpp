#include "app_ini.h"
#include "app_main.h"
#include "dinput.h"
#include "input_main.h"
#include "sound_main.h"
#include "test_engine.h"

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <tuple>

namespace {

std::array<uint8_t, SDL_NUM_SCANCODES> GKeys{};
const uint8_t* ScriptedKeys(int* count) {
  *count = SDL_NUM_SCANCODES;
  return GKeys.data();
}

class AppInputSound : public ::testing::Test {
protected:
  void SetUp() override {
    // Sound through OpenAL Soft's silent output.
    std::ofstream(env.Folder() + "alsoft.conf") << "[general]\ndrivers = null\n";
    setenv("ALSOFT_CONF", (env.Folder() + "alsoft.conf").c_str(), 1);
    GKeys.fill(0);
    TDIKeyboard::SetScancodeSource(&ScriptedKeys);
  }
  void TearDown() override { TDIKeyboard::SetScancodeSource(nullptr); }

  void Start(const std::string& ini) {
    env.WriteFile("tolvo.ini", ini);
    App = new ZOKApp(nullptr);
    App->Startup();
  }
  void Stop() {
    delete App;
    App = nullptr;
  }

  TestEngine env;
};

}  // namespace

TEST_F(AppInputSound, StartupBindsTheThirteenActionsInOrder) {
  Start("[CONTROLS]\nAccept=28\nCancel=1\n[PLAYER1]\nKeyUp=17\nKeyDown=31\n[PLAYER2]\nKeyUp=2003\nKeyDown=-1\n");
  using TBinding = std::tuple<std::string, std::string, int32_t>;
  std::vector<TBinding> bindings;
  for (const TInputAction& a : App->Input->Actions.Items) bindings.emplace_back(a.Name, a.Group, a.Codes[0]);
  EXPECT_THAT(bindings, testing::ElementsAre(TBinding{"Quit", "Menu", 1}, TBinding{"Backspace", "Menu", 14},
                                             TBinding{"Help", "Menu", 59}, TBinding{"Hint", "Menu", 63},
                                             TBinding{"Immediate Quit", "Menu", 68}, TBinding{"Up", "Menu", 200},
                                             TBinding{"Down", "Menu", 208}, TBinding{"Accept", "Menu", 28},
                                             TBinding{"Pause", "Menu", 25}, TBinding{"Up", "Player1", 17},
                                             TBinding{"Down", "Player1", 31}, TBinding{"Up", "Player2", 2003},
                                             TBinding{"Down", "Player2", -1}));
  EXPECT_EQ(SoundMain, App->Sound);
  // The game's data files are not there: the list's absence is the one report of the sound system.
  EXPECT_THAT(env.ErrorLines(), testing::Contains("  ERROR: ZK_FILE: File \"" + env.Folder() +
                                                  "sounds\\sounds.txt\" not found!"));
  Stop();
  EXPECT_THAT(env.LogLines(), testing::IsSupersetOf({"ZOK Input: Shut down...", "ZOK Sound: Shut down..."}));
  EXPECT_EQ(SoundMain, nullptr);
  EXPECT_EQ(InputMain, nullptr);
}

TEST_F(AppInputSound, F10EndsTheGameOnlyWhenCanQuitIsOn) {
  for (const bool canQuit : {false, true}) {
    SCOPED_TRACE(canQuit);
    Start(std::string("[MENU]\nCanQuit=") + (canQuit ? "1" : "0") + "\n");
    GKeys[SDL_SCANCODE_F10] = 1;
    App->FrameLimit = 5;
    App->Run();
    EXPECT_EQ(App->FramesRun, canQuit ? 1 : 5);
    Stop();
  }
}
