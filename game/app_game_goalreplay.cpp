/*
 * Records both sides' commands in a ring and a copy of the rules' state every StateEvery steps,
 * then plays a goal back by becoming the command source of both sides. StepPlayed and GoalScored
 * fill the record, Begin loads an older state, Frame drives ZAGame::Update, and End gives back the
 * sources and the state. While FActive is set, StepPlayed and GoalScored return at once, so steps
 * shown again neither overwrite the record nor reach Next.
 */
#include "app_game_goalreplay.h"

#include "app_game_links.h"
#include "app_game_main.h"
#include "zok_main.h"
#include "zok_timer.h"

ZAGGoalReplay::ZAGGoalReplay(ZAGame* game) : FGame(game) {}

void ZAGGoalReplay::MatchBegan(uint32_t seed) {
  FSteps = 0;
  FWaiting = false;
  if (Next != nullptr) Next->MatchBegan(seed);
}

void ZAGGoalReplay::StepPlayed(const TAGCommand& one, const TAGCommand& two) {
  if (FActive) return;
  if (Enabled) {
    if (FSteps % StateEvery == 0) {
      const size_t slot = (FSteps / StateEvery) % KeptStates;
      FGame->SaveState(FStates[slot]);
      FStateSteps[slot] = FSteps;
    }
    FCommands[FSteps % KeptSteps] = {one, two};
  }
  ++FSteps;
  if (Next != nullptr) Next->StepPlayed(one, two);
}

void ZAGGoalReplay::GoalScored() {
  if (FActive) return;
  // The goal fell in the step just counted.
  if (Enabled && FSteps > 0) {
    FWaiting = true;
    FGoalStep = FSteps - 1;
  }
  if (Next != nullptr) Next->GoalScored();
}

void ZAGGoalReplay::Begin() {
  FWaiting = false;
  // The newest kept state at least ShownSteps before the goal, or the oldest one kept.
  const uint32_t wanted = FGoalStep + 1 > ShownSteps ? FGoalStep + 1 - ShownSteps : 0;
  const TAGRulesState* from = nullptr;
  uint32_t fromStep = 0;
  for (size_t i = 0; i < KeptStates; ++i) {
    const uint32_t step = FStateSteps[i];
    // The ring must still hold the commands from this state up to the goal. The test against
    // wanted comes first: it keeps step at or below FGoalStep, so the unsigned subtraction cannot
    // wrap.
    if (FStates[i].Bytes.empty() || step > wanted || FGoalStep - step >= KeptSteps) continue;
    if (from == nullptr || step > fromStep) {
      from = &FStates[i];
      fromStep = step;
    }
  }
  if (from == nullptr) return;
  FGame->SaveState(FNow);
  FActive = true;
  FCursor = fromStep;
  FOwnSources[0] = FGame->CommandSource(1);
  FOwnSources[1] = FGame->CommandSource(2);
  FGame->SetCommandSource(1, this);
  FGame->SetCommandSource(2, this);
  FGame->LoadState(*from);
  FGame->StepClock.Reset();
}

void ZAGGoalReplay::Fill(int32_t side, TAGCommand& command) {
  command = FCommands[FCursor % KeptSteps][side == 2 ? 1 : 0];
  // GatherCommands asks for side 1 and then side 2, so the cursor moves on only after both have
  // read the step.
  if (side == 2) ++FCursor;
}

void ZAGGoalReplay::Frame() {
  if (ZAGLinks::AnyPressed() || !HasStep()) {
    End();
    return;
  }
  ZOKTimer* timer = Engine->Timer;
  const float delta = timer->Delta;
  timer->Delta = delta * 0.5f;
  FGame->Update();
  // Update puts back the halved time it was given; the full frame time returns here.
  timer->Delta = delta;
  if (!HasStep()) End();
}

void ZAGGoalReplay::End() {
  if (!FActive) return;
  FActive = false;
  FGame->SetCommandSource(1, FOwnSources[0]);
  FGame->SetCommandSource(2, FOwnSources[1]);
  FGame->LoadState(FNow);
  FGame->StepClock.Reset();
}
