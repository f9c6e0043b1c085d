/*
 * Collects frame time in whole ticks and pays it out as fixed steps, keeping the remainder for
 * later.
 */
#include "app_game_stepclock.h"

#include <cmath>

int32_t ZAGStepClock::AddFrame(float seconds) {
  FPending += std::llround(static_cast<double>(seconds) * static_cast<double>(TicksPerSecond));
  if (FPending < StepTicks) {
    return 0;
  }
  int64_t steps = FPending / StepTicks;
  if (steps > MaxStepsPerFrame) {
    steps = MaxStepsPerFrame;
    // Whole steps beyond the limit are dropped, but the part-step remains for Leftover.
    FPending = StepTicks * MaxStepsPerFrame + FPending % StepTicks;
  }
  FPending -= steps * StepTicks;
  return static_cast<int32_t>(steps);
}

float ZAGStepClock::Leftover() const {
  if (FPending <= 0) {
    return 0.0f;
  }
  return static_cast<float>(FPending) / static_cast<float>(StepTicks);
}
