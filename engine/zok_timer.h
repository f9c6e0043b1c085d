#pragma once
// Measures the time between frames and hands out game time: the frame time
// multiplied by the game-speed factor, so that everything that animates through
// it slows down with the slow-motion power-up.

#include "zok_object.h"

#include <cstdint>
#include <functional>

class ZOKTimer : public ZOKObject {
public:
  explicit ZOKTimer(ZOKObject* owner);
  const char* ClassName() const override { return "ZOKTimer"; }

  void Initialize();
  void Update();
  void Reset();

  void SetSpeed(float factor) { Speed = factor; }
  void SetLogFPS(bool flag) { LogFPS = flag; }
  void SetDeltaMultiplier(float f) { DeltaMultiplier = f; }
  void SetMaxDelta(float seconds) { MaxDelta = seconds; }

  float GameDelta() const { return Delta * Speed; }
  float GameDeltaScaled(float f) const { return Delta * Speed * f; }
  void AddTime(float& x) const { x += GameDelta(); }
  void AddTimeScaled(float& x, float f) const { x += GameDelta() * f; }
  void SubTime(float& x) const { x -= GameDelta(); }
  void SubTimeScaled(float& x, float f) const { x -= GameDelta() * f; }
  bool Crossed(float value, float threshold) const;

  void ReadCounter(int64_t& c) const;
  float SecondsSince(int64_t c) const;

  // The millisecond clock behind Update; it never runs backwards. Tests and
  // replays put a scripted clock in its place.
  using TClock = std::function<int64_t()>;
  void SetClock(TClock clock);
  static int64_t MonotonicMilliseconds();

  float Speed = 1.0f;
  float DeltaMultiplier = 1.0f;
  float MaxDelta = 1.0f;
  bool LogFPS = false;
  float Delta = 0.001f;
  int32_t FPS = 0;
  float GameTime = 0.0f;

private:
  int32_t FFramesThisSecond = 0;
  int64_t FLastReading = 0;
  int64_t FLastSecond = 0;
  int64_t FCounterFrequency = 1;
  TClock FClock;
};
