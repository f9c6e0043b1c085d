/*
 * Advances one static seed and scales each step into the range asked for. The other draws go
 * through Random, so instances share one sequence, and constructing another ZMRandom reseeds it
 * from the clock.
 */
#include "math_random.h"

#include <chrono>

uint32_t ZMRandom::FSeed = 0;

ZMRandom::ZMRandom(ZOKObject* owner) : ZOKObject(owner, "ZOK Engine Math Random") { Randomize(); }

void ZMRandom::Randomize() {
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  FSeed = static_cast<uint32_t>(ticks);
}

uint32_t ZMRandom::Random(uint32_t n) {
  FSeed = FSeed * 134775813u + 1u;
  // The high half of the 64-bit product lies in 0 .. n-1: FSeed 0x80000000 with n = 10 gives 5.
  return static_cast<uint32_t>((static_cast<uint64_t>(FSeed) * n) >> 32);
}

float ZMRandom::RandomFloat(float lo, float hi) {
  const float r = static_cast<float>(Random(100000));
  return lo + r * (hi - lo) / 100000.0f;
}

int32_t ZMRandom::RandomInt(int32_t lo, int32_t hi) {
  // 64-bit, since hi - lo can exceed int32_t.
  const int64_t span = static_cast<int64_t>(hi) - lo + 1;
  if (span <= 0) {
    return lo;
  }
  return static_cast<int32_t>(lo + static_cast<int64_t>(Random(static_cast<uint32_t>(span))));
}

int32_t ZMRandom::RandomSign() { return Random(2) == 0 ? 1 : -1; }

TVector3 ZMRandom::RandomBetween(const TVector3& a, const TVector3& b) {
  const float t = RandomFloat(0.0f, 1.0f);
  return {(1 - t) * a.x + t * b.x, (1 - t) * a.y + t * b.y, (1 - t) * a.z + t * b.z};
}
