// Compiles the game's ARB programs on the GL driver and runs them: the
// particle program must spread a centre into a turned square, the three
// screen effects must change the picture while active and leave it as it
// was when their time runs out.

#include "asset_reading.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int View = 256;

// Both tests share one hidden window and GL context, created before the first test and destroyed
// after the last. GL state carries over between them, so each test sets its own matrices and
// disables the programs it enabled.
class ShaderPrograms : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // The compatibility profile is needed for glBegin, the matrix stack and the ARB programs,
    // which a core profile does not offer.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    Window = SDL_CreateWindow("shaders", 0, 0, View, View, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(Window, nullptr) << SDL_GetError();
    Context = SDL_GL_CreateContext(Window);
    ASSERT_NE(Context, nullptr) << SDL_GetError();
  }
  static void TearDownTestSuite() {
    SDL_GL_DeleteContext(Context);
    SDL_DestroyWindow(Window);
    SDL_Quit();
  }
  void SetUp() override {
    ASSERT_TRUE(epoxy_has_gl_extension("GL_ARB_vertex_program"));
    ASSERT_TRUE(epoxy_has_gl_extension("GL_ARB_fragment_program"));
    glViewport(0, 0, View, View);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
  }

  // Uploads a program file as the engine does: its lines, each followed by
  // a carriage return and a line feed.
  static GLuint Upload(GLenum target, const std::string& name) {
    std::ifstream in(ProgramDir + "shaders/" + name + ".txt");
    EXPECT_TRUE(in.good()) << name;
    std::string text;
    for (std::string line; std::getline(in, line);) text += line + "\r\n";
    GLuint id = 0;
    glGenProgramsARB(1, &id);
    glBindProgramARB(target, id);
    glProgramStringARB(target, GL_PROGRAM_FORMAT_ASCII_ARB, GLsizei(text.size()), text.data());
    GLint errorAt = 0;
    // The driver reports position -1 when it accepted the program text, otherwise the offset of
    // the error. EXPECT is used since ASSERT cannot return from a function with a result.
    glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &errorAt);
    EXPECT_EQ(errorAt, -1) << name << ": " << reinterpret_cast<const char*>(glGetString(GL_PROGRAM_ERROR_STRING_ARB));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << name;
    return id;
  }

  // The texture stays bound to the active unit, so the caller chooses the unit beforehand. The
  // minifying filter must be one without mipmaps because just level 0 is uploaded.
  static GLuint MakeTexture(int w, int h, const std::vector<uint8_t>& rgba) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return id;
  }

  static std::vector<uint8_t> ReadBack() {
    std::vector<uint8_t> pixels(size_t(View) * View * 4);
    glReadPixels(0, 0, View, View, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  }

  static SDL_Window* Window;
  static SDL_GLContext Context;
};
SDL_Window* ShaderPrograms::Window = nullptr;
SDL_GLContext ShaderPrograms::Context = nullptr;

TEST_F(ShaderPrograms, ParticleProgramTurnsAndScalesEachCorner) {
  const GLuint program = Upload(GL_VERTEX_PROGRAM_ARB, "particle");
  // Left half red, right half blue, so the texture's placement shows.
  const GLuint texture = MakeTexture(2, 1, {255, 0, 0, 255, 0, 0, 255, 255});
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, View, View, 0, -1, 1);  // y downwards, as on the game's screen
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_VERTEX_PROGRAM_ARB);

  struct TCase {
    float Angle, Size;
    std::vector<std::pair<int, int>> Lit, Dark;  // offsets from the centre
  };
  // Size is half the side: unturned, 36 lies inside the edge at 40 and 44 outside. Turned, the
  // corner reaches 56.6 on an axis, so 52 is lit and 60 dark, while (32, 32) has 32 + 32 = 64 >
  // 56.6 and falls outside the diamond.
  const TCase cases[] = {
      {0, 40, {{-36, 0}, {36, 0}, {0, -36}, {0, 36}, {-36, -36}}, {{-44, 0}, {44, 0}, {0, 44}}},
      // Turned by 45 degrees: a diamond reaching 40 * sqrt(2) along the axes.
      {45, 40, {{-52, 0}, {52, 0}, {0, 52}}, {{-32, -32}, {32, 32}, {-60, 0}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Angle);
    glClear(GL_COLOR_BUFFER_BIT);
    const float s = std::sin(c.Angle * 3.14159265f / 180.0f), co = std::cos(c.Angle * 3.14159265f / 180.0f);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const float coords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    glBegin(GL_QUADS);
    // The four vertices carry the same centre, so without the program the quad would have no area.
    // The corner direction travels in texture unit 1; sine, cosine and size in unit 2. glVertex
    // comes last because it emits the vertex with the attributes current at that moment.
    for (int v = 0; v < 4; ++v) {
      glColor4f(1, 1, 1, 1);
      glMultiTexCoord2f(GL_TEXTURE0, coords[v][0], coords[v][1]);
      glMultiTexCoord2f(GL_TEXTURE1, corners[v][0], corners[v][1]);
      glMultiTexCoord3f(GL_TEXTURE2, s, co, c.Size);
      glVertex3f(128, 128, 0);
    }
    glEnd();
    // Screen row 128 + dy becomes row 255 - (128 + dy) = 127 - dy counted from the bottom; dy =
    // -36 gives row 163.
    const auto pixels = ReadBack();
    // Read-back rows run from the bottom; the screen's y runs downwards.
    auto at = [&](int dx, int dy) { return &pixels[(size_t(127 - dy) * View + 128 + dx) * 4]; };
    for (auto [dx, dy] : c.Lit) EXPECT_GT(at(dx, dy)[0] + at(dx, dy)[2], 200) << dx << "," << dy;
    for (auto [dx, dy] : c.Dark) EXPECT_EQ(at(dx, dy)[0] + at(dx, dy)[2], 0) << dx << "," << dy;
    if (c.Angle == 0) {
      EXPECT_GT(at(-20, 0)[0], 200);  // texture's left half on the left
      EXPECT_GT(at(20, 0)[2], 200);
    }
  }
  glDisable(GL_VERTEX_PROGRAM_ARB);
  glDeleteProgramsARB(1, &program);
  glDeleteTextures(1, &texture);
}

TEST_F(ShaderPrograms, ScreenEffectsChangeThePictureOnlyWhileActive) {
  std::vector<uint8_t> picture(size_t(View) * View * 4);
  for (int y = 0; y < View; ++y)
    for (int x = 0; x < View; ++x) {
      // Row 0 of the upload is the bottom row of the texture, and the projection below also has y
      // upwards, so ReadBack returns the bytes in the same order and needs no flip.
      uint8_t* p = &picture[(size_t(y) * View + x) * 4];
      p[0] = uint8_t(x);
      p[1] = uint8_t(y);
      p[2] = uint8_t((x ^ y) * 7);
      p[3] = 0;  // the frame's alpha must not matter
    }
  TPicture flowers;
  ASSERT_TRUE(ReadPng(ProgramDir + "textures/objects/flowerpower.png", flowers));
  // MakeTexture binds to the active unit: the flowers go to unit 1, then unit 0 becomes active
  // again for the screen picture.
  glActiveTexture(GL_TEXTURE1);
  const GLuint flowerTexture = MakeTexture(flowers.Width, flowers.Height, flowers.Rgba);
  glActiveTexture(GL_TEXTURE0);
  const GLuint screen = MakeTexture(View, View, picture);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 1, 0, 1, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // With blending on, an effect that passed the picture's alpha 0 through would leave the black
  // background standing, and the comparison at time 0.0001 would fail.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

  struct TEffect {
    const char* Name;
    float Parameters[3][4];  // as the game sets them, time in [0][0]
  };
  const float state = 3.0f;  // seconds into the match state
  const TEffect effects[] = {
      {"pixel", {{0, 0, 0, 1}, {100, 0.01f, 0, 1}, {0, 0, 0, 1}}},
      {"slowmotion", {{0, 0, 0, 1}, {0, 0.003f, 0, 1}, {0, -0.003f, 0, 1}}},
      {"flowers", {{0, 0, 0, 1}, {0.08f * state, 0.1f * state, 0, 0}, {0.08f, 0.04f, 0, 1}}},
  };
  for (const TEffect& e : effects) {
    SCOPED_TRACE(e.Name);
    const GLuint program = Upload(GL_FRAGMENT_PROGRAM_ARB, e.Name);
    glEnable(GL_FRAGMENT_PROGRAM_ARB);
    // The first pass draws with the effect active, the second with its time almost run out, using
    // the same program.
    for (float time : {3.0f, 0.0001f}) {
      glClear(GL_COLOR_BUFFER_BIT);
      glProgramEnvParameter4fARB(GL_FRAGMENT_PROGRAM_ARB, 0, time, 0, 0, 1);
      for (int i = 1; i < 3; ++i)
        glProgramEnvParameter4fvARB(GL_FRAGMENT_PROGRAM_ARB, GLuint(i), e.Parameters[i]);
      glBegin(GL_QUADS);
      const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      for (const auto& c : corners) {
        glMultiTexCoord2f(GL_TEXTURE0, c[0], c[1]);
        glMultiTexCoord2f(GL_TEXTURE1, c[0], c[1]);
        glVertex2f(c[0], c[1]);
      }
      glEnd();
      const auto out = ReadBack();
      double difference = 0;
      for (size_t i = 0; i < out.size(); i += 4)
        for (size_t c = 0; c < 3; ++c) difference += std::abs(int(out[i + c]) - int(picture[i + c]));
      // The mean change per colour channel: the sum is divided by 256 * 256 * 3 = 196608 values.
      // The limit of 0.5 leaves room for rounding, yet fails if every channel is off by one.
      difference /= double(View) * View * 3;
      if (time > 1) {
        EXPECT_GT(difference, 2.0) << "effect changes nothing";
      } else {
        EXPECT_LT(difference, 0.5) << "picture not restored at the end of the effect";
      }
    }
    glDisable(GL_FRAGMENT_PROGRAM_ARB);
    glDeleteProgramsARB(1, &program);
  }
  glDeleteTextures(1, &screen);
  glDeleteTextures(1, &flowerTexture);
}

}  // namespace
