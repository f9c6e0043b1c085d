#pragma once
// The commands of the sides played at this machine: each side's keys of its
// bindings group ("Player1", "Player2") and the pad its Joypad setting names;
// the match keys (pause, quit, help, hint) are this machine's own and ride in
// one side's command only, so that a press counts once.

#include "app_game_command.h"

class ZAGLocalCommands : public ZAGCommandSource {
public:
  void Fill(int32_t side, TAGCommand& command) override;

  // The side whose command carries this machine's match keys.
  int32_t KeysSide = 1;
};
