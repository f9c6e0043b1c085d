#pragma once
// The rules run in steps of a fixed length, whatever the frame rate: a frame
// of 250 ms runs 64 steps of 1/256 second, a frame of 2 ms runs a step about
// every other frame. So the computer's paddle, the ball and every count-down
// behave the same at 3 frames a second as at 300, and a match replays step
// for step from the same seed and the same inputs.
//
// 1/256 second is exact in a float, so that times added up step by step
// (a serve's two seconds, a power-up's timer) land on whole values. Frame time
// is counted in whole quarter microseconds, so that thirty frames of 10 ms and
// one frame of 300 ms come to the same number of steps.

#include <cstdint>

class ZAGStepClock {
public:
  static constexpr int32_t StepsPerSecond = 256;
  static constexpr int64_t TicksPerSecond = 4000000;
  static constexpr int64_t StepTicks = TicksPerSecond / StepsPerSecond;
  static constexpr float StepSeconds = 1.0f / static_cast<float>(StepsPerSecond);
  // Half a second of play per frame at most: a frame slower than that plays
  // in slow motion instead of piling up steps that make it slower still.
  static constexpr int32_t MaxStepsPerFrame = StepsPerSecond / 2;

  // Adds a frame of the given seconds and answers how many steps are due.
  int32_t AddFrame(float seconds);
  // One step taken before it is due (a key pressed between two steps); the
  // next frames pay it back.
  void TakeEarlyStep() { FPending -= StepTicks; }
  void Reset() { FPending = 0; }
  // The time added but not yet played, in steps: 0 up to below 1 (0 after an
  // early step).
  float Leftover() const;

private:
  int64_t FPending = 0;  // ticks not yet played
};
