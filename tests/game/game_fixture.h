#pragma once
// A live engine, application and game controller with a scripted frame
// clock and a seeded random sequence, so that every run replays exactly.
// The program folder has its "data" folder, as an installed game does.

#include "app_entity_main.h"
#include "app_game_main.h"
#include "app_ini.h"
#include "app_main.h"
#include "math_random.h"
#include "resource_list.h"
#include "test_engine.h"
#include "zok_main.h"
#include "zok_timer.h"

#include <gtest/gtest.h>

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
  }
  void TearDown() override {
    delete app;
    App = nullptr;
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
