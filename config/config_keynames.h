#pragma once
// The input codes the game binds its actions to, in words for Config's key
// fields: keyboard keys by their DirectInput code, mouse buttons and joypad
// buttons and directions by the game's code ranges. No toolkit here.

#include <cstdint>
#include <string>

namespace KeyNames {

// "Up Arrow", "W", "Mouse Button 1", "Joypad 2 Button 1", "Joypad 1 Up";
// "(none)" for -1 and "Unknown" for codes that name no input.
std::string InputCodeName(int32_t code);

// The DirectInput code of a key from its Linux input event code, 0 when it
// has none. The main block's event codes are the DirectInput codes
// themselves; the keys of the extended block are translated.
uint8_t KeyCodeOfEvdev(uint32_t evdev);

}  // namespace KeyNames
