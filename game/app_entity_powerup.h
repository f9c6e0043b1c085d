#pragma once
// Power-ups appear at random places near the centre of the board. The ball
// picks one up by touching it, which starts its effect for the whole game,
// whoever hit the ball last. A power-up chooses its own type by the weights
// of the settings.

#include "app_entity_main.h"

struct TRandomSequence;

class ZAEPowerUp : public ZAEntity {
public:
  static constexpr int32_t TypeMosaic = 0;
  static constexpr int32_t TypeFlowers = 1;
  static constexpr int32_t TypeSlowMotion = 2;
  static constexpr int32_t TypeCrystal = 3;
  static constexpr int32_t TypeConcave = 4;
  static constexpr int32_t TypeBomb = 5;

  explicit ZAEPowerUp(ZAGame* game);
  const char* ClassName() const override { return "ZAEPowerUp"; }

  // A new power-up chooses its type, announces itself and takes its place on the board.
  void Appear();
  void SetType(int32_t type);
  // Starts the effect; the ball takes the power-up off the board afterwards.
  void Apply();
  void Render() override;
  void SaveState(TAGStateWriter& out) const override;
  void LoadState(TAGStateReader& in) override;
  // The glow that breathes under a power-up's icon at that place; a joining
  // machine draws it under the host's power-ups.
  static void RenderGlow(const TVector2& position, float stateTime);

  // The type a draw from the sequence by the settings' weights gives, before the bomb rule.
  static int32_t ChooseType(TRandomSequence& random);

  int32_t PowerUpType = 0;
};
