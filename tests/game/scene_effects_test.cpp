// The screen effects drawn on llvmpipe and read back: post-processing order
// and parameters, the motion blur ring, and no heap allocation while frames
// are drawn in steady state.

#include "scene_fixture.h"

#include "app_entity_main.h"
#include "app_game_player.h"
#include "app_glscene_blur.h"
#include "app_glscene_flash.h"
#include "app_glscene_postprocess.h"
#include "gl_2D.h"
#include "gl_main.h"
#include "resource_list.h"
#include "resource_texture.h"
#include "zok_main.h"
#include "zok_timer.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <atomic>
#include <string>
#include <string_view>
#include <utility>

namespace {

// Fragment programs that make each effect's work visible: mosaic halves the
// picture, flowers adds parameter 1's x, slow motion shows its parameters.
const char* const HalvingProgram =
    "!!ARBfp1.0\n"
    "PARAM half = {0.5, 0.5, 0.5, 1.0};\n"
    "TEMP c;\n"
    "TEX c, fragment.texcoord[0], texture[0], 2D;\n"
    "MUL result.color, c, half;\n"
    "END\n";
const char* const AddingProgram =
    "!!ARBfp1.0\n"
    "PARAM grow = program.env[1];\n"
    "PARAM one = {1.0, 1.0, 1.0, 1.0};\n"
    "TEMP c;\n"
    "TEX c, fragment.texcoord[0], texture[0], 2D;\n"
    "ADD c.xyz, c, grow.x;\n"
    "MOV c.w, one.x;\n"
    "MOV result.color, c;\n"
    "END\n";
const char* const ParameterProgram =
    "!!ARBfp1.0\n"
    "PARAM time = program.env[0];\n"
    "PARAM up = program.env[1];\n"
    "PARAM down = program.env[2];\n"
    "PARAM k = {0.25, 100.0, -100.0, 1.0};\n"
    "TEMP c;\n"
    "MUL c.x, time.x, k.x;\n"
    "MUL c.y, up.y, k.y;\n"
    "MUL c.z, down.y, k.z;\n"
    "MOV c.w, k.w;\n"
    "MOV result.color, c;\n"
    "END\n";

// The effects one by one, each its own program over its own copy (the
// picture test holds the combined way and the flowers' tiles to this one).
struct PostProcessFixture : SceneFixture {
  void Configure() override {
    SceneFixture::Configure();
    app->GL->Shortcuts.OnePassEffects = false;
    app->GL->Shortcuts.TiledFlowers = false;
    WriteData("shaders/pixel.txt", HalvingProgram);
    WriteData("shaders/flowers.txt", AddingProgram);
    WriteData("shaders/slowmotion.txt", ParameterProgram);
  }
  std::array<int, 4> Process() {
    Clear(0.4f, 0.4f, 0.4f);
    GLMain->ResetBindings();
    GLMain->System2D->Begin2D();
    scene->PostProcess->Render(false);
    GLMain->System2D->End2D();
    return Pixel(320, 240);
  }
};

struct EffectCase {
  float mosaic, slowMotion, flowers;
  std::array<int, 3> expected;
};

TEST_F(PostProcessFixture, EachEffectDrawsWhileItsTimeIsAboveZeroInItsOrder) {
  game->StateTime = 3;  // flowers parameter 1 = (0.24, 0.3, 0, 0)
  for (const EffectCase& c : {
           EffectCase{0, 0, 0, {102, 102, 102}},
           EffectCase{1, 0, 0, {51, 51, 51}},
           EffectCase{0, 0, 1, {163, 163, 163}},
           // Flowers works on the mosaic's picture: 0.4 / 2 + 0.24.
           EffectCase{1, 0, 1, {112, 112, 112}},
           // Slow motion shows (t / 4, 100 x 0.003, -100 x -0.003).
           EffectCase{0, 2, 0, {128, 77, 77}},
           EffectCase{-0.5f, 0, 0, {102, 102, 102}},
       }) {
    game->MosaicTime = c.mosaic;
    game->SlowMotionTime = c.slowMotion;
    game->FlowersTime = c.flowers;
    const auto p = Process();
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(p[k], c.expected[k], 2) << c.mosaic << " " << c.slowMotion << " " << c.flowers << " channel " << k;
    }
  }
}

struct BlurFixture : SceneFixture {
  void Configure() override {
    SceneFixture::Configure();
    ini->MotionBlur = true;
    ini->MotionBlurFrames = 15;
  }
  // One frame of the blur over a grey picture.
  std::array<int, 4> BlurFrame(int64_t ms) {
    Clear(0.4f, 0.4f, 0.4f);
    Tick(ms);
    GLMain->ResetBindings();
    GLMain->System2D->Begin2D();
    scene->Blur->Render();
    GLMain->System2D->End2D();
    return Pixel(320, 240);
  }
};

// A setting above ten (here put in memory past the settings' range) makes
// and uses only the ten pictures that drawing can use; of these, the one the
// next capture fills is never drawn, and the ring of drawn layers leaves it out.
TEST_F(BlurFixture, RingOfFifteenMakesOnlyThePicturesDrawingUses) {
  struct Case {
    bool DrawnOnly;
    int32_t Slots, Current, Highest;
  };
  // Twelve captures: the ring has gone round once and a bit.
  const Case cases[] = {{false, 10, 1, 9}, {true, 9, 2, 8}};
  ZAGLSBlur* blur = scene->Blur;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.DrawnOnly);
    GLMain->Shortcuts.BlurRingOfDrawnLayers = c.DrawnOnly;
    blur->Resize();
    EXPECT_EQ(blur->Frames->Count(), c.Slots);
    EXPECT_EQ(blur->Layers, 9);
    for (int frame = 0; frame < 12; ++frame) BlurFrame(60);
    EXPECT_EQ(ini->MotionBlurFrames, 10);
    EXPECT_EQ(blur->Current, c.Current);
    EXPECT_EQ(blur->Highest, c.Highest);
  }
}

TEST_F(BlurFixture, NothingIsCapturedOrDrawnInTheFirstTwentiethOfASecond) {
  ZAGLSBlur* blur = scene->Blur;
  blur->Raise(1.0f);
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(BlurFrame(16)[0], 102) << frame;
    EXPECT_EQ(blur->Current, -1);
  }
  // 0.064 s: the first capture, drawn over the frame as the newest layer.
  EXPECT_GT(BlurFrame(16)[0], 112);
  EXPECT_EQ(blur->Current, 0);
  EXPECT_NEAR(blur->Strength, 1.0f - 0.016f, 1e-4f);
}

TEST_F(BlurFixture, StrengthRisesOnlyAndDecaysOnePerSecond) {
  ZAGLSBlur* blur = scene->Blur;
  blur->Raise(0.5f);
  blur->Raise(0.3f);
  EXPECT_EQ(blur->Strength, 0.5f);
  blur->Raise(0.7f);
  EXPECT_EQ(blur->Strength, 0.7f);
  // Slow motion with 3 seconds left forces the strength to 1.1.
  game->SlowMotionTime = 3;
  for (int frame = 0; frame < 2; ++frame) BlurFrame(40);
  EXPECT_NEAR(blur->Strength, 1.1f - 0.04f, 1e-4f);
  game->SlowMotionTime = 0;
  for (int frame = 0; frame < 27; ++frame) BlurFrame(40);
  EXPECT_LE(blur->Strength, 0.0f);
  // Faded out: the picture is left as it is.
  EXPECT_EQ(BlurFrame(40)[0], 102);
}

TEST_F(BlurFixture, ScreenCopyAndBlurRingFollowTheWindowsSize) {
  struct Case {
    int Width, Height;
    TGLRect Fit;
  };
  const Case cases[] = {
      {1000, 500, {167, 0, 666, 500}},  // wide: bars left and right
      {400, 600, {0, 150, 400, 300}},   // tall: bars above and below
      {640, 480, {0, 0, 640, 480}},     // back to the start
  };
  ZAGLSBlur* blur = scene->Blur;
  // The ring at the size drawing keeps it at (drawing cuts the setting to ten).
  ini->MotionBlurFrames = ZAGLSBlur::MaxFrames;
  blur->Resize();
  const int64_t objects = ZOKObject::InstanceCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height));
    SDL_SetWindowSize(window, c.Width, c.Height);
    int w = 0;
    int h = 0;
    for (int i = 0; i < 200 && (w != c.Width || h != c.Height); ++i) {
      SDL_PumpEvents();
      SDL_GL_GetDrawableSize(window, &w, &h);
      if (w != c.Width || h != c.Height) SDL_Delay(5);
    }
    ASSERT_EQ(w, c.Width);
    GLMain->FitViewport();
    const ContextRecord context = GLMain->GetContextInfo();
    EXPECT_EQ((TGLRect{context.Mode[0], context.Mode[1], context.Mode[2], context.Mode[3]}), c.Fit);
    // The 2D frame keeps its 640 x 480 shape.
    EXPECT_NEAR(GLMain->System2D->Height, 480.0f, 1.0f);
    // The screen copy holds the whole viewport; every blur layer has its size
    // (or the power of two above it) and the trail starts afresh.
    EXPECT_GE(scene->ScreenTexture->Width, c.Fit.Width);
    EXPECT_GE(scene->ScreenTexture->Height, c.Fit.Height);
    EXPECT_LT(scene->ScreenTexture->Width, 2 * c.Fit.Width);
    EXPECT_EQ(blur->Layers, ZAGLSBlur::MaxFrames - 1);
    ASSERT_EQ(blur->Frames->Count(), blur->Layers);
    for (int32_t i = 0; i < blur->Frames->Count(); ++i) {
      EXPECT_GE(blur->Frame(i)->Width, c.Fit.Width);
      EXPECT_LT(blur->Frame(i)->Width, 2 * c.Fit.Width);
      EXPECT_GE(blur->Frame(i)->Height, c.Fit.Height);
    }
    EXPECT_EQ(blur->Current, -1);
    // Nothing made for the old size is left over.
    EXPECT_EQ(ZOKObject::InstanceCount(), objects);
    // The blur captures and draws at the new size without a GL error.
    blur->Raise(1.0f);
    for (int frame = 0; frame < 4; ++frame) BlurFrame(30);
    EXPECT_GE(blur->Current, 0);
    EXPECT_FALSE(GLMain->CheckError());
  }
}

// Counts the heap allocations the game's own code makes on the main thread
// while counting is on; the sanitizer allocator calls the hook for every
// allocation. The GL driver allocates inside its own calls as it likes and
// is not counted: an allocation counts when its first caller outside the
// sanitizer runtime and the C++ library lies in this executable, and no
// other library (the driver, which may use the C++ templates this
// executable holds) lies between it and the game's code.
std::atomic<int64_t> Allocations{0};
std::atomic<bool> Counting{false};
pthread_t MainThread;
const void* ProgramBase = nullptr;
thread_local bool InsideHook = false;
// Where in the program the first counted allocation was asked for: the
// program's frames as offsets for addr2line.
std::array<uintptr_t, 8> FirstCaller{};

bool CalledFromProgram() {
  void* frames[24];
  const int n = backtrace(frames, 24);
  // Below the hook lie the sanitizer's allocation frames, then the caller.
  bool pastHook = false;
  size_t kept = 0;
  std::array<uintptr_t, 8> where{};
  for (int i = 0; i < n; ++i) {
    Dl_info info{};
    if (dladdr(frames[i], &info) == 0) return false;
    if (!pastHook) {
      pastHook = info.dli_sname != nullptr && std::string_view(info.dli_sname) == "__sanitizer_malloc_hook";
      continue;
    }
    // The sanitizer's frames, and the C++ and C libraries' on behalf of their caller.
    const std::string_view file = info.dli_fname != nullptr ? info.dli_fname : "";
    if (file.find("libasan") != std::string_view::npos || file.find("libstdc++") != std::string_view::npos ||
        file.find("libc.so") != std::string_view::npos) {
      continue;
    }
    if (info.dli_fbase != ProgramBase) return false;  // another library's own allocation
    if (kept < where.size()) {
      where[kept++] = reinterpret_cast<uintptr_t>(frames[i]) - reinterpret_cast<uintptr_t>(ProgramBase);
    }
  }
  if (kept == 0) return false;
  if (FirstCaller[0] == 0) FirstCaller = where;
  return true;
}

}  // namespace

extern "C" void __sanitizer_malloc_hook(const volatile void*, size_t) {
  if (!Counting.load() || InsideHook || !pthread_equal(pthread_self(), MainThread)) return;
  InsideHook = true;
  if (CalledFromProgram()) ++Allocations;
  InsideHook = false;
}

namespace {

void StartCounting() {
  MainThread = pthread_self();
  Dl_info self{};
  dladdr(reinterpret_cast<void*>(&CalledFromProgram), &self);
  ProgramBase = self.dli_fbase;
  // The unwinder loads its library on first use: before counting starts.
  void* frames[2];
  backtrace(frames, 2);
}

struct SteadyFixture : SceneFixture {
  void Configure() override {
    SceneFixture::Configure();
    ini->MotionBlur = true;
    ini->MotionBlurFrames = 10;
    ini->ColorG = 0;
  }
  // Frames of the game and its drawing; the drawing's allocations counted.
  int64_t CountFrames(int frames, int64_t ms = 16) {
    int64_t counted = 0;
    for (int frame = 0; frame < frames; ++frame) {
      Tick(ms);
      game->Update();
      Allocations = 0;
      Counting = true;
      Draw();
      Counting = false;
      counted += Allocations.load();
      Clear();
    }
    return counted;
  }
};

TEST_F(SteadyFixture, DrawingAllocatesNothingFrameAfterFrame) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "counts through the sanitizer allocator";
#endif
  StartCounting();
  struct Step {
    const char* name;
    void (*enter)(SteadyFixture&);
    int warmUpFrames = 5;
    int64_t ms = 16;
  };
  const Step steps[] = {
      {"menu", [](SteadyFixture& f) { f.game->SetState(ZAGame::StateMenu); }},
      {"help", [](SteadyFixture& f) { f.game->SetState(ZAGame::StateHelp); }},
      {"hint", [](SteadyFixture& f) { f.game->SetState(ZAGame::StateHint); }},
      {"table", [](SteadyFixture& f) { f.game->SetState(ZAGame::StateHighScore); }},
      {"entry", [](SteadyFixture& f) { f.game->SetState(ZAGame::StateNameEntry); }},
      {"match", [](SteadyFixture& f) { f.game->NewMatch(); }},
      {"effects",
       [](SteadyFixture& f) {
         f.game->MosaicTime = f.game->FlowersTime = f.game->SlowMotionTime = 100;
         f.scene->Blur->Raise(1);
         f.scene->Flash->StartScore(0);
         f.scene->Flash->StartNewBall();
       }},
      // Seconds of play: the ball is served and leaves its trail, sparks and
      // flowers, and every buffer has grown to what the play needs.
      {"ball with particles", [](SteadyFixture& f) { f.scene->Blur->Raise(1); }, 60, 100},
  };
  for (const Step& step : steps) {
    step.enter(*this);
    const int64_t first = CountFrames(step.warmUpFrames, step.ms);
    // The entry page builds its prompt once: proof that the count sees the
    // drawing's allocations at all.
    if (std::string(step.name) == "entry") {
      EXPECT_GT(first, 0);
    }
    EXPECT_EQ(CountFrames(8, step.ms), 0) << step.name;
  }
  int32_t balls = 0;
  for (int32_t i = 0; i < game->EntityCount(); ++i) balls += game->Entity(i)->Kind == ZAEntity::KindBall;
  EXPECT_EQ(balls, 1);
  EXPECT_GT(game->ParticleCount(), 0);
}

// Seconds of a quick computer match, rules and drawing both counted: goals,
// power-ups appearing and picked up, sparks, trails and impacts. Once every pool has grown to what the play needs, nothing more is
// allocated.
TEST_F(SteadyFixture, PlayAllocatesNothingFrameAfterFrame) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "counts through the sanitizer allocator";
#endif
  StartCounting();
  ini->PowerUpTimer = 0.5f;
  ini->BallSpeedUpIncrease = 100.0f;
  game->NewMatch();
  struct TSeen {
    int32_t Goals = 0;
    int32_t MostPowerUps = 0;
    int32_t MostParticles = 0;
  };
  auto play = [this](int frames, bool count, int drawEvery) {
    TSeen seen;
    int64_t counted = 0;
    for (int frame = 0; frame < frames; ++frame) {
      const int32_t scores = game->PlayerOne->Score + game->PlayerTwo->Score;
      Allocations = 0;
      Counting = count;
      Tick(100);
      game->Update();
      if (frame % drawEvery == 0) Draw();
      Counting = false;
      counted += Allocations.load();
      if (frame % drawEvery == 0) Clear();
      seen.Goals += game->PlayerOne->Score + game->PlayerTwo->Score - scores;
      int32_t powerUps = 0;
      for (int32_t i = 0; i < game->EntityCount(); ++i) {
        powerUps += game->Entity(i)->Kind == ZAEntity::KindPowerUp;
      }
      seen.MostPowerUps = std::max(seen.MostPowerUps, powerUps);
      seen.MostParticles = std::max(seen.MostParticles, game->ParticleCount());
    }
    return std::make_pair(counted, seen);
  };
  // A minute of play, drawn now and then, grows every pool to what the
  // play needs.
  play(600, false, 10);
  play(10, false, 1);
  FirstCaller = {};
  const auto [counted, seen] = play(100, true, 1);
  std::string where;
  for (const uintptr_t offset : FirstCaller) where += " " + std::to_string(offset);
  EXPECT_EQ(counted, 0) << "the first asked for at program offsets" << where;
  EXPECT_GT(seen.Goals, 0);
  EXPECT_GT(seen.MostPowerUps, 0);
  EXPECT_GT(seen.MostParticles, 1);
}

}  // namespace
