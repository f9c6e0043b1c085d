#pragma once
// Three short-lived entities that give the ball's motion its look: the
// expanding warp rings of a serve, the glowing trail behind the ball and the
// flash where the ball hits a wall or a paddle. They take no part in the
// rules and remove themselves when they have faded.

#include "app_entity_main.h"

#include <vector>

class ZAEWarp : public ZAEntity {
public:
  explicit ZAEWarp(ZAGame* game);
  const char* ClassName() const override { return "ZAEWarp"; }
  void SetLook(float alpha, float size);
  // Grows by 20 units a second while it fades by one alpha a second.
  void Update() override;
};

class ZAEImpact : public ZAEntity {
public:
  static constexpr int32_t KindWall = 0;
  static constexpr int32_t KindOfPaddle = 1;

  explicit ZAEImpact(ZAGame* game);
  const char* ClassName() const override { return "ZAEImpact"; }
  void SetKind(int32_t kind);
  void SetConcave(bool flag) { Concave = flag; }
  void SaveState(TAGStateWriter& out) const override;
  void LoadState(TAGStateReader& in) override;
  // Paddle flashes drift into the field; every flash grows and is gone
  // after a third of a second.
  void Update() override;

  bool Concave = false;
  int32_t ImpactKind = KindWall;
};

// One point of the trail with its two edges, 8 units apart across the path.
struct ZAETElement {
  ZAETElement() = default;
  ZAETElement(const TVector2& point, const TVector2& previous);

  TVector2 Point{};
  TVector2 EdgeA{};
  TVector2 EdgeB{};
  float Life = 1.0f;
};

class ZAETrail : public ZAEntity {
public:
  explicit ZAETrail(ZAGame* game);
  const char* ClassName() const override { return "ZAETrail"; }
  void AddPoint(const TVector2& point);
  // Every element lives one second of game time; an empty trail removes itself.
  void Update() override;
  void KeepStepStart() override;
  // The trail is drawn up to where its ball is drawn: the points the latest
  // step added give way to one between the head before that step and the
  // newest. False while there is nothing to blend (no point added since).
  bool DrawnHead(ZAETElement& head) const;
  // The elements grow older by dt seconds and the dead ones go; false once
  // none is left. A joining machine ages the trail it draws itself.
  bool Age(float dt);
  void Render() override;

  // Oldest first. Elements die oldest first, so the storage is reused as the
  // trail moves on; a new trail takes its storage from the game's pool.
  std::vector<ZAETElement, ZAGPoolAllocator<ZAETElement>> Elements;

private:
  size_t FAddedInStep = 0;  // points added since the frame's last step began
};
