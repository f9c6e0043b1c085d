#pragma once
// A scripted keyboard for the input tests.

#include <SDL.h>

#include <array>
#include <cstdint>

namespace input_test {

inline std::array<uint8_t, SDL_NUM_SCANCODES>& Keys() {
  static std::array<uint8_t, SDL_NUM_SCANCODES> keys{};
  return keys;
}

inline const uint8_t* ScriptedKeys(int* count) {
  *count = SDL_NUM_SCANCODES;
  return Keys().data();
}

inline void Press(SDL_Scancode key, bool down) { Keys()[static_cast<size_t>(key)] = down ? 1 : 0; }

}  // namespace input_test
