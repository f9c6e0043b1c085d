#pragma once
// A live GL device on a hidden SDL window of its own, with an engine whose
// program folder is a fresh temporary folder.

#include "gl_main.h"
#include "test_engine.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

class GLFixture : public ::testing::Test {
protected:
  static constexpr int Width = 640;
  static constexpr int Height = 480;

public:
  // A hidden window for GL with the attributes the game asks for; none when
  // SDL cannot make one.
  static SDL_Window* OpenWindow(int width, int height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    return SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  }

protected:
  void SetUp() override {
    const SDL_Point size = WindowSize();
    Window = OpenWindow(size.x, size.y);
    ASSERT_NE(Window, nullptr) << SDL_GetError();
    Device = new ZOKGL(nullptr);
    Device->Initialize(Window, "View", 0, 0, size.x, size.y, 32, 60, false);
  }

  // Size of the window and the viewport; 640 x 480 unless a test asks otherwise.
  virtual SDL_Point WindowSize() const { return {Width, Height}; }

  void TearDown() override {
    delete Device;
    if (Window != nullptr) SDL_DestroyWindow(Window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // Colour of a pixel of the back buffer, bytes red, green, blue, alpha.
  std::array<int, 4> ReadPixel(int x, int y) {
    uint8_t p[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
  }

  // A quad over the whole viewport in the current colour, no depth, no culling.
  void DrawFullQuad() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glBegin(GL_QUADS);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
  }

  TestEngine Env;
  SDL_Window* Window = nullptr;
  ZOKGL* Device = nullptr;
};
