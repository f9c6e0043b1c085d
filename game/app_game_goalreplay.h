#pragma once
// The instant replay of a goal: while a match is played it keeps the last
// seconds of every step's commands and a copy of the rules' state every half
// second; after a goal it shows the last 3 seconds before it again at half
// speed, marked "Replay", before the serve, and then puts the match back
// exactly where it stood. Any key skips it.

#include "app_game_command.h"
#include "app_game_matchlistener.h"
#include "app_game_rulesstate.h"
#include "app_game_stepclock.h"

#include <array>
#include <cstdint>

class ZAGame;

class ZAGGoalReplay : public ZAGMatchListener, public ZAGCommandSource {
public:
  static constexpr uint32_t ShownSteps = uint32_t{ZAGStepClock::StepsPerSecond} * 3;
  static constexpr uint32_t StateEvery = uint32_t{ZAGStepClock::StepsPerSecond} / 2;
  static constexpr uint32_t KeptSteps = uint32_t{ZAGStepClock::StepsPerSecond} * 4;
  static constexpr uint32_t KeptStates = KeptSteps / StateEvery + 1;

  explicit ZAGGoalReplay(ZAGame* game);

  // Hears the match too (the recorder), except the steps shown again.
  ZAGMatchListener* Next = nullptr;
  // Off: goals are not shown again (the setting, a watched recording, a network game).
  bool Enabled = false;

  void MatchBegan(uint32_t seed) override;
  void StepPlayed(const TAGCommand& one, const TAGCommand& two) override;
  void MatchEnded() override {}
  void GoalScored() override;

  // A goal waits to be shown.
  bool Waiting() const { return FWaiting; }
  // Shows it from now on: the frames go to Frame until it is over.
  void Begin();
  bool Active() const { return FActive; }
  // One frame: the watcher's key ends it; else the steps of half the frame's time.
  void Frame();
  // The match goes on where it stood after the goal.
  void End();

  void Fill(int32_t side, TAGCommand& command) override;
  bool HasStep() const override { return FCursor <= FGoalStep; }

private:
  ZAGame* FGame = nullptr;
  // The steps played since the match began, and each step's commands.
  uint32_t FSteps = 0;
  std::array<std::array<TAGCommand, 2>, KeptSteps> FCommands{};
  // The state before every StateEvery-th step, by that step.
  std::array<TAGRulesState, KeptStates> FStates;
  std::array<uint32_t, KeptStates> FStateSteps{};
  // The match as it stood when the replay began.
  TAGRulesState FNow;
  uint32_t FGoalStep = 0;
  uint32_t FCursor = 0;
  bool FWaiting = false;
  bool FActive = false;
  ZAGCommandSource* FOwnSources[2] = {nullptr, nullptr};
};
