#pragma once
// The commands of the side a joining machine plays, on the host: its keys
// and stick as the newest input from the network says, and its pause press
// for one step.

#include "app_game_command.h"

struct TNetInput;

class ZANRemoteCommands : public ZAGCommandSource {
public:
  // An input arrived; a pause press counts once, at the next step.
  void Take(const TNetInput& input);
  // The remote player left, or a new one came: nothing held, nothing pressed.
  void Clear();
  void Fill(int32_t side, TAGCommand& command) override;

private:
  TAGCommand FCommand;
  uint8_t FLastButtons = 0;
};
