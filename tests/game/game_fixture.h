#pragma once
// A live engine, application and game controller with a scripted frame
// clock and a seeded random sequence, so that every run replays exactly.
// The program folder has its "data" folder, as an installed game does.

#include "app_entity_main.h"
#include "app_game_main.h"
#include "app_ini.h"
#include "app_main.h"
#include "dinput.h"
#include "input_joystick.h"
#include "input_main.h"
#include "math_random.h"
#include "resource_list.h"
#include "test_engine.h"
#include "zok_main.h"
#include "zok_timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>

struct GameFixture : testing::Test {
  TestEngine env;
  ZOKApp* app = nullptr;
  ZAGame* game = nullptr;
  ZAIni* ini = nullptr;
  int64_t clock = 0;
  int64_t frameMs = 16;

  void SetUp() override {
    env.WriteFile("data/.keep", "");
    ZMRandom::SetSeed(12345);
    Engine->Timer->SetClock([this] {
      clock += frameMs;
      return clock;
    });
    app = new ZOKApp(nullptr);
    App = app;
    ini = app->Ini;
    ini->ApplyDefaults();
    game = app->Game;
    // The game's actions, never touched by a device: the tests set them.
    for (const char* name : {"Quit", "Help", "Hint", "Up", "Down", "Accept", "Pause"}) {
      app->Input->BindKey(name, "Menu", -1);
    }
    for (const char* group : {"Player1", "Player2"}) {
      app->Input->BindKey("Up", group, -1);
      app->Input->BindKey("Down", group, -1);
    }
  }
  void TearDown() override {
    for (ZIJoystick* joystick : app->Input->Joysticks) {
      joystick->Device = nullptr;
      joystick->Attached = false;
    }
    delete app;
    App = nullptr;
  }

  TInputAction& Action(const char* name, const char* group) {
    const int32_t i = app->Input->FindAction(name, group);
    EXPECT_GE(i, 0) << name << " " << group;
    return app->Input->Actions.Items[static_cast<size_t>(i)];
  }
  // Held from now on (or released), as the input system sees it after its update.
  void Hold(const char* name, const char* group, bool down = true) {
    TInputAction& action = Action(name, group);
    action.WasDown = action.Down;
    action.Down = down;
    action.RepeatTimer = -1.0f;  // held, between repeats
  }
  // The key goes down for one frame and is released again.
  void Tap(const char* name, const char* group = "Menu") {
    TInputAction& action = Action(name, group);
    action.Down = true;
    action.WasDown = false;
    action.RepeatTimer = app->Input->RepeatDelay;
    Frame();
    action.Down = false;
    action.WasDown = false;
  }

  // A joystick in slot i whose state the test sets.
  TDIJoy* Stick(int32_t i) {
    auto& device = FSticks[static_cast<size_t>(i)];
    ZIJoystick* joystick = app->Input->Joysticks[static_cast<size_t>(i)];
    joystick->Device = &device;
    joystick->Attached = true;
    app->Input->LastJoystick = std::max(app->Input->LastJoystick, i);
    return &device;
  }

  // One frame of the given length: the timer measures it, the game runs it.
  void Frame(int64_t ms = 16) {
    frameMs = ms;
    Engine->Timer->Update();
    game->Update();
  }
  void Run(float seconds, int64_t ms = 16) {
    const auto frames = static_cast<int64_t>(seconds * 1000.0f / static_cast<float>(ms) + 0.5f);
    for (int64_t i = 0; i < frames; ++i) Frame(ms);
  }
  // Sets the frame time for rules driven directly, without the controller.
  void SetDelta(int64_t ms) {
    frameMs = ms;
    Engine->Timer->Update();
  }
  std::array<TDIJoy, 4> FSticks;

  template <typename T>
  T* Make(int32_t kind) {
    return static_cast<T*>(game->CreateEntity(kind));
  }
  int32_t CountKind(int32_t kind) const {
    int32_t n = 0;
    for (int32_t i = 0; i < game->EntityCount(); ++i) n += game->Entity(i)->Kind == kind;
    return n;
  }
};
