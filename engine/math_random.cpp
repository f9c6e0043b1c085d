/*
 * Advances a 32-bit state and scales it to the range asked for; the other draws go through Next,
 * taking at most one step each.
 */
#include "math_random.h"

#include <chrono>

uint32_t TRandomSequence::Next(uint32_t n) {
  State = State * 134775813u + 1u;
  // The high half of the 64-bit product is the result: State 0x80000000 with n = 6 gives 3.
  return static_cast<uint32_t>((static_cast<uint64_t>(State) * n) >> 32);
}

float TRandomSequence::Float(float lo, float hi) {
  const float r = static_cast<float>(Next(100000));
  return lo + r * (hi - lo) / 100000.0f;
}

int32_t TRandomSequence::Int(int32_t lo, int32_t hi) {
  const int64_t span = static_cast<int64_t>(hi) - lo + 1;
  // An empty range gives lo without advancing State.
  if (span <= 0) {
    return lo;
  }
  return static_cast<int32_t>(lo + static_cast<int64_t>(Next(static_cast<uint32_t>(span))));
}

int32_t TRandomSequence::Sign() { return Next(2) == 0 ? 1 : -1; }

TRandomSequence ZMRandom::FSequence;

ZMRandom::ZMRandom(ZOKObject* owner) : ZOKObject(owner, "ZOK Engine Math Random") { Randomize(); }

void ZMRandom::Randomize() {
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  FSequence.State = static_cast<uint32_t>(ticks);
}

TVector3 ZMRandom::RandomBetween(const TVector3& a, const TVector3& b) {
  // One t serves all three axes, so the point lies between a and b on their line.
  const float t = RandomFloat(0.0f, 1.0f);
  return {(1 - t) * a.x + t * b.x, (1 - t) * a.y + t * b.y, (1 - t) * a.z + t * b.z};
}
