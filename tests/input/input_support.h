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

namespace input_test {

// A virtual game controller that is plugged in while the object lives, or
// until Pull. Its buttons are numbered in SDL's controller order (0 A …
// 11 d-pad up, 12 d-pad down …), its axes too (1 left stick y).
class VirtualPad {
public:
  explicit VirtualPad(const char* name) {
    SDL_InitSubSystem(SDL_INIT_JOYSTICK);
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
    desc.axis_mask = (1u << desc.naxes) - 1;
    desc.button_mask = (1u << desc.nbuttons) - 1;
    desc.name = name;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    FHandle = SDL_JoystickOpen(index);
    FId = SDL_JoystickInstanceID(FHandle);
  }
  ~VirtualPad() {
    Pull();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  void Pull() {
    if (FHandle == nullptr) return;
    SDL_JoystickClose(FHandle);
    FHandle = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == FId) SDL_JoystickDetachVirtual(i);
    }
  }
  void Axis(int axis, int16_t value) { SDL_JoystickSetVirtualAxis(FHandle, axis, value); }
  void Button(int button, bool down) { SDL_JoystickSetVirtualButton(FHandle, button, down ? 1 : 0); }

private:
  SDL_Joystick* FHandle = nullptr;
  SDL_JoystickID FId = -1;
};

}  // namespace input_test
