/*
 * Stateless arithmetic, channel by channel, that returns new values. Nothing clamps them, so Add
 * and Scale can push a channel above 1.
 */
#pragma once
// Colour arithmetic on TColor3 records.

#include "zok_convert.h"
#include "zok_object.h"

class ZMColor : public ZOKObject {
public:
  explicit ZMColor(ZOKObject* owner) : ZOKObject(owner, "ZOK Engine Math Color") {}
  const char* ClassName() const override { return "ZMColor"; }

  // The channels weigh the same: (0.9, 0.6, 0) gives 0.5.
  static float Average(const TColor3& c) { return (c.r + c.g + c.b) / 3.0f; }
  static TColor3 Scale(const TColor3& c, float f) { return {c.r * f, c.g * f, c.b * f}; }
  static TColor3 Multiply(const TColor3& a, const TColor3& b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
  static TColor3 Add(const TColor3& a, const TColor3& b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
};
