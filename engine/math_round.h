#pragma once
// Rounding to 32-bit integers.

#include "zok_object.h"

#include <cstdint>

class ZMRound : public ZOKObject {
public:
  explicit ZMRound(ZOKObject* owner) : ZOKObject(owner, "ZOK Engine Math Round") {}
  const char* ClassName() const override { return "ZMRound"; }

  // Away from zero: 0.2 gives 1, -0.2 gives -1.
  static int32_t RoundAway(float x);
  static int32_t Ceil(float x);
  static int32_t Floor(float x);
};
