// Frame benchmark: the game in scripted states, drawn frame after frame with
// vertical sync off, timed per frame. Run it on a display (Xvfb will do):
//
//   tolvo_frame_bench [frames] [width height]
//
// It prints the milliseconds per frame of each state: the main menu, a match
// with no effect, and a match with motion blur, the three post-processing
// effects, the flowers particles and the score and new-ball flashes.

#include "app_game_main.h"
#include "app_glscene_blur.h"
#include "app_glscene_flash.h"
#include "app_glscene_main.h"
#include "app_ini.h"
#include "app_main.h"
#include "gl_main.h"
#include "sdl_window.h"
#include "zok_convert.h"
#include "zok_file.h"
#include "zok_main.h"
#include "zok_timer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

struct TState {
  const char* Name;
  std::function<void()> Enter;
  // Run before every frame to hold the state.
  std::function<void()> Hold;
};

// Times frames exactly as the main loop runs them: timer, game, drawing and swap.
double MillisecondsPerFrame(int frames, const TState& state) {
  state.Enter();
  auto frame = [&] {
    state.Hold();
    Engine->Update();
    App->Game->Update();
    GLMain->Render();
  };
  for (int i = 0; i < 30; ++i) frame();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) frame();
  const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / frames;
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 300;
  const int width = argc > 3 ? std::atoi(argv[2]) : 1024;
  const int height = argc > 3 ? std::atoi(argv[3]) : 768;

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
  App->GL->Initialize(window.Native(), "View", 0, 0, width, height, 32, 60, false);
  App->Scene = new ZAGLScene(App, "Scene");
  App->Scene->Init();
  App->Game->Start(false);
  ZAGame* game = App->Game;
  ZAGLScene* scene = App->Scene;

  auto noEffects = [game, scene] {
    game->MosaicTime = game->FlowersTime = game->SlowMotionTime = 0;
    scene->Blur->Strength = 0;
  };
  const TState states[] = {
      {"menu", [game] { game->SetState(ZAGame::StateMenu); }, [] {}},
      {"match", [game] { game->NewMatch(); }, noEffects},
      {"match with every effect", [game] { game->NewMatch(); },
       [game, scene] {
         game->MosaicTime = game->FlowersTime = game->SlowMotionTime = 5;
         scene->Blur->Raise(1);
         if (scene->Flash->ScoreTime <= 0) scene->Flash->StartScore(0);
         if (scene->Flash->NewBallTime <= 0) scene->Flash->StartNewBall();
       }},
  };
  std::printf("%d frames at %d x %d, vertical sync off\n", frames, width, height);
  for (const TState& state : states) {
    const double ms = MillisecondsPerFrame(frames, state);
    std::printf("%-26s %8.2f ms per frame (%.0f frames per second)\n", state.Name, ms, 1000.0 / ms);
  }
  delete App;
  App = nullptr;
  delete Engine;
  Engine = nullptr;
  return 0;
}
