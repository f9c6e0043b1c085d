#pragma once
// The gamepads connected now, for Config's Joypad settings. Qt has no gamepad
// support, so this one unit asks SDL, the library the game reads pads with:
// the same names in the same order as the game's joystick slots at its start.

#include <string>
#include <vector>

namespace ConfigPads {

// The names (UTF-8) of the pads connected now, joypad 1 first, at most four.
// programFolder: where a gamecontrollerdb.txt may name more pads (may be "").
std::vector<std::string> ConnectedPads(const std::string& programFolder);

}  // namespace ConfigPads
