#pragma once
// Particle systems: groups of particles that share a texture and a blend
// mode. Each particle moves, turns, grows, changes colour and fades at
// constant rates and dies when it has no size or no opacity left. A system is
// drawn in one call: every particle becomes one quad of a vertex buffer whose
// four vertices all carry the particle's centre, and the particle vertex
// program spreads them into a turned square.
//
// Sparks and flowers are born and die every frame, so a system keeps the
// particles that died and brings them back for the next ones instead of
// freeing and allocating them again.

#include "zok_convert.h"
#include "zok_object.h"

#include <cstdint>
#include <vector>

class ZAGame;
class ZAParticle;
class ZRTexture;

// Quads for the particle vertex program: per vertex a position, a colour and
// three sets of texture coordinates (unit 0 the picture, unit 1 the corner,
// unit 2 the turn and half side). The arrays keep their storage when the
// count shrinks, so refilling a buffer every frame allocates nothing.
class ZAPVertexBuffer {
public:
  virtual ~ZAPVertexBuffer() = default;
  virtual void Draw();

  void SetCount(int32_t n);
  void SetVertex(int32_t index, const TVector3& position, const TColor4& color, const TVector2& unit0,
                 const TVector2& unit1, const TVector3& unit2);
  // The four vertices 4i to 4i + 3 of a turned square that the particle
  // program spreads around its centre: unit 0 carries the picture's corner,
  // unit 1 the square's corner, unit 2 the turn (sine, cosine) and the size.
  void SetQuad(int32_t index, const TVector3& centre, const TColor4& color, float angle, float size);

  int32_t Count = 0;
  std::vector<TVector3> Positions;
  std::vector<TColor4> Colors;
  std::vector<TVector2> TexCoords0;
  std::vector<TVector2> TexCoords1;
  std::vector<TVector3> TexCoords2;
};

class ZAPPart : public ZOKObject {
public:
  explicit ZAPPart(ZAParticle* system);
  const char* ClassName() const override { return "ZAPPart"; }

  // The four vertices 4i to 4i + 3 of the particle's quad.
  virtual void FillQuad(ZAPVertexBuffer& buffer, int32_t index) const;
  // Ages and moves the particle by the given seconds of game time, less the
  // part of them that had passed before it was born; false when it has no
  // size or opacity left.
  bool Update(float seconds);

  void SetAlpha(float alpha) { Alpha = alpha; }
  void SetMotion(const TVector2& velocity, const TColor3& colorSpeed, float alphaSpeed, float growth, float spin);
  void SetLocalSpeed(float side, float forward);
  // Back to the values of a new particle.
  void Clear();

  TVector2 Position{};
  float Angle = 0.0f;
  float Size = 1.0f;
  TColor3 Color{1.0f, 1.0f, 1.0f};
  float Alpha = 1.0f;
  TVector2 Velocity{};
  float Spin = 0.0f;
  float Growth = 0.0f;
  TColor3 ColorSpeed{};
  float AlphaSpeed = 0.0f;
  float Side = 0.0f;
  float Forward = 0.0f;
  float Age = 0.0f;
  // Seconds of the current frame's game time that had passed when the
  // particle was born: its first update skips them.
  float BornLate = 0.0f;
};

class ZAParticle : public ZOKObject {
public:
  // Kind codes handed to ZAGame::CreateParticle.
  static constexpr int32_t KindBallSparks = 0;
  static constexpr int32_t KindCrystalShards = 1;
  static constexpr int32_t KindPowerUpAppears = 2;
  static constexpr int32_t KindFlowers = 3;

  explicit ZAParticle(ZAGame* game);
  const char* ClassName() const override { return "ZAParticle"; }

  // Particles are a picture, not rules: they move once per drawn frame by the
  // game time the rules' steps of that frame took.
  virtual void Update(float seconds) { (void)seconds; }

  ZAPPart* AddPart(const TVector2& place, float size, float angle);
  void RemovePart(ZAPPart* part);
  void SetTexture(ZRTexture* texture, float scale);
  void SetBlendMode(int32_t mode) { BlendMode = mode; }
  // Updates every particle by the given seconds; the ones that die leave the
  // list, which keeps its order, and wait for reuse.
  void UpdateParts(float seconds);
  // An empty system asks the game to take it off the board; the caller must
  // not touch it afterwards.
  void RemoveIfEmpty();
  // The game keeps a system taken off the board for the next one of its
  // kind: its particles wait for reuse and it starts again from the origin.
  void Retire();
  void Render();

  // One draw call for the whole system: the particle vertex program spreads
  // each particle's four vertices into its turned square.
  int32_t PartCount() const { return static_cast<int32_t>(Parts.size()); }
  ZAPPart* Part(int32_t index) const { return Parts[static_cast<size_t>(index)]; }
  // Fills the buffer with one quad per living particle, in list order.
  void FillBuffer(ZAPVertexBuffer& buffer) const;

  ZAGame* Game = nullptr;
  int32_t Kind = -1;
  TVector2 Origin{};
  ZRTexture* Texture = nullptr;
  float Scale = 1.0f;
  int32_t BlendMode = 1;
  // The living particles in order; every particle, living or kept for
  // reuse, is owned by the system as its child.
  std::vector<ZAPPart*> Parts;

private:
  std::vector<ZAPPart*> FSpare;
  // Refilled at every draw; it keeps its storage from frame to frame.
  ZAPVertexBuffer FBuffer;
};
