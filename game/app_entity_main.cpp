/*
 * Supplies the state, drawing and collision tests that the board's entities share. The rules
 * change Position and Angle directly, while KeepStepStart keeps the values from before a step so
 * that drawing can blend between the two. Collision compares circles through the virtual
 * GetRadius, so a derived class can collide at a radius other than its drawn size.
 */
#include "app_entity_main.h"

#include "app_game_main.h"
#include "app_game_rulesstate.h"
#include "gl_entitydraw.h"
#include "zok_math.h"

#include <cmath>

ZAEntity::ZAEntity(ZAGame* game) : ZOKObject(game, "Entity"), Game(game) {}

void ZAEntity::Render() { DrawSquare(DrawnPosition(), DrawnAngle(), Size); }

void ZAEntity::DrawSquare(const TVector2& at, float angle, float size) {
  if (!GLEntityDraw::CanDraw()) {
    return;
  }
  GLEntityDraw::ApplyMaterial(Texture, BlendMode, Alpha, nullptr);
  // A negative scale mirrors the square along that axis.
  GLEntityDraw::PushTransform(at.x, at.y, angle, FlipX ? -size : size, FlipY ? -size : size);
  GLEntityDraw::UnitQuad();
  GLEntityDraw::PopTransform();
}

// LoadState must read these in the same order. Texture and Kind are not written, so the loading
// entity must get them in another way, such as its constructor.
void ZAEntity::SaveState(TAGStateWriter& out) const {
  out.Put(Position);
  out.Put(Angle);
  out.Put(Size);
  out.Put(FlipX);
  out.Put(FlipY);
  out.Put(BlendMode);
  out.Put(Alpha);
  out.Put(Solid);
}

void ZAEntity::LoadState(TAGStateReader& in) {
  in.Get(Position);
  in.Get(Angle);
  in.Get(Size);
  in.Get(FlipX);
  in.Get(FlipY);
  in.Get(BlendMode);
  in.Get(Alpha);
  in.Get(Solid);
  // Where the entity stood before the frame's last step is a matter of the
  // picture and the frame's length, not of the rules: a loaded entity is
  // drawn where it stands until the next frame's steps.
  HasStepStart = false;
}

void ZAEntity::KeepStepStart() {
  HasStepStart = true;
  StepStartPosition = Position;
  StepStartAngle = Angle;
}

TVector2 ZAEntity::DrawnPosition() const {
  if (!HasStepStart) {
    return Position;
  }
  const float t = Game->DrawBlend();
  return {StepStartPosition.x + (Position.x - StepStartPosition.x) * t,
          StepStartPosition.y + (Position.y - StepStartPosition.y) * t};
}

float ZAEntity::DrawnAngle() const {
  if (!HasStepStart) {
    return Angle;
  }
  // The short way round, for an angle that wrapped in the step.
  float turn = Angle - StepStartAngle;
  // From 350 to 10 the raw turn is -340; rounding -0.94 to -1 adds 360 and leaves 20, so halfway
  // the angle is 360 and not 180.
  turn -= 360.0f * std::round(turn / 360.0f);
  return StepStartAngle + turn * Game->DrawBlend();
}

void ZAEntity::SetTexture(ZRTexture* texture, float size) {
  Texture = texture;
  Size = size;
}

void ZAEntity::SetBlend(int32_t mode, float alpha) {
  BlendMode = mode;
  Alpha = alpha;
}

bool ZAEntity::Overlaps(const ZAEntity* other) const {
  const float r = GetRadius() + other->GetRadius();
  const float dx = other->Position.x - Position.x;
  const float dy = other->Position.y - Position.y;
  // Comparing squares saves the root. Radii 8 and 7 at distance 15 give 225 > 225, which is false.
  return r * r > dx * dx + dy * dy;
}

bool ZAEntity::TouchesSolid() const {
  const int32_t count = Game->EntityCount();
  for (int32_t i = 0; i < count; ++i) {
    const ZAEntity* other = Game->Entity(i);
    if (other != nullptr && other != this && other->Solid && Overlaps(other)) {
      return true;
    }
  }
  return false;
}

// Only the centre counts, and a centre exactly on an edge is still inside.
bool ZAEntity::IsOutsideBoard() const {
  return Position.x < ZABoard::FieldLeft || Position.x > ZABoard::FieldRight || Position.y < ZABoard::FieldTop ||
         Position.y > ZABoard::FieldBottom;
}

TVector2 ZAEntity::AngleToDirection(float angle) {
  return ZOKMath::Normalize2D({ZOKMath::SinDeg(angle), ZOKMath::CosDeg(angle)});
}

void ZAEntity::Remove() { Game->RemoveEntity(this); }
