// Frame benchmark: the game in scripted states, drawn frame after frame with
// vertical sync off, timed per frame. Run it on a display (Xvfb will do):
//
//   tolvo_frame_bench [frames] [width height]
//
// Without a size it runs itself at 640 x 480 and at 1024 x 768. The
// environment variable TOLVO_BENCH_LONG_WAY names drawing shortcuts to turn
// off (comma-separated, or "all"), to measure the game without them.
//
// Each state (the main menu; a match with no effect; a match with motion
// blur, the three post-processing effects and the flowers particles; and the
// same with the score and new-ball flashes shown all the time) is timed in
// rounds that alternate with a
// reference frame: clear, one additive full-screen quad sampling a
// screen-sized RGBA texture with linear filtering, swap. The figures are the
// medians over the rounds, in milliseconds and in reference frames, both in
// wall time and in the process's CPU time (the driver's drawing threads
// included), which varies less when other programs share the machine.
// The game's clock advances 1/60 s per frame however long the frame takes,
// and every state starts from the same random seed, so that every run, on
// a slow or loaded machine as on a 60 fps one, draws the same scenes: the
// same rallies, goals, sparks and blur captures. (A match's rally speeds the
// ball up, and a fast ball raises the motion blur and leaves a longer trail
// of sparks, so a state drawn over more frames is heavier.)

#include "app_game_main.h"
#include "app_glscene_blur.h"
#include "app_glscene_flash.h"
#include "app_glscene_main.h"
#include "app_ini.h"
#include "app_main.h"
#include "bench_shortcuts.h"
#include "gl_2D.h"
#include "gl_main.h"
#include "gl_materialengine.h"
#include "gl_textureengine.h"
#include "math_random.h"
#include "resource_texture.h"
#include "sdl_window.h"
#include "zok_convert.h"
#include "zok_file.h"
#include "zok_main.h"
#include "zok_timer.h"

#include <epoxy/gl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int Rounds = 3;

struct TState {
  const char* Name;
  std::function<void()> Enter;
  // Run before every frame to hold the state.
  std::function<void()> Hold;
};

// Milliseconds of the process's CPU time, the driver's drawing threads included.
double CpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct TFrameTime {
  double Wall = 0;
  double Cpu = 0;
};

template <typename F>
TFrameTime MillisecondsPerFrame(int frames, F frame) {
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = CpuMilliseconds();
  for (int i = 0; i < frames; ++i) frame();
  const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  return {spent.count() / frames, (CpuMilliseconds() - cpuStart) / frames};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The reference frame's picture: a screen-sized RGBA texture of smooth
// colour ramps, sampled linearly without mipmaps.
ZRTexture* CreateReferenceTexture(int width, int height) {
  std::vector<uint8_t> texels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* t = &texels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
      t[0] = static_cast<uint8_t>(x * 255 / width);
      t[1] = static_cast<uint8_t>(y * 255 / height);
      t[2] = static_cast<uint8_t>((x + y) & 255);
      t[3] = 255;
    }
  }
  auto* texture = new ZRTexture(nullptr);
  GLMain->TextureEngine->ResetBindCache();
  glGenTextures(1, &texture->GLId);
  texture->BindId = texture->GLId;
  glBindTexture(GL_TEXTURE_2D, texture->GLId);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  texture->Width = width;
  texture->Height = height;
  texture->PixelType = 1;
  texture->Loaded = true;
  return texture;
}

// Clear, one additive full-screen quad of the reference texture, swap.
void DrawReferenceFrame(ZRTexture* picture) {
  ZOKGL* device = GLMain;
  device->ResetBindings();
  device->TextureEngine->DisableAll();
  device->System2D->Begin2D();
  device->System2D->DrawTexturedQuad(picture, 1, 0, 0, 640, 480, {1, 1, 1}, 1.0f);
  device->System2D->End2D();
  glFlush();
  device->Swap();
  device->Clear();
}

int RunSize(int frames, int width, int height) {
  Engine = new ZOKEngine();
  Engine->ShowErrorMessages = false;
  Engine->FileSystem->SetProgramFolder(TOLVO_PROGRAM_DIR "/");
  SdlWindow window;
  window.Create("Tolvo", width, height);
  window.Show();
  Engine->SetMessagePump([&window] { window.PumpEvents(); });

  App = new ZOKApp(nullptr);
  ZAIni* ini = App->Ini;
  ini->LoadDefault();
  ini->VSync = false;
  ini->MotionBlur = true;
  ini->MotionBlurFrames = 10;
  TurnOffShortcuts(std::getenv("TOLVO_BENCH_LONG_WAY"), App->GL->Shortcuts);
  App->GL->Initialize(window.Native(), "View", 0, 0, width, height, 32, 60, false);
  App->Scene = new ZAGLScene(App, "Scene");
  App->Scene->Init();
  App->Game->Start(false);
  int64_t frameCount = 0;
  Engine->Timer->SetClock([&frameCount] { return ++frameCount * 1000 / 60; });
  ZAGame* game = App->Game;
  ZAGLScene* scene = App->Scene;
  ZRTexture* reference = CreateReferenceTexture(width, height);

  auto noEffects = [game, scene] {
    game->MosaicTime = game->FlowersTime = game->SlowMotionTime = 0;
    scene->Blur->Strength = 0;
  };
  auto everyEffect = [game, scene] {
    game->MosaicTime = game->FlowersTime = game->SlowMotionTime = 5;
    scene->Blur->Raise(1);
  };
  const TState states[] = {
      {"menu", [game] { game->SetState(ZAGame::StateMenu); }, [] {}},
      {"match", [game] { game->NewMatch(); }, noEffects},
      {"match with blur, effects", [game] { game->NewMatch(); }, everyEffect},
      {"match with every effect", [game] { game->NewMatch(); },
       [scene, everyEffect] {
         everyEffect();
         if (scene->Flash->ScoreTime <= 0) scene->Flash->StartScore(0);
         if (scene->Flash->NewBallTime <= 0) scene->Flash->StartNewBall();
       }},
  };
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  std::printf("%d x %d, %d frames per round, %d rounds, vertical sync off, %s\n", width, height, frames, Rounds,
              renderer != nullptr ? renderer : "?");
  auto referenceFrame = [reference] { DrawReferenceFrame(reference); };
  for (int i = 0; i < 30; ++i) referenceFrame();
  std::vector<double> referenceMs;
  std::vector<double> referenceCpuMs;
  for (const TState& state : states) {
    // Times frames exactly as the main loop runs them: timer, game, drawing and swap.
    auto frame = [&state] {
      state.Hold();
      Engine->Update();
      App->Game->Update();
      GLMain->Render();
    };
    ZMRandom::SetSeed(12345);
    state.Enter();
    for (int i = 0; i < 30; ++i) frame();
    std::vector<double> ms;
    std::vector<double> ratios;
    std::vector<double> cpuMs;
    std::vector<double> cpuRatios;
    for (int round = 0; round < Rounds; ++round) {
      const TFrameTime before = MillisecondsPerFrame(frames / 4, referenceFrame);
      const TFrameTime spent = MillisecondsPerFrame(frames, frame);
      const TFrameTime after = MillisecondsPerFrame(frames / 4, referenceFrame);
      referenceMs.push_back(before.Wall);
      referenceMs.push_back(after.Wall);
      referenceCpuMs.push_back(before.Cpu);
      referenceCpuMs.push_back(after.Cpu);
      ms.push_back(spent.Wall);
      ratios.push_back(spent.Wall * 2 / (before.Wall + after.Wall));
      cpuMs.push_back(spent.Cpu);
      cpuRatios.push_back(spent.Cpu * 2 / (before.Cpu + after.Cpu));
    }
    const double median = Median(ms);
    std::printf("%-26s %8.2f ms per frame (%5.0f frames per second) %7.2f reference frames;"
                " CPU %8.2f ms, %7.2f reference frames\n",
                state.Name, median, 1000.0 / median, Median(ratios), Median(cpuMs), Median(cpuRatios));
  }
  std::printf("%-26s %8.2f ms per frame; CPU %8.2f ms\n", "reference frame", Median(referenceMs),
              Median(referenceCpuMs));
  std::fflush(stdout);
  delete reference;
  delete App;
  App = nullptr;
  delete Engine;
  Engine = nullptr;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 300;
  if (argc > 3) return RunSize(frames, std::atoi(argv[2]), std::atoi(argv[3]));
  // Each size in a process of its own: the game's device is made once per process.
  const std::string count = std::to_string(frames);
  int failures = 0;
  const char* const sizes[2][2] = {{"640", "480"}, {"1024", "768"}};
  for (const auto& size : sizes) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
      execl("/proc/self/exe", argv[0], count.c_str(), size[0], size[1], static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
