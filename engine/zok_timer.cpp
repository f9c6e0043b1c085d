/*
 * Turns readings of a millisecond clock into frame times, a frame rate and a running game time.
 * Update does the work once per frame: it measures Delta against the previous reading, caps and
 * scales it, then counts the frame. The clock can be replaced, but it has to advance, because
 * Update waits for a later reading.
 */
#include "zok_timer.h"

#include "zok_console.h"
#include "zok_convert.h"
#include "zok_main.h"

#include <chrono>

int64_t ZOKTimer::MonotonicMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

ZOKTimer::ZOKTimer(ZOKObject* owner) : ZOKObject(owner, "ZOK Engine Timer") {
  FClock = &ZOKTimer::MonotonicMilliseconds;
  FCounterFrequency = std::chrono::steady_clock::period::den / std::chrono::steady_clock::period::num;
  LogFPS = false;
  Speed = 1.0f;
  DeltaMultiplier = 1.0f;
  MaxDelta = 1.0f;
  FLastReading = 0;
  // Needs the clock and the limits set above. The two updates leave a recent reading behind; the
  // assignments below then wipe the values they produced.
  Reset();
  Delta = 0.001f;
  FPS = 0;
  FFramesThisSecond = 0;
  GameTime = 0.0f;
}

void ZOKTimer::SetClock(TClock clock) {
  FClock = clock ? std::move(clock) : TClock(&ZOKTimer::MonotonicMilliseconds);
  FLastReading = FClock();
  FLastSecond = FLastReading / 1000;
}

void ZOKTimer::Initialize() {
  Engine->Console->Log("ZOK Main: Timer Class initialized!");
}

void ZOKTimer::Update() {
  // Frames are at least one millisecond apart: spin until the clock moves.
  int64_t reading = 0;
  do {
    reading = FClock();
    Delta = static_cast<float>(reading - FLastReading) * 0.001f;
  } while (reading == FLastReading || Delta <= 0.0f);
  FLastReading = reading;
  // A long stall, such as an open message box, counts as MaxDelta at most.
  if (Delta > MaxDelta && MaxDelta > 0.0f) {
    Delta = MaxDelta;
  }
  // Scaling comes after the cap, so a cap of 1 with a multiplier of 2 can still give 2 seconds.
  Delta *= DeltaMultiplier;
  ++FFramesThisSecond;
  const int64_t second = reading / 1000;
  if (second != FLastSecond) {
    FPS = FFramesThisSecond;
    FFramesThisSecond = 0;
    if (LogFPS && Engine != nullptr && Engine->Console != nullptr) {
      Engine->Console->Log("FPS: " + std::to_string(FPS));
    }
  }
  FLastSecond = second;
  GameTime += Delta * Speed;
}

void ZOKTimer::Reset() {
  Update();
  Update();
}

// For a value that rises by one game delta per frame this holds in a single frame: with a delta of
// 0.016 and a threshold of 2, from 2 up to but not including 2.016. A zero threshold leaves out
// zero itself, so a timer resting there does not trigger.
bool ZOKTimer::Crossed(float value, float threshold) const {
  const float d = GameDelta();
  if (threshold != 0.0f) {
    return threshold <= value && value < threshold + d;
  }
  return 0.0f < value && value <= d;
}

void ZOKTimer::ReadCounter(int64_t& c) const {
  c = std::chrono::steady_clock::now().time_since_epoch().count();
}

float ZOKTimer::SecondsSince(int64_t c) const {
  int64_t now = 0;
  ReadCounter(now);
  return static_cast<float>(static_cast<double>(now - c) / static_cast<double>(FCounterFrequency));
}
