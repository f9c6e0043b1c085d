/*
 * Drives ZOKTimer with a made-up clock, so the results do not depend on real time. Each Update
 * turns the milliseconds since the last one into Delta in seconds, and game time advances by Delta
 * times the speed. A test must move the clock before Update, which otherwise waits for a new
 * reading.
 */
#include "test_engine.h"
#include "zok_timer.h"

#include <gtest/gtest.h>

namespace {

// A scripted millisecond clock: each reading is `now`; tests move it.
struct ScriptedClock {
  int64_t now = 100000;
  int64_t stepOnRead = 0;
  int64_t Read() {
    now += stepOnRead;
    return now;
  }
};

TEST(Timer, FreshTimerAndBusyWaitOnTheClock) {
  TestEngine env;
  ZOKTimer timer(nullptr);
  EXPECT_FLOAT_EQ(timer.Delta, 0.001f);
  EXPECT_EQ(timer.FPS, 0);
  EXPECT_EQ(timer.GameTime, 0.0f);

  // The clock only moves after a few readings: Update spins until it does.
  int reads = 0;
  timer.SetClock([&] { return 5000 + (++reads >= 4 ? 3 : 0); });
  // Readings taken by SetClock itself must not count towards the four that Update needs.
  reads = 0;
  timer.Update();
  EXPECT_GE(reads, 4);
  EXPECT_FLOAT_EQ(timer.Delta, 0.003f);
}

TEST(Timer, StallIsCutToMaxDeltaAndGameTimeUsesSpeed) {
  TestEngine env;
  ZOKTimer timer(nullptr);
  ScriptedClock clock;
  timer.SetClock([&] { return clock.Read(); });
  // Five seconds pass, but Delta is capped at 1.
  clock.now += 5000;
  timer.Update();
  EXPECT_FLOAT_EQ(timer.Delta, 1.0f);

  clock.now += 20;
  timer.SetSpeed(0.5f);
  const float before = timer.GameTime;
  timer.Update();
  EXPECT_FLOAT_EQ(timer.Delta, 0.02f);
  EXPECT_NEAR(timer.GameTime - before, 0.01f, 1e-6);
  float x = 0;
  timer.AddTime(x);
  // AddTime uses the scaled step, 0.02 * 0.5 = 0.01. The factor 2 below then adds 0.02, and
  // SubTime takes 0.01 off again.
  EXPECT_FLOAT_EQ(x, 0.01f);
  timer.AddTimeScaled(x, 2);
  EXPECT_FLOAT_EQ(x, 0.03f);
  timer.SubTime(x);
  EXPECT_FLOAT_EQ(x, 0.02f);
}

TEST(Timer, CrossedIsTrueInExactlyOneFrame) {
  TestEngine env;
  ZOKTimer timer(nullptr);
  ScriptedClock clock;
  timer.SetClock([&] { return clock.Read(); });
  clock.now += 20;
  timer.Update();  // game delta 0.02
  struct Case {
    float value, threshold;
    bool crossed;
  };
  // A value counts if it passed the threshold within the last 0.02: 0.11 was 0.09 a frame ago, but
  // 0.13 was already 0.11. A counter still at 0 has not crossed 0.
  for (const Case& c : {Case{0.1f, 0.1f, true}, Case{0.13f, 0.1f, false}, Case{0.11f, 0.1f, true},
                        Case{0.0f, 0.0f, false}, Case{0.02f, 0.0f, true}, Case{0.03f, 0.0f, false}}) {
    EXPECT_EQ(timer.Crossed(c.value, c.threshold), c.crossed) << c.value << " " << c.threshold;
  }
}

TEST(Timer, FrameRateIsLoggedOnceWhenTheSecondChanges) {
  TestEngine env;
  ZOKTimer timer(nullptr);
  ScriptedClock clock;
  clock.now = 10000;
  timer.SetClock([&] { return clock.Read(); });
  timer.SetLogFPS(true);
  for (int i = 0; i < 4; ++i) {
    clock.now += 250;  // 10250 .. 11000: the fourth update opens second 11
    timer.Update();
  }
  EXPECT_EQ(timer.FPS, 4);
  int fpsLines = 0;
  for (const auto& line : env.LogLines()) fpsLines += line.rfind("FPS: ", 0) == 0;
  EXPECT_EQ(fpsLines, 1);
  EXPECT_EQ(env.LogLines().back(), "FPS: 4");
}

}  // namespace
