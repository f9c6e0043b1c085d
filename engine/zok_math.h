/*
 * Groups arithmetic and a set of helper objects under one engine object. The angle, clamp and
 * vector functions are static, so callers reach them by class name without an instance, as the
 * ball does when it clamps its spin. Random numbers go through the instance instead, as
 * Engine->Math->Random, so that path needs the engine's math object to exist first.
 */
#pragma once
// The engine's math service: angles in degrees, clamps, 2D vector arithmetic,
// Euler rotations, and the floating-point set-up of the process. Random
// numbers, rounding, colours and text editing live in its sub-objects.

#include "math_color.h"
#include "math_random.h"
#include "math_round.h"
#include "math_strings.h"
#include "math_structures.h"
#include "zok_convert.h"
#include "zok_object.h"

class ZOKMath : public ZOKObject {
public:
  explicit ZOKMath(ZOKObject* owner);
  ~ZOKMath() override;
  const char* ClassName() const override { return "ZOKMath"; }

  void Initialize();
  void SetPrecision(int32_t kind);
  int32_t Precision() const { return FPrecision; }
  static void SetDecimalSeparator(char separator);
  static char DecimalSeparator();

  static float SinDeg(float a);
  static float CosDeg(float a);
  static float Frac(float x);
  // Works in place, like the two clamps below: the argument must be a variable, and its old value
  // is lost.
  static void NormalizeAngle(float& a);
  static void ClampFloat(float& x, float min, float max);
  static void ClampInt(int32_t& x, int32_t min, int32_t max);
  static float AngleDiff(float a, float b, int32_t& direction);
  static float AngleDistance(float a, float b);
  static TVector2 Scale2D(const TVector2& v, float f);
  static TVector2 Add2D(const TVector2& a, const TVector2& b);
  static TVector2 Sub2D(const TVector2& a, const TVector2& b);
  static TVector2 Delta2D(const TVector2& a, const TVector2& b);
  static TVector2 Normalize2D(const TVector2& v);
  static TVector2 SetLength2D(const TVector2& v, float length);
  static TVector3 RotateVector(const TVector3& v, const TVector3& angles);
  static void MoveAlong(const TVector3& angles, TVector3& position, float distance);
  static TVector3 Direction(const TVector3& angles);

  // The helper pointers start out null, so code that follows one relies on its having been set by
  // then.
  ZMCollision2D* Collision2D = nullptr;
  ZMCollision3D* Collision3D = nullptr;
  ZMMatrix* Matrix = nullptr;
  ZMQuaternion* Quaternion = nullptr;
  ZMRandom* Random = nullptr;
  ZMRound* Round = nullptr;
  ZMColor* Color = nullptr;
  ZMStrings* Strings = nullptr;

private:
  int32_t FPrecision = 1;
};
