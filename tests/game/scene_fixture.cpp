/*
 * Builds a complete application for a test, then lets the test step time and draw frames by hand.
 * SetUp prepares files, random seed and clock before it creates the application. Tick sets the
 * time the next Draw sees, and Pixel and BrightPixels read what Draw left in the back buffer.
 */
#include "scene_fixture.h"

#include "gl_2D.h"
#include "gl_camera.h"
#include "gl_main.h"
#include "gl_scene_main.h"
#include "gl_textureengine.h"
#include "math_random.h"
#include "zok_main.h"
#include "zok_timer.h"

#include <epoxy/gl.h>

#include <filesystem>
#include <vector>

void SceneFixture::SetUp() {
  namespace fs = std::filesystem;
  const fs::path game_dir = TOLVO_PROGRAM_DIR;
  fs::create_directory_symlink(game_dir / "textures", env.Folder() + "textures");
  fs::create_directories(env.Folder() + "shaders");
  // Copies, unlike the linked textures, so WriteData can replace a shader without touching the
  // game's own file.
  for (const char* name : {"particle", "pixel", "slowmotion", "flowers"}) {
    fs::copy_file(game_dir / "shaders" / (std::string(name) + ".txt"), env.Folder() + "shaders/" + name + ".txt");
  }
  env.WriteFile("data/.keep", "");
  ZMRandom::SetSeed(12345);
  // Each read moves the clock on by frameMs, so time passes only when it is read: two reads after
  // Tick(250) add 500 ms.
  Engine->Timer->SetClock([this] {
    clock += frameMs;
    return clock;
  });

  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  // SDL takes these attributes into account when it creates the window, so they must come first.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  window = SDL_CreateWindow("scene", 0, 0, Width, Height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();

  app = new ZOKApp(nullptr);
  App = app;
  ini = app->Ini;
  ini->ApplyDefaults();
  game = app->Game;
  // Runs after the defaults, which would overwrite its settings, and before the device and scene
  // are initialised.
  Configure();
  app->GL->Initialize(window, "View", 0, 0, Width, Height, 32, 60, false);
  scene = new ZAGLScene(app, "Scene");
  app->Scene = scene;
  scene->Init();
  Clear();
}

void SceneFixture::TearDown() {
  // Goes before the window its GL device was initialised on; null if SetUp stopped early, which
  // delete accepts.
  delete app;
  App = nullptr;
  if (window != nullptr) SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SceneFixture::WriteData(const std::string& relative, const std::string& text) {
  std::filesystem::remove(env.Folder() + relative);
  env.WriteFile(relative, text);
}

void SceneFixture::Tick(int64_t ms) {
  frameMs = ms;
  Engine->Timer->Update();
}

void SceneFixture::Draw() {
  ZOKGL* device = GLMain;
  device->ResetBindings();
  device->TextureEngine->DisableAll();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  device->Camera->Apply();
  device->SceneEngine->Render();
  device->System2D->RenderOverlay();
  glFinish();
}

void SceneFixture::Clear(float r, float g, float b) {
  glClearColor(r, g, b, 1);
  GLMain->Clear();
  glClearColor(0, 0, 0, 1);
}

std::array<int, 4> SceneFixture::Pixel(int x, int y) {
  uint8_t p[4] = {};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  // GL counts rows from the bottom: y = 0 reads row 479.
  glReadPixels(x, Height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2], p[3]};
}

int SceneFixture::BrightPixels(int left, int top, int right, int bottom) {
  const int w = right - left;
  const int h = bottom - top;
  std::vector<uint8_t> rows(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  // Right and bottom are exclusive: screen rows 20 to 39 are GL rows 440 to 459.
  glReadPixels(left, Height - bottom, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  int bright = 0;
  for (size_t i = 0; i < rows.size(); i += 4) bright += rows[i] > 100 || rows[i + 2] > 100;
  return bright;
}
