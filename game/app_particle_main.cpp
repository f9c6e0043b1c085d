/*
 * Moves, recycles and draws groups of particles. AddPart puts a particle on the living list,
 * taking a dead one from the spare list before it allocates. UpdateParts then advances the living
 * ones and moves those that died to the spare list, so a particle is on one list at a time. Render
 * rebuilds the vertex buffer from the living list at each draw, so nothing in the buffer has to be
 * kept in step with the particles.
 */
#include "app_particle_main.h"

#include "app_game_links.h"
#include "app_game_main.h"
#include "gl_entitydraw.h"
#include "zok_math.h"

#include <algorithm>
#include <cmath>

void ZAPVertexBuffer::Draw() {
  // The early return also keeps element 0 of empty arrays from being addressed below.
  if (Count <= 0) {
    return;
  }
  GLEntityDraw::VertexArrays(Count, &Positions[0].x, &Colors[0].r, &TexCoords0[0].x, &TexCoords1[0].x,
                             &TexCoords2[0].x);
}

void ZAPVertexBuffer::SetCount(int32_t n) {
  // A negative count becomes 0. All five arrays get the same length, so the one range check in
  // SetVertex covers them all.
  Count = n < 0 ? 0 : n;
  const auto size = static_cast<size_t>(Count);
  Positions.resize(size);
  Colors.resize(size);
  TexCoords0.resize(size);
  TexCoords1.resize(size);
  TexCoords2.resize(size);
}

void ZAPVertexBuffer::SetQuad(int32_t index, const TVector3& centre, const TColor4& color, float angle,
                              float size) {
  static constexpr TVector2 Pictures[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  static constexpr TVector2 Corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  const TVector3 turn{ZOKMath::SinDeg(angle), ZOKMath::CosDeg(angle), size};
  for (int32_t k = 0; k < 4; ++k) {
    SetVertex(index * 4 + k, centre, color, Pictures[k], Corners[k], turn);
  }
}

void ZAPVertexBuffer::SetVertex(int32_t index, const TVector3& position, const TColor4& color, const TVector2& unit0,
                                const TVector2& unit1, const TVector3& unit2) {
  if (index < 0 || index >= Count) {
    return;
  }
  const auto i = static_cast<size_t>(index);
  Positions[i] = position;
  Colors[i] = color;
  TexCoords0[i] = unit0;
  TexCoords1[i] = unit1;
  TexCoords2[i] = unit2;
}

ZAPPart::ZAPPart(ZAParticle* system) : ZOKObject(system, "Particle Part") {}

// AddPart calls this on a reused particle, so a field left out here would carry over from its
// previous life.
void ZAPPart::Clear() {
  Position = {};
  Angle = 0.0f;
  Size = 1.0f;
  Color = {1.0f, 1.0f, 1.0f};
  Alpha = 1.0f;
  Velocity = {};
  Spin = 0.0f;
  Growth = 0.0f;
  ColorSpeed = {};
  AlphaSpeed = 0.0f;
  Side = 0.0f;
  Forward = 0.0f;
  Age = 0.0f;
  BornLate = 0.0f;
}

void ZAPPart::SetMotion(const TVector2& velocity, const TColor3& colorSpeed, float alphaSpeed, float growth,
                        float spin) {
  Velocity = velocity;
  ColorSpeed = colorSpeed;
  AlphaSpeed = alphaSpeed;
  Growth = growth;
  Spin = spin;
}

void ZAPPart::SetLocalSpeed(float side, float forward) {
  Side = side;
  Forward = forward;
}

bool ZAPPart::Update(float seconds) {
  // With a 0.016 s frame and a birth 0.010 s into it, the first step covers 0.006 s. A birth later
  // than the step gives 0, never a backward move.
  const float dt = std::max(seconds - BornLate, 0.0f);
  BornLate = 0.0f;
  Age += dt;
  Position.x += Velocity.x * dt;
  Position.y += Velocity.y * dt;
  const float turn = Spin * dt;
  if (Side != 0.0f || Forward != 0.0f) {
    // Forward runs along the heading, Side across it, and the heading turns
    // at an even rate: the particle runs along an arc, whose chord points
    // along the heading halfway through the turn and is shorter than the arc
    // by sin(x) / x of half the turn in radians. Exact for any length of
    // time, so sparks curl alike at every frame rate.
    const float half = 0.5f * turn;
    const float x = half * 3.14159265f / 180.0f;
    // Near zero the series stands in for sin(x) / x, which would divide by zero without spin. For
    // a turn of 90 degrees x is 0.785 and the chord factor about 0.90.
    const float chord = std::fabs(x) < 1.0e-3f ? 1.0f - x * x / 6.0f : std::sin(x) / x;
    const TVector2 h{ZOKMath::SinDeg(Angle + half), ZOKMath::CosDeg(Angle + half)};
    // At angle 0 the heading is (0, 1) and this is (-1, 0), so a positive Side moves toward
    // negative x.
    const TVector2 p{-h.y, h.x};
    Position.x += (h.x * Forward + p.x * Side) * dt * chord;
    Position.y += (h.y * Forward + p.y * Side) * dt * chord;
  }
  // Added only after the move, which needs the angle at the start of the step.
  Angle += turn;
  Size += Growth * dt;
  Color.r += ColorSpeed.r * dt;
  Color.g += ColorSpeed.g * dt;
  Color.b += ColorSpeed.b * dt;
  Alpha += AlphaSpeed * dt;
  return Size > 0.0f && Alpha > 0.0f;
}

void ZAPPart::FillQuad(ZAPVertexBuffer& buffer, int32_t index) const {
  buffer.SetQuad(index, {Position.x, Position.y, 0.0f}, {Color.r, Color.g, Color.b, Alpha}, Angle, Size);
}

ZAParticle::ZAParticle(ZAGame* game) : ZOKObject(game, "Particle"), Game(game) {}

// The particle comes back white, opaque and at rest; the caller sets its motion afterwards.
ZAPPart* ZAParticle::AddPart(const TVector2& place, float size, float angle) {
  ZAPPart* part = nullptr;
  if (FSpare.empty()) {
    part = new ZAPPart(this);
    // Every particle may die in the same frame: the spare list has room for
    // all of them before it is needed.
    const size_t all = Parts.size() + 1;
    if (FSpare.capacity() < all) {
      FSpare.reserve(2 * all);
    }
  } else {
    part = FSpare.back();
    FSpare.pop_back();
    part->Clear();
  }
  part->Position = place;
  part->BornLate = Game->ParticleTime;
  part->Angle = angle;
  part->Size = size;
  Parts.push_back(part);
  return part;
}

void ZAParticle::SetTexture(ZRTexture* texture, float scale) {
  Texture = texture;
  Scale = scale;
}

void ZAParticle::UpdateParts(float seconds) {
  size_t kept = 0;
  // Survivors are packed forward in place: kept never passes the particle being read, so no unread
  // entry is overwritten. If B of A, B, C dies, A and C remain.
  for (ZAPPart* part : Parts) {
    if (part->Update(seconds)) {
      Parts[kept++] = part;
    } else {
      FSpare.push_back(part);
    }
  }
  Parts.resize(kept);
}

void ZAParticle::RemoveIfEmpty() {
  if (Parts.empty()) {
    Game->RemoveParticle(this);
  }
}

// Texture, scale, blend mode and kind stay as they were.
void ZAParticle::Retire() {
  FSpare.insert(FSpare.end(), Parts.begin(), Parts.end());
  Parts.clear();
  Origin = {};
}

void ZAParticle::FillBuffer(ZAPVertexBuffer& buffer) const {
  // Sized first, because SetVertex drops vertices beyond the count; 3 particles need 12.
  buffer.SetCount(4 * PartCount());
  for (int32_t i = 0; i < PartCount(); ++i) {
    Parts[static_cast<size_t>(i)]->FillQuad(buffer, i);
  }
}

void ZAParticle::Render() {
  if (!GLEntityDraw::CanDraw()) {
    return;
  }
  GLEntityDraw::ApplyMaterial(Texture, BlendMode, 1.0f, ZAGLinks::Loans().ParticleShader);
  GLEntityDraw::PushTransform(Origin.x, Origin.y, 0.0f, Scale, Scale);
  FillBuffer(FBuffer);
  FBuffer.Draw();
  GLEntityDraw::PopTransform();
}
