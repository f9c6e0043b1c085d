/*
 * Supplies the engine's angle, vector and clamping arithmetic and creates the more specialised
 * math objects as its children. Angles are in degrees throughout and converted to radians only at
 * the sine and cosine calls. RotateVector carries the 3D part: Direction and MoveAlong both turn a
 * vector along negative z with it. The decimal separator is kept per program rather than per
 * object, so the static text conversions can read it without an instance.
 */
#include "zok_math.h"

#include "zok_console.h"
#include "zok_main.h"

#include <cmath>
#include <numbers>

namespace {
char GDecimalSeparator = '.';
constexpr float DegToRad = std::numbers::pi_v<float> / 180.0f;
}  // namespace

ZOKMath::ZOKMath(ZOKObject* owner) : ZOKObject(owner, "ZOK Engine Math") {
  Collision2D = new ZMCollision2D(this);
  Collision3D = new ZMCollision3D(this);
  Matrix = new ZMMatrix(this);
  Quaternion = new ZMQuaternion(this);
  Random = new ZMRandom(this);
  Round = new ZMRound(this);
  Color = new ZMColor(this);
  Strings = new ZMStrings(this);
  // The separator outlives the object, so each new ZOKMath puts it back to ".".
  SetDecimalSeparator('.');
}

ZOKMath::~ZOKMath() {
  // The sub-objects go in the order they were made.
  for (ZOKObject* sub : {static_cast<ZOKObject*>(Collision2D), static_cast<ZOKObject*>(Collision3D),
                         static_cast<ZOKObject*>(Matrix), static_cast<ZOKObject*>(Quaternion),
                         static_cast<ZOKObject*>(Random), static_cast<ZOKObject*>(Round),
                         static_cast<ZOKObject*>(Color), static_cast<ZOKObject*>(Strings)}) {
    delete sub;
  }
}

void ZOKMath::Initialize() {
  SetPrecision(0);
  Engine->Console->Log("ZOK Main: Math Class initialized!");
}

void ZOKMath::SetPrecision(int32_t kind) {
  // Every game quantity is a 32-bit float computed with SSE, which already
  // runs at single precision; the setting is kept for whoever asks.
  if (kind >= 0 && kind <= 2) {
    FPrecision = kind;
  }
}

void ZOKMath::SetDecimalSeparator(char separator) { GDecimalSeparator = separator; }

char ZOKMath::DecimalSeparator() { return GDecimalSeparator; }

float ZOKMath::SinDeg(float a) { return std::sin(a * DegToRad); }

float ZOKMath::CosDeg(float a) { return std::cos(a * DegToRad); }

// The fraction keeps the sign of x: -2.75 gives -0.75, where x - floor(x) would give 0.25.
float ZOKMath::Frac(float x) {
  if (x >= 0) {
    return x - std::floor(x);
  }
  const float m = std::fabs(x);
  return -(m - std::floor(m));
}

// Brings an angle into 0 up to but not including 360: 725 becomes 5 and -30 becomes 330. Infinity
// and NaN are left alone, as no remainder exists for them.
void ZOKMath::NormalizeAngle(float& a) {
  if (!std::isfinite(a)) {
    return;
  }
  // One remainder instead of repeated steps of 360: at large magnitudes a
  // step no longer changes the float and a loop would never end.
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  // A tiny negative remainder plus 360 rounds up to 360 itself.
  if (a >= 360.0f) a = 0.0f;
}

// The upper limit is applied last and wins if min is greater than max. NaN fails both comparisons
// and passes through unchanged.
void ZOKMath::ClampFloat(float& x, float min, float max) {
  if (x < min) x = min;
  if (x > max) x = max;
}

void ZOKMath::ClampInt(int32_t& x, int32_t min, int32_t max) {
  if (x < min) x = min;
  if (x > max) x = max;
}

float ZOKMath::AngleDiff(float a, float b, int32_t& direction) {
  // Takes the short way round by shifting a one turn: 350 and 10 become -10 and 10, a difference
  // of 20 with direction 2. Only one turn is corrected, so both angles should be normalized first.
  // At exactly 180 nothing is shifted.
  if (std::fabs(a - b) > 180.0f) {
    a = (a >= b) ? a - 360.0f : a + 360.0f;
  }
  // 2 means b lies towards larger angles; 1 means smaller ones and also covers equal angles.
  direction = (b > a) ? 2 : 1;
  return std::fabs(b - a);
}

float ZOKMath::AngleDistance(float a, float b) {
  int32_t direction = 0;
  return AngleDiff(a, b, direction);
}

TVector2 ZOKMath::Scale2D(const TVector2& v, float f) { return {v.x * f, v.y * f}; }

TVector2 ZOKMath::Add2D(const TVector2& a, const TVector2& b) { return {a.x + b.x, a.y + b.y}; }

TVector2 ZOKMath::Sub2D(const TVector2& a, const TVector2& b) { return {a.x - b.x, a.y - b.y}; }

// Points from a to b, the opposite sign of Sub2D with the same arguments.
TVector2 ZOKMath::Delta2D(const TVector2& a, const TVector2& b) { return {b.x - a.x, b.y - a.y}; }

TVector2 ZOKMath::Normalize2D(const TVector2& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y);
  // A zero vector has no direction and comes back as it is, which avoids dividing by zero;
  // SetLength2D therefore leaves it zero whatever length is asked for.
  if (length == 0) {
    return v;
  }
  return {v.x / length, v.y / length};
}

TVector2 ZOKMath::SetLength2D(const TVector2& v, float length) { return Scale2D(Normalize2D(v), length); }

// Rotates about z, then x, then y, each step working on the result of the one before; another
// order gives another direction.
TVector3 ZOKMath::RotateVector(const TVector3& v, const TVector3& angles) {
  TVector3 r = v;
  float s = std::sin(angles.z * DegToRad), c = std::cos(angles.z * DegToRad);
  // Both new coordinates need both old ones, so they are computed before either is stored.
  float x = r.x * c - r.y * s, y = r.x * s + r.y * c;
  r.x = x;
  r.y = y;
  s = std::sin(angles.x * DegToRad);
  c = std::cos(angles.x * DegToRad);
  y = r.y * c - r.z * s;
  float z = r.y * s + r.z * c;
  r.y = y;
  r.z = z;
  s = std::sin(angles.y * DegToRad);
  c = std::cos(angles.y * DegToRad);
  z = r.z * c - r.x * s;
  x = r.z * s + r.x * c;
  r.z = z;
  r.x = x;
  return r;
}

void ZOKMath::MoveAlong(const TVector3& angles, TVector3& position, float distance) {
  // Forward is negative z at zero angles. With angles.y at 90 and a distance of 2, x drops by 2; a
  // negative distance moves backwards.
  const TVector3 step = RotateVector({0, 0, -distance}, angles);
  position = {position.x + step.x, position.y + step.y, position.z + step.z};
}

TVector3 ZOKMath::Direction(const TVector3& angles) { return RotateVector({0, 0, -1}, angles); }
