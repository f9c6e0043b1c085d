#pragma once
// The process-wide random generator: a 32-bit linear congruential sequence,
// so that a seeded run replays exactly.

#include "zok_convert.h"
#include "zok_object.h"

#include <cstdint>

class ZMRandom : public ZOKObject {
public:
  explicit ZMRandom(ZOKObject* owner);
  const char* ClassName() const override { return "ZMRandom"; }

  void Randomize();
  static void SetSeed(uint32_t seed) { FSeed = seed; }
  static uint32_t Seed() { return FSeed; }
  // 0 .. n-1 for n > 0.
  static uint32_t Random(uint32_t n);

  float RandomFloat(float lo, float hi);
  int32_t RandomInt(int32_t lo, int32_t hi);
  int32_t RandomSign();
  TVector3 RandomBetween(const TVector3& a, const TVector3& b);

private:
  static uint32_t FSeed;
};
