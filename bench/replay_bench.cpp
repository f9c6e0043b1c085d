// Replay benchmark: a seeded match of two scripted humans (keys that change
// every 150 to 400 ms, a stick that moves now and then) recorded for the
// given minutes, then watched without a window:
//  - fast-forward: steps a second when the recording is played through
//    unseen, as a move does, and how many times real time that is;
//  - the rules' state saved and loaded again, per pair;
//  - the recording's bytes per minute of play;
//  - the longest move (Left, Right, Home, End) over moves to every second.
//
//   tolvo_replay_bench [minutes]

#include "app_game_main.h"
#include "app_game_player.h"
#include "app_game_replay.h"
#include "app_game_replayplayer.h"
#include "app_game_rulesstate.h"
#include "app_game_stepclock.h"
#include "app_ini.h"
#include "app_main.h"
#include "bench_headless.h"
#include "zok_main.h"
#include "zok_timer.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Two humans whose keys and sticks follow a fixed pseudo-random script.
struct ScriptedHumans : ZAGCommandSource {
  TRandomSequence Script{7};
  TAGCommand Held[2];
  uint32_t Until[2] = {0, 0};
  uint32_t Steps = 0;
  void Fill(int32_t side, TAGCommand& command) override {
    const size_t s = side == 2 ? 1 : 0;
    if (Steps >= Until[s]) {
      Until[s] = Steps + 38 + Script.Next(64);  // 150 to 400 ms at 256 steps a second
      Held[s] = TAGCommand{};
      const uint32_t pick = Script.Next(6);
      Held[s].Up = pick == 1;
      Held[s].Down = pick == 2;
      if (pick == 3) Held[s].AxisY = Script.Float(-1.0f, 1.0f);
    }
    command = Held[s];
    if (side == 2) ++Steps;
  }
};

struct Recorder : ZAGMatchListener {
  ZAGReplay Replay;
  void MatchBegan(uint32_t seed) override { Replay.Header.Seed = seed; }
  void StepPlayed(const TAGCommand& one, const TAGCommand& two) override { Replay.Append(one, two); }
  void MatchEnded() override {}
};

}  // namespace

int main(int argc, char** argv) {
  const double minutes = argc > 1 ? std::atof(argv[1]) : 5.0;
  StartHeadlessGame();
  App->Ini->BackgroundMusic = false;
  // Humans who never leave, within the range a recording keeps.
  App->Ini->PlayerTimeOutDuration = 86400.0f;
  ZAGame* game = App->Game;
  Engine->Timer->Delta = ZAGStepClock::StepSeconds;

  // Record.
  ScriptedHumans humans;
  Recorder recorder;
  game->SetMatchListener(&recorder);
  game->SetCommandSource(1, &humans);
  game->SetCommandSource(2, &humans);
  recorder.Replay.Header.Settings = App->Ini->RuleSettings();
  recorder.Replay.Header.Began = "2026-12-30 12:00:00";
  game->NewMatch(12345);
  const auto steps = static_cast<uint32_t>(minutes * 60.0 * ZAGStepClock::StepsPerSecond);
  for (uint32_t i = 0; i < steps; ++i) game->Step();
  recorder.Replay.Header.Score = {game->PlayerOne->Score, game->PlayerTwo->Score};
  game->SetMatchListener(nullptr);
  game->SetCommandSource(1, nullptr);
  game->SetCommandSource(2, nullptr);
  const size_t bytes = recorder.Replay.Encode().size();

  // Save and load the state of the match's last moment.
  TAGRulesState state;
  constexpr int Pairs = 20000;
  double start = Now();
  for (int i = 0; i < Pairs; ++i) {
    game->SaveState(state);
    game->LoadState(state);
  }
  const double pair = (Now() - start) / Pairs;

  // Fast-forward: the player plays the recording through once as it starts.
  ZAGReplayPlayer player(game);
  std::string error;
  start = Now();
  if (!player.Start(recorder.Replay, error)) {
    std::fprintf(stderr, "cannot play: %s\n", error.c_str());
    return 1;
  }
  const double through = Now() - start;
  const double stepsPerSecond = static_cast<double>(steps) / through;

  // Moves to every second, forward and back.
  double worst = 0;
  const uint32_t second = ZAGStepClock::StepsPerSecond;
  for (uint32_t at = 0; at <= steps; at += second) {
    for (const uint32_t to : {at, steps - at}) {
      const double t = Now();
      player.Seek(to);
      worst = std::max(worst, Now() - t);
    }
  }
  player.Stop();

  std::printf("replay: %.1f minutes of two scripted humans, %u steps, %d:%d\n", minutes, steps,
              recorder.Replay.Header.Score[0], recorder.Replay.Header.Score[1]);
  std::printf("replay: fast-forward %.0f steps a second (%.0f times real time)%s\n", stepsPerSecond,
              stepsPerSecond / ZAGStepClock::StepsPerSecond, player.PlaysToItsScore() ? "" : "; DID NOT PLAY TO ITS SCORE");
  std::printf("replay: SaveState + LoadState %.2f us (state of %zu bytes)\n", pair * 1e6, state.Bytes.size());
  std::printf("replay: %zu bytes, %.0f bytes a minute\n", bytes, static_cast<double>(bytes) / minutes);
  std::printf("replay: longest move %.2f ms\n", worst * 1e3);
  delete App;
  App = nullptr;
  delete Engine;
  Engine = nullptr;
  return 0;
}
