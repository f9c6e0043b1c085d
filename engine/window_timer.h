#pragma once
// A timer of the game window as the engine sees it: something it can switch on
// and off. The window's own event loop decides when an enabled timer fires.

#include <cstdint>

struct TWindowTimer {
  uint32_t Interval = 0;  // milliseconds
  bool Enabled = false;
};
