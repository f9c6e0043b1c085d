// Start-up benchmark: the game started as a player starts it
// (the shipped settings: a 1024 x 768 window), in a fresh process per run.
// Run it on a display (Xvfb will do):
//
//   tolvo_startup_bench [runs]
//
// Start-up: each run is a new process, timed from just before it is started
// to the end of its first drawn frame (its swap returned), with the moments
// between: program entry, window and engine made, the game's start-up done;
// and the process's CPU time by the first frame, steadier on a shared machine.
// The figures are medians (and the fastest run) over the runs.
//
// A match's memory is measured by tolvo_memory_bench.
//
// TOLVO_BENCH_LONG_WAY turns drawing shortcuts off, as in the frame benchmark.

#include "app_main.h"
#include "bench_child.h"
#include "bench_shortcuts.h"
#include "gl_main.h"
#include "main.h"
#include "zok_file.h"
#include "zok_main.h"

#include <SDL.h>
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Milliseconds on the system-wide monotonic clock, comparable between processes.
double NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Milliseconds of this process's CPU time, its threads included.
double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

constexpr const char* PhaseNames[] = {"program entry", "window and engine", "game start-up", "first frame"};
constexpr int PhaseCount = 4;

// The moment the first frame was presented, and the CPU time by then.
double FirstSwapMs = 0;
double FirstSwapCpuMs = 0;

// The game's window, start-up and main loop as the program entry runs them,
// on the build's program folder; the arguments end the loop ("-frames").
void RunGame(std::vector<std::string> arguments, double* moments) {
  auto* form = new TFormMain(std::move(arguments));
  FormMain = form;
  Engine->FileSystem->SetProgramFolder(TOLVO_PROGRAM_DIR "/");
  TurnOffShortcuts(std::getenv("TOLVO_BENCH_LONG_WAY"), App->GL->Shortcuts);
  if (moments != nullptr) moments[1] = NowMs();
  form->StartUpTimerTimer();
  if (moments != nullptr) moments[2] = NowMs();
  App->Run();
  if (moments != nullptr) moments[3] = FirstSwapMs;
}

// Child: one start-up, its moments printed as milliseconds since `started`,
// then the CPU milliseconds it took.
int RunStartup(double started) {
  double moments[PhaseCount] = {NowMs(), 0, 0, 0};
  RunGame({"tolvo", "-frames", "1"}, moments);
  const double cpu = FirstSwapCpuMs;
  for (double moment : moments) std::printf("%.3f ", moment - started);
  std::printf("%.3f\n", cpu);
  std::fflush(stdout);
  // The figures are out; the shutdown is not part of the start-up.
  _exit(0);
}

}  // namespace

// The game presents its frames through SDL; this program's own definition
// comes first for the game's code linked into it, notes the first swap and
// passes every swap on to SDL's.
extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
  using TSwap = void (*)(SDL_Window*);
  static const auto swap = reinterpret_cast<TSwap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
  swap(window);
  if (FirstSwapMs == 0) {
    FirstSwapMs = NowMs();
    FirstSwapCpuMs = CpuMs();
  }
}

int main(int argc, char** argv) {
  if (argc > 2 && std::string(argv[1]) == "--startup") return RunStartup(std::atof(argv[2]));
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;

  std::vector<std::vector<double>> phases(PhaseCount + 1);
  for (int run = 0; run < runs; ++run) {
    char started[32];
    std::snprintf(started, sizeof started, "%.3f", NowMs());
    // The moments are the child's last line.
    std::string output = RunChild(argv[0], {"--startup", started});
    while (!output.empty() && output.back() == '\n') output.pop_back();
    if (run == 0 && output.find('\n') != std::string::npos) std::printf("%s\n", output.substr(0, output.rfind('\n')).c_str());
    std::istringstream moments(output.substr(output.rfind('\n') + 1));
    for (std::vector<double>& phase : phases) {
      double moment = -1;
      moments >> moment;
      if (moment < 0) {
        std::printf("run %d failed\n", run + 1);
        return 1;
      }
      phase.push_back(moment);
    }
  }
  std::printf("start-up at 1024 x 768, %d runs, milliseconds from process start (median, fastest):\n", runs);
  for (int i = 0; i <= PhaseCount; ++i) {
    std::printf("  %-20s %8.1f %8.1f\n", i < PhaseCount ? PhaseNames[i] : "CPU to first frame", Median(phases[i]),
                *std::min_element(phases[i].begin(), phases[i].end()));
  }
  return 0;
}
