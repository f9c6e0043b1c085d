/*
 * Checks the angle, vector, random and string helpers against values worked out by hand. Most
 * calls are static; only the random test starts an engine, because it also draws through
 * Engine->Math->Random.
 */
#include "test_engine.h"
#include "zok_math.h"

#include <gtest/gtest.h>

namespace {

TEST(Math, AnglesClampsAndFractions) {
  float a = -30;
  ZOKMath::NormalizeAngle(a);
  EXPECT_FLOAT_EQ(a, 330);
  a = 725;
  ZOKMath::NormalizeAngle(a);
  EXPECT_FLOAT_EQ(a, 5);
  // Magnitudes where adding 360 no longer changes the float end at once, in range.
  for (const float huge : {1e30f, -1e30f, 3.0e38f, -1e-30f}) {
    a = huge;
    ZOKMath::NormalizeAngle(a);
    EXPECT_GE(a, 0.0f) << huge;
    // For -1e-30 the sum with 360 rounds to exactly 360, which is already outside the range.
    EXPECT_LT(a, 360.0f) << huge;
  }

  struct Diff {
    float a, b, distance;
    int32_t direction;
  };
  // Direction 2 means the short way from a to b goes upwards, 1 downwards: 350 to 10 is 20 up
  // across zero. Equal angles report 1.
  for (const Diff& d : {Diff{350, 10, 20, 2}, Diff{10, 350, 20, 1}, Diff{90, 90, 0, 1}, Diff{0, 90, 90, 2}}) {
    int32_t direction = 0;
    EXPECT_FLOAT_EQ(ZOKMath::AngleDiff(d.a, d.b, direction), d.distance) << d.a << " " << d.b;
    EXPECT_EQ(direction, d.direction) << d.a << " " << d.b;
  }

  float x = -0.5f;
  ZOKMath::ClampFloat(x, 0, 1);
  EXPECT_EQ(x, 0);
  x = 2;
  ZOKMath::ClampFloat(x, 0, 1);
  EXPECT_EQ(x, 1);

  EXPECT_FLOAT_EQ(ZOKMath::Frac(2.25f), 0.25f);
  // The fraction keeps the sign of its input.
  EXPECT_FLOAT_EQ(ZOKMath::Frac(-2.25f), -0.25f);
  EXPECT_EQ(ZOKMath::Frac(4), 0);
  EXPECT_EQ(ZMRound::RoundAway(0.2f), 1);
  EXPECT_EQ(ZMRound::RoundAway(-0.2f), -1);
  EXPECT_EQ(ZMRound::RoundAway(0), 0);
}

TEST(Math, VectorsAndRotation) {
  const TVector2 n = ZOKMath::Normalize2D({3, 4});
  EXPECT_FLOAT_EQ(n.x, 0.6f);
  EXPECT_FLOAT_EQ(n.y, 0.8f);
  // A vector of length zero has no direction and must come back as zero, not as the result of a
  // division by zero.
  const TVector2 zero = ZOKMath::Normalize2D({0, 0});
  EXPECT_EQ(zero.x, 0);
  EXPECT_EQ(zero.y, 0);
  const TVector2 d = ZOKMath::Delta2D({1, 1}, {4, 5});
  // The delta is (3, 4) with length 5, so length 10 doubles x to 6.
  EXPECT_FLOAT_EQ(ZOKMath::SetLength2D(d, 10).x, 6);

  const TVector3 r = ZOKMath::RotateVector({0, 0, -1}, {0, 90, 0});
  EXPECT_NEAR(r.x, -1, 1e-6);
  EXPECT_NEAR(r.y, 0, 1e-6);
  EXPECT_NEAR(r.z, 0, 1e-6);
  TVector3 position{1, 2, 3};
  ZOKMath::MoveAlong({0, 0, 0}, position, 2);
  EXPECT_FLOAT_EQ(position.z, 1);
}

TEST(Math, RandomSequenceIsReplayable) {
  TestEngine env;
  ZMRandom& random = *Engine->Math->Random;
  ZMRandom::SetSeed(0);
  EXPECT_EQ(ZMRandom::Random(100), 0u);
  EXPECT_EQ(ZMRandom::Seed(), 1u);
  // The state is now 134775814, and 134775814 * 100 / 2^32 is 3.1, cut to 3.
  EXPECT_EQ(ZMRandom::Random(100), 3u);
  EXPECT_EQ(ZMRandom::Seed(), 134775814u);
  for (int i = 0; i < 1000; ++i) {
    EXPECT_EQ(random.RandomInt(3, 3), 3);
    const int32_t sign = random.RandomSign();
    EXPECT_TRUE(sign == 1 || sign == -1);
    const float f = random.RandomFloat(0, 1);
    EXPECT_GE(f, 0);
    EXPECT_LT(f, 1);
  }
}

TEST(Math, Strings) {
  // Positions count from 1, and the numbers are the first and last character to delete, not a
  // start and a length: 2 to 3 removes "bc".
  EXPECT_EQ(ZMStrings::DeleteRange("abcdef", 2, 3), "adef");
  EXPECT_EQ(ZMStrings::InsertText("ab", "X", 3), "abX");
  EXPECT_EQ(ZMStrings::InsertText("ab", "X", 1), "Xab");
  // A position beyond the end appends.
  EXPECT_EQ(ZMStrings::InsertText("ab", "X", 9), "abX");
  EXPECT_EQ(ZMStrings::DeleteRange("abc", 3, 9), "ab");
}

}  // namespace
