/*
 * Draws the entity as its base does, then adds the glow for power-ups.
 */
#include "net_picture.h"

#include "app_entity_powerup.h"
#include "app_game_main.h"

void ZANPicture::Render() {
  ZAEntity::Render();
  if (HostKind == KindPowerUp) ZAEPowerUp::RenderGlow(Position, Game->StateTime);
}
