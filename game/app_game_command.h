#pragma once
// What one side's player asks of a step of the match: everything the rules
// read of a side, whatever it comes from (this machine's keyboard and pad,
// the network, a recording). Each side has one source that fills its command
// once before every step; the rules read commands only, never a device.

#include <cstdint>

struct TAGCommand {
  // Held during the step.
  bool Up = false;
  bool Down = false;
  // The pad's stick, -1 (up) to 1 (down); 0 without a pad.
  float AxisY = 0.0f;
  // Pressed since the step before: the match keys.
  bool Pause = false;
  bool Quit = false;
  bool Help = false;
  bool Hint = false;
  // Nobody can play the side from this source: the computer keeps it.
  bool Computer = false;

  // Whether the player asks the paddle to move.
  bool Steers() const { return Up || Down || AxisY != 0.0f; }
  bool operator==(const TAGCommand&) const = default;
};

// Fills a side's command before each step of the rules.
class ZAGCommandSource {
public:
  virtual ~ZAGCommandSource() = default;
  // Side 1 (left) or 2 (right).
  virtual void Fill(int32_t side, TAGCommand& command) = 0;
  // False once the source has no command for another step (a recording at
  // its end): the rules stop there.
  virtual bool HasStep() const { return true; }
};
