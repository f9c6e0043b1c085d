// Network benchmark on 127.0.0.1: a host and a joining game, each in a
// process of its own, each running the real game without a window at 60
// frames a second. The joining side's Down and Up keys are scripted. It
// prints, for each side, the network's work per frame (microseconds, as a
// share of the 16.7 ms frame and as a ratio to the rules' own update drawn in
// the same run) and the bytes per second it sent, and for the joiner the
// frames between a key going down and its own paddle moving on its screen
// (0: on the same frame). Two boards are played: typical play, and a board
// kept full of crystals up to the snapshot's entity cap.
//
//   tolvo_net_bench [frames]

#include "app_entity_crystal.h"
#include "app_entity_main.h"
#include "app_game_main.h"
#include "app_ini.h"
#include "app_main.h"
#include "bench_headless.h"
#include "dinput.h"
#include "input_main.h"
#include "net_game.h"
#include "net_session.h"
#include "zok_file.h"
#include "zok_main.h"

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double FrameSeconds = 1.0 / 60.0;

std::array<uint8_t, SDL_NUM_SCANCODES> Keys{};
const uint8_t* ScriptedKeys(int* count) {
  *count = SDL_NUM_SCANCODES;
  return Keys.data();
}

double Seconds() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

// The right paddle as the joiner's screen shows it.
float OwnPaddleY() {
  for (int32_t i = 0; i < App->Game->EntityCount(); ++i) {
    const ZAEntity* entity = App->Game->Entity(i);
    if (std::fabs(entity->Position.x - ZABoard::PaddleRightX) < 1.0f) return entity->Position.y;
  }
  return NAN;
}

// Tops the board up with crystals to the most entities a snapshot carries;
// the ball breaks some and new ones grow, as on a crowded board.
void FillBoard() {
  ZAGame* game = App->Game;
  int32_t shown = 0;
  for (int32_t i = 0; i < game->EntityCount(); ++i) shown += game->Entity(i)->Kind != ZAEntity::KindTrail ? 1 : 0;
  static int32_t next = 0;
  for (; shown < ZANProtocol::MaxEntities; ++shown) {
    const int32_t slot = next++ % 90;
    auto* crystal = static_cast<ZAECrystal*>(game->CreateEntity(ZAEntity::KindCrystal));
    crystal->SetPosition({-180.0f + static_cast<float>(slot % 10) * 40.0f, -150.0f + static_cast<float>(slot / 10) * 35.0f});
    crystal->SetAngle(static_cast<float>(slot) * 37.0f);
    crystal->StartGrowth(5.0f, 15.0f, 4.0f);
    crystal->SproutCount = 10;  // no sprouts: the board is topped up here
  }
}

struct TFigures {
  double NetSeconds = 0.0;
  double RuleSeconds = 0.0;
  int64_t Frames = 0;
};

// One frame as the main loop runs it, without drawing; the network's and the
// rules' parts are timed apart.
void Frame(TFigures& figures, bool measure) {
  Engine->Update();
  App->Input->Update();
  const double now = Seconds();
  const auto t0 = Clock::now();
  App->Net->BeforeRules(now);
  const auto t1 = Clock::now();
  if (App->Net->RulesRun()) App->Game->Update();
  const auto t2 = Clock::now();
  App->Net->AfterRules(now);
  const auto t3 = Clock::now();
  if (!measure) return;
  figures.NetSeconds += std::chrono::duration<double>((t1 - t0) + (t3 - t2)).count();
  figures.RuleSeconds += std::chrono::duration<double>(t2 - t1).count();
  ++figures.Frames;
}

void Report(const char* side, const TFigures& f, int64_t bytes) {
  const double net = f.NetSeconds / static_cast<double>(f.Frames);
  const double rules = f.RuleSeconds / static_cast<double>(f.Frames);
  std::printf("%s: network %.1f us per frame (%.3f%% of a 60 Hz frame); sent %.2f kB/s\n", side, net * 1e6,
              100.0 * net / FrameSeconds,
              static_cast<double>(bytes) / (static_cast<double>(f.Frames) * FrameSeconds) / 1000.0);
  // The joiner's rules rest: only the host has a rules' update to compare with.
  if (rules > 1e-5) std::printf("%s: rules' update %.1f us per frame; network / rules %.2f\n", side, rules * 1e6, net / rules);
}

void Pace(Clock::time_point& next) {
  next += std::chrono::microseconds(16667);
  std::this_thread::sleep_until(next);
}

// Plays unmeasured frames until the other side is connected, for up to ten
// seconds.
void WaitForPeer(TFigures& figures, Clock::time_point& next) {
  for (int i = 0; i < 600 && !App->Net->Session->IsConnected(); ++i) {
    Frame(figures, false);
    Pace(next);
  }
}

int RunHost(int frames, int portPipe, bool full, const char* side) {
  StartHeadlessGame();
  if (!App->Net->Host(0)) return 1;
  const uint16_t port = App->Net->Session->Port();
  if (write(portPipe, &port, sizeof port) != sizeof port) return 1;
  close(portPipe);
  TFigures figures;
  auto next = Clock::now();
  WaitForPeer(figures, next);
  // Then one second for both to settle.
  for (int i = 0; i < 60; ++i) {
    if (full) FillBoard();
    Frame(figures, false);
    Pace(next);
  }
  const int64_t sentBefore = App->Net->Session->BytesSent;
  for (int i = 0; i < frames; ++i) {
    if (full) FillBoard();
    Frame(figures, true);
    Pace(next);
  }
  Report(side, figures, App->Net->Session->BytesSent - sentBefore);
  return 0;
}

int RunJoiner(int frames, int portPipe, const char* side) {
  uint16_t port = 0;
  if (read(portPipe, &port, sizeof port) != sizeof port) return 1;
  close(portPipe);
  TDIKeyboard::SetScancodeSource(&ScriptedKeys);
  StartHeadlessGame();
  if (!App->Net->Join("127.0.0.1", port)) return 1;
  TFigures figures;
  auto next = Clock::now();
  WaitForPeer(figures, next);
  // A first press makes the joiner the human of side 2.
  Keys[SDL_SCANCODE_DOWN] = 1;
  for (int i = 0; i < 60; ++i) {
    Frame(figures, false);
    Pace(next);
  }
  Keys[SDL_SCANCODE_DOWN] = 0;
  const int64_t sentBefore = App->Net->Session->BytesSent;
  // Presses of 20 frames, Up and Down by turns, 20 frames apart.
  int64_t presses = 0;
  int64_t delaySum = 0;
  int64_t unanswered = 0;
  int waitingSince = -1;
  float yAtPress = 0.0f;
  for (int i = 0; i < frames; ++i) {
    const int phase = i % 40;
    if (phase == 0) {
      const bool up = (i / 40) % 2 == 0;
      Keys[up ? SDL_SCANCODE_UP : SDL_SCANCODE_DOWN] = 1;
      yAtPress = OwnPaddleY();
      waitingSince = i;
    }
    if (phase == 20) {
      Keys[SDL_SCANCODE_UP] = Keys[SDL_SCANCODE_DOWN] = 0;
      if (waitingSince >= 0) ++unanswered;
      waitingSince = -1;
    }
    Frame(figures, true);
    if (waitingSince >= 0 && OwnPaddleY() != yAtPress) {
      delaySum += i - waitingSince;
      ++presses;
      waitingSince = -1;
    }
    Pace(next);
  }
  Report(side, figures, App->Net->Session->BytesSent - sentBefore);
  std::printf("%s: own paddle answered %lld presses after %.2f frames on average (%lld unanswered); "
              "%lld frames predicted\n",
              side, static_cast<long long>(presses), presses > 0 ? static_cast<double>(delaySum) / presses : -1.0,
              static_cast<long long>(unanswered), static_cast<long long>(App->Net->PredictedFrames));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 600;
  struct TCase {
    bool Full;
    const char* Host;
    const char* Joiner;
  };
  const TCase cases[] = {{false, "host", "joiner"}, {true, "host, full board", "joiner, full board"}};
  int failures = 0;
  for (const TCase& c : cases) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return 1;
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) {
      close(pipeEnds[1]);
      const int result = RunJoiner(frames, pipeEnds[0], c.Joiner);
      std::fflush(stdout);
      std::_Exit(result);
    }
    close(pipeEnds[0]);
    const pid_t host = fork();
    if (host < 0) return 1;
    if (host == 0) {
      const int result = RunHost(frames, pipeEnds[1], c.Full, c.Host);
      std::fflush(stdout);
      std::_Exit(result);
    }
    close(pipeEnds[1]);
    for (const pid_t side : {host, child}) {
      int status = 0;
      waitpid(side, &status, 0);
      failures += !WIFEXITED(status) || WEXITSTATUS(status) != 0 ? 1 : 0;
    }
  }
  return failures != 0 ? 1 : 0;
}
