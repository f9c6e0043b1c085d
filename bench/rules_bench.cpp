// Rules benchmark: the game without a window, a seeded computer-against-
// computer match played on a scripted clock at 60 frames a second, and the
// process's CPU time spent in the rules' update per frame (the fixed steps
// with the entities and, where they run, the particles).
//
//   tolvo_rules_bench [seconds]
//
// Two matches, each after ten seconds of warm-up: a plain one (the ball's
// sparks) and one with the flowers effect held on (flowers behind the ball,
// the most particles the game makes). Each is measured in three rounds; the
// figures are the medians, in microseconds per frame and as a share of a
// 60 Hz frame.

#include "app_game_main.h"
#include "app_ini.h"
#include "app_main.h"
#include "app_particle_main.h"
#include "bench_headless.h"
#include "math_random.h"
#include "zok_main.h"
#include "zok_timer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

constexpr int Rounds = 3;
int64_t ClockMs = 0;
int64_t FrameIndex = 0;

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void Frame(bool flowers) {
  ++FrameIndex;
  ClockMs = FrameIndex * 1000 / 60;
  Engine->Update();
  if (flowers) App->Game->FlowersTime = 10.0f;
  App->Game->Update();
}

// CPU seconds per frame over the given number of frames.
double Measure(int64_t frames, bool flowers) {
  const double start = CpuSeconds();
  for (int64_t i = 0; i < frames; ++i) Frame(flowers);
  return (CpuSeconds() - start) / static_cast<double>(frames);
}

void RunMatch(const char* name, bool flowers, double seconds) {
  ZMRandom::SetSeed(12345);
  App->Game->NewMatch();
  for (int i = 0; i < 600; ++i) Frame(flowers);
  std::vector<double> rounds;
  const auto frames = static_cast<int64_t>(seconds * 60.0 / Rounds);
  for (int r = 0; r < Rounds; ++r) rounds.push_back(Measure(frames, flowers));
  std::sort(rounds.begin(), rounds.end());
  const double median = rounds[Rounds / 2];
  int32_t parts = 0;
  for (int32_t i = 0; i < App->Game->ParticleCount(); ++i) parts += App->Game->Particle(i)->PartCount();
  std::printf("%-22s rules %7.1f us per frame (%5.2f%% of a 60 Hz frame; min %.1f, max %.1f); %d particles at the end\n",
              name, median * 1e6, 100.0 * median * 60.0, rounds.front() * 1e6, rounds.back() * 1e6, parts);
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
  StartHeadlessGame();
  // Frames of 16 or 17 ms, 60 a second on average.
  Engine->Timer->SetClock([] { return ClockMs; });
  App->Ini->BackgroundMusic = false;
  RunMatch("match", false, seconds);
  RunMatch("match with flowers", true, seconds);
  delete App;
  App = nullptr;
  delete Engine;
  Engine = nullptr;
  return 0;
}
