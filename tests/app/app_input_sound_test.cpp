#include "app_game_highscore.h"
#include "app_game_main.h"
#include "app_game_player.h"
#include "app_ini.h"
#include "app_main.h"
#include "dinput.h"
#include "input_main.h"
#include "sdl_window.h"
#include "sound_main.h"
#include "test_engine.h"

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstdio>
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
  // A match that player one joined and scored in, quit into the name entry.
  ZAGame* EndInNameEntry() {
    ZAGame* game = App->Game;
    game->Start(true);
    game->PlayerOne->Join();
    game->PlayerOne->Score = 3;
    game->EndMatch();
    return game;
  }

  TestEngine env;
};

}  // namespace

// The thirteen actions come first, in their order; the keys of a watched
// recording follow.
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
                                             TBinding{"Down", "Player2", -1}, TBinding{"Left", "Replay", 203},
                                             TBinding{"Right", "Replay", 205}, TBinding{"Home", "Replay", 199},
                                             TBinding{"End", "Replay", 207}));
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

// Typed text reaches the name entry through the window's event pump: the
// characters the game font holds become its Windows-1252 bytes, others are
// left out.
TEST_F(AppInputSound, ANameTypedThroughSDLTextInputKeepsItsLetters) {
  env.WriteFile("data/.keep", "");
  Start("");
  SdlWindow window;
  window.SetHandlers({nullptr, [](char key) { App->KeyPress(key); }, nullptr, nullptr});
  ZAGame* game = EndInNameEntry();
  ASSERT_EQ(game->State, ZAGame::StateNameEntry);

  for (const char* typed : {"J\u00FCr", "\u0416", "gen"}) {  // "Jür", a Cyrillic letter, "gen"
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::snprintf(event.text.text, sizeof event.text.text, "%s", typed);
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }
  SDL_Event enter{};
  enter.type = SDL_KEYDOWN;
  enter.key.keysym.sym = SDLK_RETURN;
  enter.key.keysym.scancode = SDL_SCANCODE_RETURN;
  ASSERT_EQ(SDL_PushEvent(&enter), 1);
  window.PumpEvents();

  const std::string name = "J\xFCrgen";
  bool listed = false;
  for (int32_t i = 0; i < 10; ++i) listed = listed || game->HighScores->Entry(i).Name == name;
  EXPECT_TRUE(listed);
  EXPECT_NE(env.ReadFile("data/highscore.data").find(name), std::string::npos);
  Stop();
}

// Alt+Enter and F11 switch the display from the name entry as anywhere; their
// Enter is not typed, so the entry goes on until a plain Enter ends it.
TEST_F(AppInputSound, TheFullScreenKeysDoNotEndTheNameEntry) {
  env.WriteFile("data/.keep", "");
  Start("");
  SdlWindow window;
  int toggles = 0;
  window.SetHandlers({nullptr, [](char key) { App->KeyPress(key); }, [&toggles] { ++toggles; }, nullptr});
  ZAGame* game = EndInNameEntry();
  ASSERT_EQ(game->State, ZAGame::StateNameEntry);

  struct Key {
    SDL_Keycode Sym;
    uint16_t Mod;
    uint8_t Repeat;
    int Toggles;
    bool Entering;  // still in the name entry afterwards
  };
  const Key keys[] = {
      {SDLK_RETURN, KMOD_LALT, 0, 1, true},
      {SDLK_KP_ENTER, KMOD_RALT, 0, 2, true},
      {SDLK_F11, KMOD_NONE, 0, 3, true},
      {SDLK_F11, KMOD_NONE, 1, 3, true},  // a held key switches once
      {SDLK_RETURN, KMOD_NONE, 0, 3, false},
  };
  for (const Key& key : keys) {
    SCOPED_TRACE(SDL_GetKeyName(key.Sym));
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key.Sym;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key.Sym);
    event.key.keysym.mod = key.Mod;
    event.key.repeat = key.Repeat;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    window.PumpEvents();
    EXPECT_EQ(toggles, key.Toggles);
    EXPECT_EQ(game->State == ZAGame::StateNameEntry, key.Entering);
  }
  Stop();
}
