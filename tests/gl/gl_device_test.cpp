/*
 * Checks the GL device and the engines under it in a real window: start-up log, blending, error
 * reporting, extension lookup, context slots, scene drawing, camera and vertex buffers. Most tests
 * take a started device from the fixture, change its state or call one of its engines, and then
 * compare GL state, pixels read back or log lines with values worked out by hand. Scenes and
 * engines that a test creates with a null parent are deleted by that test.
 */
#include "gl_camera.h"
#include "gl_extensions.h"
#include "gl_fixture.h"
#include "gl_frustum.h"
#include "gl_scene_generic.h"
#include "gl_scene_main.h"
#include "gl_vertexbufferengine.h"
#include "zok_console.h"

#include <algorithm>
#include <cmath>

namespace {

// Returns lines.size() when the text is missing, so callers must compare the result with the size
// before using it as a position.
size_t IndexOf(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<size_t>(std::find(lines.begin(), lines.end(), text) - lines.begin());
}

}  // namespace

TEST_F(GLFixture, WindowedStartUpKeepsTheDisplayAndLogsEverySubEngine) {
  SDL_DisplayMode before{};
  SDL_GetCurrentDisplayMode(0, &before);
  EXPECT_EQ(SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN, 0u);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], Width);
  EXPECT_EQ(viewport[3], Height);

  const ContextRecord info = Device->GetContextInfo();
  EXPECT_TRUE(info.InUse);
  EXPECT_EQ(info.Name, "View");
  EXPECT_EQ(info.Mode[2], Width);
  EXPECT_EQ(info.Mode[3], Height);
  EXPECT_EQ(Device->LastContext, 0);

  const auto lines = Env.LogLines();
  const std::vector<std::string> order = {
      "Initializing Module: ZOK GL",         "ZOK GL: Initializing...",
      "ZOK GL: Device Context created!",     "ZOK GL: Rendering Context created!",
      "ZOK GL: Initializing sub systems...", "ZOK GL: Camera initialized!",
      "ZOK GL: Model Engine initialized!",   "ZOK GL: Lighting Engine initialized!",
      "ZOK GL: Texture Engine initialized!", "ZOK GL: Display List Engine initialized!",
      "ZOK GL: Vertex Buffer Engine initialized!", "ZOK GL: GL 3D initialized!",
      "ZOK GL: Scene Engine initialized!"};
  // Holds the position of the previous message, so the loop checks order as well as presence.
  // Other lines may stand in between.
  size_t last = 0;
  for (const std::string& line : order) {
    const size_t at = IndexOf(lines, line);
    ASSERT_LT(at, lines.size()) << line;
    EXPECT_GE(at, last) << line;
    last = at;
  }
  EXPECT_TRUE(Env.ErrorLines().empty());

  // Forty characters go in and 32 come back: a long context name is cut, not refused.
  Device->SetContextName(0, std::string(40, 'n'));
  EXPECT_EQ(Device->GetContextInfo().Name, std::string(32, 'n'));
  SDL_DisplayMode after{};
  SDL_GetCurrentDisplayMode(0, &after);
  EXPECT_EQ(after.w, before.w);
  EXPECT_EQ(after.h, before.h);
}

TEST_F(GLFixture, BlendModesComputeTheDocumentedColours) {
  // Destination (0.2, 0.4, 0.8, 0.5); colour (0.6, 0.3, 0.9), alpha 0.5.
  const float dr = 0.2f, dg = 0.4f, db = 0.8f, da = 0.5f;
  // Worked for red: mode 0 gives 0.6 * 0.5 + 0.2 * 0.5 = 0.4, or 102 as a byte; mode 3 gives 0.2 *
  // (1 - 0.4 * 0.5) = 0.16; mode 6 gives 0.2 * 0.6 * 0.5 = 0.06. Blue in mode 1 would be 0.45 +
  // 0.8 = 1.25, which is why mix clamps at 1.
  const float r = 0.6f, g = 0.3f, b = 0.9f, a = 0.5f;
  struct Case {
    int Mode;
    std::array<float, 3> Expected;
  };
  const auto mix = [&](float s, float d, float sf, float df) { return std::min(1.0f, s * sf + d * df); };
  // The saturate factor of GL is the smaller of source alpha and 1 - destination alpha. This makes
  // mode 4 depend on the alpha stored in the frame, so the window needs alpha bits.
  const float sat = std::min(a, 1 - da);
  const Case cases[] = {
      {0, {mix(r, dr, a, 1 - a), mix(g, dg, a, 1 - a), mix(b, db, a, 1 - a)}},
      {1, {mix(r, dr, a, 1), mix(g, dg, a, 1), mix(b, db, a, 1)}},
      {2, {mix(r, dr, a, 1 - a), mix(g, dg, a, 1 - a), mix(b, db, a, 1 - a)}},
      // Source colour (1 - c) * a: destination times (1 - source).
      {3, {dr * (1 - (1 - r) * a), dg * (1 - (1 - g) * a), db * (1 - (1 - b) * a)}},
      {4, {mix(r, dr, sat, 1 - da), mix(g, dg, sat, 1 - da), mix(b, db, sat, 1 - da)}},
      {5, {mix(r, dr, dr, 1 - a), mix(g, dg, dg, 1 - a), mix(b, db, db, 1 - a)}},
      {6, {dr * r * a, dg * g * a, db * b * a}},
  };
  glEnable(GL_BLEND);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Mode);
    // Cleared again for each case, because the quad before it changed both the colour and the
    // alpha that the next formula starts from.
    glClearColor(dr, dg, db, da);
    glClear(GL_COLOR_BUFFER_BIT);
    Device->SetBlendMode(c.Mode, {r, g, b}, a);
    DrawFullQuad();
    const auto pixel = ReadPixel(10, 10);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(pixel[static_cast<size_t>(i)], c.Expected[static_cast<size_t>(i)] * 255, 2.5);
  }

  // Mode 7 keeps the factors and colour of the mode before it (additive here).
  Device->SetBlendMode(1, {r, g, b}, a);
  // Black is passed in on purpose: the current colour must still have red 0.6 afterwards, which
  // shows that mode 7 ignores its colour as well.
  Device->SetBlendMode(7, {0, 0, 0}, 1);
  GLint source = 0, destination = 0;
  glGetIntegerv(GL_BLEND_SRC, &source);
  glGetIntegerv(GL_BLEND_DST, &destination);
  EXPECT_EQ(source, GL_SRC_ALPHA);
  EXPECT_EQ(destination, GL_ONE);
  GLfloat colour[4] = {};
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_NEAR(colour[0], r, 1e-6);

  // Mode 3 with alpha 0 sends (0, 0, 0, 0) and leaves the frame as it was.
  glClearColor(dr, dg, db, da);
  glClear(GL_COLOR_BUFFER_BIT);
  Device->SetBlendMode(3, {r, g, b}, 0);
  DrawFullQuad();
  EXPECT_NEAR(ReadPixel(5, 5)[2], db * 255, 1.5);
}

TEST_F(GLFixture, SwitchesFollowTheirGates) {
  Device->BlendingAllowed = false;
  // Blending is switched on first, so finding it off shows that a closed gate actively disables it
  // and does not merely skip the request.
  glEnable(GL_BLEND);
  Device->EnableBlending(true);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  Device->BlendingAllowed = true;
  Device->EnableBlending(true);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));

  Device->SmoothShading = false;
  // Asks for smooth shading; with SmoothShading off the model must be flat all the same.
  Device->SetFlatShading(false);
  GLint shade = 0;
  glGetIntegerv(GL_SHADE_MODEL, &shade);
  EXPECT_EQ(shade, GL_FLAT);
}

TEST_F(GLFixture, CheckErrorNamesTheFirstPendingErrorAndClearsAll) {
  // GL keeps a separate flag for each kind of error, so two are pending here. The first CheckError
  // has to fetch both but log one, otherwise the second call would still find GL_INVALID_VALUE.
  glEnable(0x1234);  // GL_INVALID_ENUM
  glLineWidth(-1);   // GL_INVALID_VALUE
  EXPECT_TRUE(Device->CheckError());
  EXPECT_FALSE(Device->CheckError());
  const std::string log = Env.ReadFile("log.txt");
  EXPECT_NE(log.find("GL Error occurred: \n\rGL_INVALID_ENUM"), std::string::npos);
  EXPECT_EQ(log.find("GL_INVALID_VALUE"), std::string::npos);
}

TEST(Extensions, SubstringSearchOverTheCombinedString) {
  const std::string driver = " GL_ARB_multitexture GL_EXT_texture3D GLX_EXT_swap_control ";
  struct Case {
    const char* Name;
    bool Found;
  };
  // A plain, case-sensitive substring search: "GL_EXT_texture" is found because "GL_EXT_texture3D"
  // begins with it. A hit does not prove that an extension of exactly that name exists.
  for (const Case c : {Case{"GL_EXT_texture", true}, Case{"GL_EXT_texture3D", true}, Case{"GLX_EXT_swap_control", true},
                       Case{"GL_ARB_vertex_program", false}, Case{"gl_arb_multitexture", false}}) {
    EXPECT_EQ(ExtensionInString(driver, c.Name), c.Found) << c.Name;
  }
  EXPECT_TRUE(ExtensionInString(" GL_A GL_LAST", "GL_LAST"));  // at the very end
  EXPECT_FALSE(ExtensionInString("GL_A", "GL_A"));             // not longer than the name
}

TEST_F(GLFixture, ExtensionSupportedReadsGlAndWindowSystemStrings) {
  EXPECT_TRUE(ExtensionSupported("GL_ARB_multitexture"));
  EXPECT_FALSE(ExtensionSupported("GL_NO_SUCH_extension"));
  const std::string platform = SdlGLContext::PlatformExtensions();
  ASSERT_FALSE(platform.empty());
  // The platform's list differs between machines, so the test takes whatever name comes first.
  // Without a space, find returns npos and substr keeps the whole string.
  const std::string first = platform.substr(0, platform.find(' '));
  EXPECT_TRUE(ExtensionSupported(first)) << first;
}

TEST_F(GLFixture, ContextTableRules) {
  const int32_t second = Device->AddContext(Window, "SECOND");
  EXPECT_EQ(second, 1);
  EXPECT_TRUE(Env.ErrorLines().empty());  // made sharing lists with context 0
  Device->DeleteContext(1);
  EXPECT_FALSE(Device->Context(1).InUse);
  // Deleting a context frees its slot but does not lower LastContext, and the slot is not reused:
  // the next AddContext returns 2, not 1.
  EXPECT_EQ(Device->LastContext, 1);

  Device->SelectContext(5);
  Device->SelectContext(0);
  const auto errors = Env.ErrorLines();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "  ERROR: ZOK_GL: Selected Rendering Context does not exist!");
  EXPECT_EQ(Device->ViewWidth, Width);
  EXPECT_EQ(Device->AddContext(Window, "THIRD"), 2);
  Device->SelectContext(0);
}

TEST_F(GLFixture, FrameDrawsTheActiveSceneAndClearsAfterTheSwap) {
  // Paints the frame white, so a black pixel after Device->Render can come only from a clear that
  // ran later than the scene. The clear colour is set back to black inside, since the device's own
  // clear would otherwise be white too.
  struct CountingScene : GLScene {
    using GLScene::GLScene;
    void Render() override {
      ++Frames;
      glClearColor(1, 1, 1, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      glClearColor(0, 0, 0, 1);
    }
    int Frames = 0;
  };
  auto* first = new CountingScene(nullptr, "First");
  first->Init();
  Device->Render();
  EXPECT_EQ(first->Frames, 1);
  EXPECT_EQ(ReadPixel(1, 1)[0], 0);  // cleared for the next frame
  Device->SceneEngine->Enabled = false;
  Device->Render();
  EXPECT_EQ(first->Frames, 1);
  Device->SceneEngine->Enabled = true;
  auto* second = new CountingScene(nullptr, "Second");
  // Init also makes a scene the active one: from here the second is drawn and the first keeps its
  // count of 1.
  second->Init();
  Device->Render();
  EXPECT_EQ(first->Frames, 1);
  EXPECT_EQ(second->Frames, 1);
  const auto lines = Env.LogLines();
  EXPECT_LT(IndexOf(lines, "ZOK GL: Scene initialized: \"Second\"!"), lines.size());
  // Detached before the deletes, so the engine does not keep a pointer to a dead scene. The Render
  // that follows must cope with having no active scene.
  Device->SceneEngine->SetActiveScene(nullptr);
  Device->Render();
  delete first;
  delete second;
}

TEST_F(GLFixture, CameraProjectionAndFrustum) {
  GLfloat projection[16];
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  // The cotangent of half the 45 degree vertical view angle, about 2.414. The horizontal term is
  // that times 3 / 4 for a 4:3 window, and the depth term puts the near plane at 0.4 and the far
  // one at 200.
  const float f = 1 / std::tan(22.5f * 3.14159265f / 180);
  EXPECT_NEAR(projection[5], f, 1e-4);
  EXPECT_NEAR(projection[0], f * 3 / 4, 1e-4);
  const float expectedDepth = (200 + 0.4f) / (0.4f - 200);
  EXPECT_NEAR(projection[10], expectedDepth, 1e-4);

  GLCamera* camera = Device->Camera;
  camera->Apply();
  GLFrustum* frustum = camera->Frustum;
  // The eye sits at (0, 2, 0) looking down the negative z axis.
  EXPECT_TRUE(frustum->PointInside(0, 2, -10));
  EXPECT_FALSE(frustum->PointInside(0, 2, 10));
  EXPECT_FALSE(frustum->PointInside(0, 2, -300));
  // Ten units ahead the view reaches 10 / 1.81, about 5.5, to either side, so x = 50 is far out.
  // The point at z = -300 fails on the far plane and the one at z = 10 lies behind the eye.
  EXPECT_FALSE(frustum->PointInside(50, 2, -10));
  const auto& nearPlane = frustum->Planes[5];
  // The plane is -z - 0.4 = 0 with its normal pointing into the view, so points with z below -0.4
  // are on the inner side.
  EXPECT_NEAR(nearPlane[2], -1, 1e-4);
  EXPECT_NEAR(nearPlane[3], -0.4, 1e-3);

  camera->SetZoom(2);
  camera->UpdateProjection();
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  // A zoom of 2 halves the view angle from 45 to 22.5 degrees, hence the half angle of 11.25.
  // SetZoom is followed by UpdateProjection before the matrix is read.
  EXPECT_NEAR(projection[5], 1 / std::tan(11.25f * 3.14159265f / 180), 1e-3);

  camera->Enabled = false;
  camera->SetPlacement({5, 5, 5}, {10, 20, 30});
  camera->Apply();
  GLfloat modelView[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
  // Indices 0, 5, 10 and 15 are the diagonal, so this expects the identity: a disabled camera
  // ignores its placement.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(modelView[i], i % 5 == 0 ? 1.0f : 0.0f);
}

TEST_F(GLFixture, VertexBufferEngineWithoutTheExtension) {
  // Reports the extension as missing whatever the driver offers, so Init takes the path without
  // buffers on any machine.
  struct NoBuffers : GLVertexBufferEngine {
    using GLVertexBufferEngine::GLVertexBufferEngine;
    bool HasVertexBufferObjects() override { return false; }
  };
  const size_t before = Env.LogLines().size();
  auto* engine = new NoBuffers(nullptr);
  engine->Init();
  const auto lines = Env.LogLines();
  // Exactly one new line, so Init must not log the missing extension. The multitexture entry point
  // is still fetched, while the buffer ones stay null, so callers have to check Supported before
  // using them.
  ASSERT_EQ(lines.size(), before + 1);
  EXPECT_EQ(lines.back(), "ZOK GL: Vertex Buffer Engine initialized!");
  EXPECT_FALSE(engine->Supported);
  EXPECT_NE(engine->glClientActiveTextureARB, nullptr);
  EXPECT_EQ(engine->glBindBufferARB, nullptr);
  delete engine;
}
