#pragma once
// Random numbers from a 32-bit linear congruential sequence, so that a seeded
// run replays exactly. TRandomSequence is one such sequence as a plain value:
// the game's rules draw from a sequence of their own, kept with the rules'
// state, so that nothing drawn for the picture (a flickering glow, a spark's
// direction) moves the rules off their course. ZMRandom is the process-wide
// sequence that everything else draws from.

#include "zok_convert.h"
#include "zok_object.h"

#include <cstdint>

struct TRandomSequence {
  uint32_t State = 0;

  // 0 .. n-1 for n > 0.
  uint32_t Next(uint32_t n);
  float Float(float lo, float hi);
  int32_t Int(int32_t lo, int32_t hi);
  int32_t Sign();
};

class ZMRandom : public ZOKObject {
public:
  explicit ZMRandom(ZOKObject* owner);
  const char* ClassName() const override { return "ZMRandom"; }

  void Randomize();
  static void SetSeed(uint32_t seed) { FSequence.State = seed; }
  static uint32_t Seed() { return FSequence.State; }
  // 0 .. n-1 for n > 0.
  static uint32_t Random(uint32_t n) { return FSequence.Next(n); }

  float RandomFloat(float lo, float hi) { return FSequence.Float(lo, hi); }
  int32_t RandomInt(int32_t lo, int32_t hi) { return FSequence.Int(lo, hi); }
  int32_t RandomSign() { return FSequence.Sign(); }
  TVector3 RandomBetween(const TVector3& a, const TVector3& b);

private:
  static TRandomSequence FSequence;
};
