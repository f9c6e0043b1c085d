/*
 * Translates input codes into readable names and Linux event codes into DirectInput codes, using
 * constant tables and no other state. One number space covers all devices: -1 for none, 0 to 255
 * for keys, numbers from 1000 for the mouse and from 2000 for joypads. Both lookups accept any
 * number and answer with a fallback text or 0 when nothing matches.
 */
#include "config_keynames.h"

#include <array>
#include <string_view>

namespace {

struct TKeyName {
  uint8_t Code;
  const char* Name;
};

// Searched from the front by code, so the order is free but a code should appear once. The names
// are fixed to key positions: 0x10 reads "Q" whatever layout the user has.
constexpr TKeyName kKeyNames[] = {
    {0x01, "Escape"}, {0x02, "1"}, {0x03, "2"}, {0x04, "3"}, {0x05, "4"}, {0x06, "5"}, {0x07, "6"}, {0x08, "7"},
    {0x09, "8"}, {0x0A, "9"}, {0x0B, "0"}, {0x0C, "-"}, {0x0D, "="}, {0x0E, "Backspace"}, {0x0F, "Tab"},
    {0x10, "Q"}, {0x11, "W"}, {0x12, "E"}, {0x13, "R"}, {0x14, "T"}, {0x15, "Y"}, {0x16, "U"}, {0x17, "I"},
    {0x18, "O"}, {0x19, "P"}, {0x1A, "["}, {0x1B, "]"}, {0x1C, "Return"}, {0x1D, "Left Ctrl"}, {0x1E, "A"},
    {0x1F, "S"}, {0x20, "D"}, {0x21, "F"}, {0x22, "G"}, {0x23, "H"}, {0x24, "J"}, {0x25, "K"}, {0x26, "L"},
    {0x27, ";"}, {0x28, "'"}, {0x29, "`"}, {0x2A, "Left Shift"}, {0x2B, "\\"}, {0x2C, "Z"}, {0x2D, "X"},
    {0x2E, "C"}, {0x2F, "V"}, {0x30, "B"}, {0x31, "N"}, {0x32, "M"}, {0x33, ","}, {0x34, "."}, {0x35, "/"},
    {0x36, "Right Shift"}, {0x37, "Keypad *"}, {0x38, "Left Alt"}, {0x39, "Space"}, {0x3A, "Caps Lock"},
    {0x3B, "F1"}, {0x3C, "F2"}, {0x3D, "F3"}, {0x3E, "F4"}, {0x3F, "F5"}, {0x40, "F6"}, {0x41, "F7"},
    {0x42, "F8"}, {0x43, "F9"}, {0x44, "F10"}, {0x45, "Num Lock"}, {0x46, "Scroll Lock"}, {0x47, "Keypad 7"},
    {0x48, "Keypad 8"}, {0x49, "Keypad 9"}, {0x4A, "Keypad -"}, {0x4B, "Keypad 4"}, {0x4C, "Keypad 5"},
    {0x4D, "Keypad 6"}, {0x4E, "Keypad +"}, {0x4F, "Keypad 1"}, {0x50, "Keypad 2"}, {0x51, "Keypad 3"},
    {0x52, "Keypad 0"}, {0x53, "Keypad ."}, {0x56, "< >"}, {0x57, "F11"}, {0x58, "F12"}, {0x64, "F13"},
    {0x65, "F14"}, {0x66, "F15"}, {0x8D, "Keypad ="}, {0x9C, "Keypad Enter"}, {0x9D, "Right Ctrl"},
    {0xB3, "Keypad ,"}, {0xB5, "Keypad /"}, {0xB7, "Print Screen"}, {0xB8, "Right Alt"}, {0xC5, "Pause"},
    {0xC7, "Home"}, {0xC8, "Up Arrow"}, {0xC9, "Page Up"}, {0xCB, "Left Arrow"}, {0xCD, "Right Arrow"},
    {0xCF, "End"}, {0xD0, "Down Arrow"}, {0xD1, "Page Down"}, {0xD2, "Insert"}, {0xD3, "Delete"},
    {0xDB, "Left Windows"}, {0xDC, "Right Windows"}, {0xDD, "Menu"},
};

// Linux event codes of the extended block and their DirectInput codes.
constexpr std::array<std::pair<uint32_t, uint8_t>, 19> kEvdevExtended = {{
    {96, 0x9C}, {97, 0x9D}, {98, 0xB5}, {99, 0xB7}, {100, 0xB8}, {102, 0xC7}, {103, 0xC8},
    {104, 0xC9}, {105, 0xCB}, {106, 0xCD}, {107, 0xCF}, {108, 0xD0}, {109, 0xD1}, {110, 0xD2},
    {111, 0xD3}, {119, 0xC5}, {125, 0xDB}, {126, 0xDC}, {127, 0xDD},
}};

// The order is part of the code: entry n names joypad index 32 + n.
constexpr const char* kJoypadDirections[] = {"Left", "Right", "Up", "Down", "Up-Left", "Up-Right", "Down-Left",
                                             "Down-Right"};

}  // namespace

namespace KeyNames {

std::string InputCodeName(int32_t code) {
  if (code == -1) {
    return "(none)";
  }
  if (code >= 0 && code < 256) {
    for (const TKeyName& key : kKeyNames) {
      if (key.Code == code) {
        return key.Name;
      }
    }
    // A key code without a table entry still gets a distinct text, for example "Key 84".
    return "Key " + std::to_string(code);
  }
  if (code >= 1000 && code < 1004) {
    return "Mouse Button " + std::to_string(code - 1000 + 1);
  }
  if (code == 1033) {
    return "Mouse Wheel Up";
  }
  if (code == 1034) {
    return "Mouse Wheel Down";
  }
  // Each pad owns a block of 500 codes, which makes four pads up to 3999. For 2533, pad is 533 /
  // 500 = 1 and index is 33, giving "Joypad 2 Right".
  if (code >= 2000 && code < 4000) {
    const int32_t pad = (code - 2000) / 500;
    const int32_t index = code - 2000 - pad * 500;
    const std::string prefix = "Joypad " + std::to_string(pad + 1) + " ";
    if (index < 32) {
      return prefix + "Button " + std::to_string(index + 1);
    }
    // Indexes 40 to 499 of a block have no meaning here and fall through to "Unknown", as 2040
    // does.
    if (index < 40) {
      return prefix + kJoypadDirections[index - 32];
    }
  }
  return "Unknown";
}

uint8_t KeyCodeOfEvdev(uint32_t evdev) {
  // In this range both numberings agree, so 30 is returned as 0x1E. 84 and 85 are left out and,
  // being absent from the extended table too, give 0.
  if (evdev >= 1 && evdev <= 88 && evdev != 84 && evdev != 85) {
    return static_cast<uint8_t>(evdev);
  }
  for (const auto& [event, code] : kEvdevExtended) {
    if (event == evdev) {
      return code;
    }
  }
  // 0 is no key's code, so TKeyEdit::KeyCodeOf can take it as the sign to try Qt's own key value.
  return 0;
}

}  // namespace KeyNames
