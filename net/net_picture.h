#pragma once
// An entity of the host's board as a joining machine draws it: the look the
// snapshot gives, and the extras the entity's own kind draws on the host,
// such as the glow under a power-up. Its kind code stays 0, so that nothing
// takes it for an object of the rules.

#include "app_entity_main.h"

class ZANPicture : public ZAEntity {
public:
  explicit ZANPicture(ZAGame* game) : ZAEntity(game) {}
  const char* ClassName() const override { return "ZANPicture"; }

  void Render() override;

  // The kind code of the entity on the host.
  int32_t HostKind = 0;
};
