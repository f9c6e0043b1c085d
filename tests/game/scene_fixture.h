#pragma once
// The game scene on a live GL device: a hidden 640 x 480 window, the
// application with its settings and game controller, the scene initialised
// from the game's own data (linked into the test's program folder), a
// scripted frame clock and a seeded random sequence. Pictures are read back
// from the back buffer before it is cleared.

#include "app_game_main.h"
#include "app_glscene_main.h"
#include "app_ini.h"
#include "app_main.h"
#include "test_engine.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

struct SceneFixture : testing::Test {
  static constexpr int Width = 640;
  static constexpr int Height = 480;

  TestEngine env;
  SDL_Window* window = nullptr;
  ZOKApp* app = nullptr;
  ZAGame* game = nullptr;
  ZAIni* ini = nullptr;
  ZAGLScene* scene = nullptr;
  int64_t clock = 0;
  int64_t frameMs = 16;

  void SetUp() override;
  void TearDown() override;
  // Settings before the scene is made; the default turns motion blur off and
  // the tint to white, so that pictures hold exactly what was drawn.
  virtual void Configure() {
    ini->MotionBlur = false;
    ini->ColorR = ini->ColorG = ini->ColorB = 1.0f;
  }
  // Replaces a data file of the program folder ("shaders/pixel.txt").
  void WriteData(const std::string& relative, const std::string& text);

  // The timer measures a frame of ms milliseconds.
  void Tick(int64_t ms = 16);
  // One frame as the main loop draws it, without the swap: the back buffer
  // holds the picture until Clear.
  void Draw();
  void Clear(float r = 0, float g = 0, float b = 0);
  // A pixel of the back buffer at 2D screen coordinates (y downwards).
  std::array<int, 4> Pixel(int x, int y);
  // Pixels of a screen rectangle whose red or blue (the tint keeps both)
  // exceed 100.
  int BrightPixels(int left, int top, int right, int bottom);
};
