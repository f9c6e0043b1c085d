#pragma once
// Crystals grow on the board. One grown from a wall becomes full-grown and
// then sprouts smaller crystals around itself, generation after generation,
// until they become too small or run out of room. The ball bounces off
// crystals and breaks them; a breaking crystal bursts into shards.

#include "app_entity_main.h"

class ZAECrystal : public ZAEntity {
public:
  explicit ZAECrystal(ZAGame* game);
  const char* ClassName() const override { return "ZAECrystal"; }

  void StartGrowth(float growthSpeed, float targetSize, float startSize);
  // Five shard bursts at the crystal; taking it off the board is up to the caller.
  void Shatter();
  void Update() override;
  void SaveState(TAGStateWriter& out) const override;
  void LoadState(TAGStateReader& in) override;
  void Render() override;
  // How the crystal shows when it stands at `at` turned by `angle`: its turn
  // mirrored, a sprout sliding out of its parent as it grows, a fifth larger
  // than its collision circle. A joining machine draws the crystal from these.
  void DrawnPlacement(TVector2& at, float& angle, float& size) const;
  float GetRadius() const override { return 0.8f * TargetSize; }

  float GrowthSpeed = 0.0f;
  float TargetSize = 0.0f;
  bool Grown = false;
  float SproutTime = 0.0f;
  TVector2 GrowDirection{};
  int32_t SproutCount = 0;

private:
  // One sprout attempt; the offset is in units of this crystal's size along
  // its own turned axes.
  void Sprout(float ox, float oy);
};
