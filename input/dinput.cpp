/*
 * Presents SDL's keyboard, mouse and joysticks as DirectInput-style state: pressed keys and
 * buttons are 0x80, and axes run from 0 to 65535. CreateDirectInput has to succeed first, because
 * the keyboard and mouse constructors and InitJoystick throw without it. Each device's Update
 * passes through AcquireAndPoll, and when that fails State keeps the values of the last good read.
 * Key presses and wheel turns are also collected by SDL event watches between reads, and the next
 * successful Update takes and clears them. Joysticks live in four shared slots, which
 * EnumerateJoysticks and UpdateJoystickSlots fill and JoystickSlot exposes.
 */
#include "dinput.h"

#include "file_limits.h"
#include "regular_file.h"

#include <SDL.h>

#include <algorithm>

namespace {

bool GCreated = false;
SDL_Window* GWindow = nullptr;
// A slot keeps its joystick until that one is detached, so unplugging one leaves a gap and does
// not renumber the others.
std::array<std::unique_ptr<TDIJoy>, 4> GJoysticks;
// While this is null, TDIKeyboard::Update reads SDL's own keyboard state.
TDIKeyboard::TScancodeSource GScancodeSource = nullptr;
// Set by SDL's device events, which can arrive from another thread.
std::atomic<bool> GJoystickListChanged{false};

// Only raises a flag, since it may run on another thread; the slots are changed later by whoever
// calls UpdateJoystickSlots. SDL ignores the return value of an event watch.
int DeviceWatch(void* /*data*/, SDL_Event* event) {
  if (event->type == SDL_JOYDEVICEADDED || event->type == SDL_JOYDEVICEREMOVED) {
    GJoystickListChanged = true;
  }
  return 1;
}

// Compares instance ids because a device index shifts when joysticks come and go, while an
// instance id stays with one connection.
bool InSlot(SDL_JoystickID id) {
  for (const auto& slot : GJoysticks) {
    if (slot != nullptr && slot->InstanceID == id) {
      return true;
    }
  }
  return false;
}

// Opens every joystick SDL lists that has no slot yet into the first free
// slot. Without a change list an opening failure raises; with one it is
// recorded there and the joystick is left out.
void FillFreeSlots(std::vector<TDIJoyChange>* changes) {
  const int32_t available = SDL_NumJoysticks();
  for (int32_t index = 0; index < available; ++index) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
    // SDL reports a negative id for an index that is no longer valid, which can happen if a
    // joystick vanishes during the loop.
    if (id < 0 || InSlot(id)) {
      continue;
    }
    const auto free = std::find(GJoysticks.begin(), GJoysticks.end(), nullptr);
    if (free == GJoysticks.end()) {
      // With all four slots taken, further joysticks are ignored and leave no entry in the change
      // list.
      return;
    }
    // The slot is assigned only after InitJoystick succeeds. If it throws, this local owner is
    // destroyed, its destructor closes whatever was opened, and the slot stays free for the next
    // joystick.
    auto joy = std::make_unique<TDIJoy>();
    if (changes == nullptr) {
      joy->InitJoystick(index);
    } else {
      try {
        joy->InitJoystick(index);
      } catch (const EDIError& error) {
        // Slot -1 marks a joystick that got no slot; the loop then goes on to the remaining ones.
        changes->push_back({-1, true, error.what()});
        continue;
      }
      changes->push_back({static_cast<int32_t>(free - GJoysticks.begin()), true, joy->ProductName});
    }
    *free = std::move(joy);
  }
}

// A direction pad as a point-of-view hat: hundredths of a degree clockwise
// from up, all ones when centred.
uint32_t HatAngle(uint8_t hat) {
  // Only the eight real directions have a case. Opposite directions held together, such as up with
  // down, match none of them and count as centred.
  switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return 0xFFFFFFFFu;
  }
}

// SDL scancodes of the standard keyboard and the DirectInput codes their keys
// carry (DIK_ESCAPE 0x01 … DIK_SLEEP 0xDF).
struct TKeyPair {
  SDL_Scancode Scancode;
  uint8_t Code;
};

// Two scancodes may share a code, as the backslash and non-US hash keys do with 0x2B, and then
// either key sets the same state byte. A scancode should appear only once, because a later pair
// would overwrite the earlier one in KeyTable.
constexpr TKeyPair KeyPairs[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},
    {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04}, {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08}, {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_MINUS, 0x0C}, {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12}, {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15}, {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18}, {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A}, {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23}, {SDL_SCANCODE_J, 0x24}, {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27}, {SDL_SCANCODE_APOSTROPHE, 0x28}, {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_LSHIFT, 0x2A}, {SDL_SCANCODE_BACKSLASH, 0x2B}, {SDL_SCANCODE_NONUSHASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_X, 0x2D}, {SDL_SCANCODE_C, 0x2E}, {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33}, {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_RSHIFT, 0x36}, {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_LALT, 0x38},
    {SDL_SCANCODE_SPACE, 0x39}, {SDL_SCANCODE_CAPSLOCK, 0x3A},
    {SDL_SCANCODE_F1, 0x3B}, {SDL_SCANCODE_F2, 0x3C}, {SDL_SCANCODE_F3, 0x3D}, {SDL_SCANCODE_F4, 0x3E},
    {SDL_SCANCODE_F5, 0x3F}, {SDL_SCANCODE_F6, 0x40}, {SDL_SCANCODE_F7, 0x41}, {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43}, {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45}, {SDL_SCANCODE_SCROLLLOCK, 0x46},
    {SDL_SCANCODE_KP_7, 0x47}, {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B}, {SDL_SCANCODE_KP_5, 0x4C}, {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F}, {SDL_SCANCODE_KP_2, 0x50}, {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56}, {SDL_SCANCODE_F11, 0x57}, {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_F13, 0x64}, {SDL_SCANCODE_F14, 0x65}, {SDL_SCANCODE_F15, 0x66},
    {SDL_SCANCODE_INTERNATIONAL2, 0x70}, {SDL_SCANCODE_INTERNATIONAL1, 0x73},
    {SDL_SCANCODE_INTERNATIONAL4, 0x79}, {SDL_SCANCODE_INTERNATIONAL5, 0x7B},
    {SDL_SCANCODE_INTERNATIONAL3, 0x7D}, {SDL_SCANCODE_KP_COMMA, 0xB3},
    {SDL_SCANCODE_KP_EQUALS, 0x8D},
    {SDL_SCANCODE_AUDIOPREV, 0x90}, {SDL_SCANCODE_AUDIONEXT, 0x99},
    {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_RCTRL, 0x9D},
    {SDL_SCANCODE_MUTE, 0xA0}, {SDL_SCANCODE_CALCULATOR, 0xA1}, {SDL_SCANCODE_AUDIOPLAY, 0xA2},
    {SDL_SCANCODE_AUDIOSTOP, 0xA4}, {SDL_SCANCODE_VOLUMEDOWN, 0xAE}, {SDL_SCANCODE_VOLUMEUP, 0xB0},
    {SDL_SCANCODE_AC_HOME, 0xB2},
    {SDL_SCANCODE_KP_DIVIDE, 0xB5}, {SDL_SCANCODE_PRINTSCREEN, 0xB7}, {SDL_SCANCODE_RALT, 0xB8},
    {SDL_SCANCODE_PAUSE, 0xC5},
    {SDL_SCANCODE_HOME, 0xC7}, {SDL_SCANCODE_UP, 0xC8}, {SDL_SCANCODE_PAGEUP, 0xC9},
    {SDL_SCANCODE_LEFT, 0xCB}, {SDL_SCANCODE_RIGHT, 0xCD},
    {SDL_SCANCODE_END, 0xCF}, {SDL_SCANCODE_DOWN, 0xD0}, {SDL_SCANCODE_PAGEDOWN, 0xD1},
    {SDL_SCANCODE_INSERT, 0xD2}, {SDL_SCANCODE_DELETE, 0xD3},
    {SDL_SCANCODE_LGUI, 0xDB}, {SDL_SCANCODE_RGUI, 0xDC}, {SDL_SCANCODE_APPLICATION, 0xDD},
    {SDL_SCANCODE_POWER, 0xDE}, {SDL_SCANCODE_SLEEP, 0xDF},
    {SDL_SCANCODE_AC_SEARCH, 0xE5}, {SDL_SCANCODE_AC_BOOKMARKS, 0xE6}, {SDL_SCANCODE_AC_REFRESH, 0xE7},
    {SDL_SCANCODE_AC_STOP, 0xE8}, {SDL_SCANCODE_AC_FORWARD, 0xE9}, {SDL_SCANCODE_AC_BACK, 0xEA},
    {SDL_SCANCODE_COMPUTER, 0xEB}, {SDL_SCANCODE_MAIL, 0xEC}, {SDL_SCANCODE_MEDIASELECT, 0xED},
};

// Scancode → DirectInput code, built once so that a frame's read is a lookup.
const std::array<uint8_t, SDL_NUM_SCANCODES>& KeyTable() {
  // Scancodes missing from KeyPairs keep 0, which the readers take as "no DirectInput key". A
  // local static is initialised once even if an event watch and the game reach it from different
  // threads.
  static const std::array<uint8_t, SDL_NUM_SCANCODES> table = [] {
    std::array<uint8_t, SDL_NUM_SCANCODES> t{};
    for (const TKeyPair& pair : KeyPairs) {
      t[static_cast<size_t>(pair.Scancode)] = pair.Code;
    }
    return t;
  }();
  return table;
}

bool WindowHasFocus() {
  // Without a window there is no focus to lose, so foreground devices can always be acquired.
  if (GWindow == nullptr) {
    return true;
  }
  return (SDL_GetWindowFlags(GWindow) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

}  // namespace

// Only negative results fail; zero and positive ones pass. It has to run straight after the SDL
// call it judges, before another call replaces the error text.
void CheckResult(int32_t result, const std::string& operation) {
  if (result < 0) {
    const char* text = SDL_GetError();
    throw EDIError(operation + ": " + (text != nullptr && *text != 0 ? text : "Unknown failure"));
  }
}

uint8_t DIKeyCode(int32_t scancode) {
  // The range check comes before the lookup because the scancode arrives straight from events; out
  // of range gives 0, the same answer as an unmapped key.
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) {
    return 0;
  }
  return KeyTable()[static_cast<size_t>(scancode)];
}

void CreateDirectInput(SDL_Window* window) {
  // A second call only changes the window used for focus checks; the subsystems and the watch are
  // not set up twice.
  if (GCreated) {
    GWindow = window;
    return;
  }
  // Whether a joystick is read while the window is in the background is this
  // layer's decision (cooperative level), so SDL keeps every joystick event.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // The game controller part brings SDL's mapping database, which also reads
  // SDL_GAMECONTROLLERCONFIG from the environment.
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
    // Failure is not raised here: GCreated stays false, so callers learn of it from
    // DirectInputCreated or from a device constructor that throws.
    return;
  }
  SDL_AddEventWatch(&DeviceWatch, nullptr);
  KeyTable();
  GWindow = window;
  GCreated = true;
}

void ReleaseDirectInput() {
  if (!GCreated) {
    return;
  }
  // Joysticks are closed while their SDL subsystem is still running. Pointers obtained from
  // JoystickSlot are invalid from here on.
  for (auto& slot : GJoysticks) {
    slot.reset();
  }
  SDL_DelEventWatch(&DeviceWatch, nullptr);
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
  GWindow = nullptr;
  GCreated = false;
}

bool DirectInputCreated() { return GCreated; }

// ---------------------------------------------------------------- TDIDevice

TDIDevice::TDIDevice() = default;

TDIDevice::~TDIDevice() = default;

// New flags take effect at the next Acquire; setting the same flags again changes nothing.
void TDIDevice::SetCooperation(uint32_t flags) {
  if (flags != CooperationFlags) {
    CooperationFlags = flags;
    CooperationChanged = true;
  }
}

// Runs before every read, so losing or regaining the focus is noticed at the next Update without
// any focus event. A device without DISCL_FOREGROUND is acquired whatever the focus.
int32_t TDIDevice::Acquire() {
  if (CooperationChanged) {
    Unacquire();
    CooperationChanged = false;
  }
  // A foreground device is only ours while the main window has the focus.
  FAcquired = (CooperationFlags & DISCL_FOREGROUND) == 0 || WindowHasFocus();
  return FAcquired ? DI_OK : DIERR_NOTACQUIRED;
}

void TDIDevice::Unacquire() { FAcquired = false; }

int32_t TDIDevice::AcquireAndPoll() {
  int32_t result = Acquire();
  // Polling follows only a successful acquire, and its result then replaces the acquire's, so a
  // detached joystick makes the whole read fail.
  if (result >= 0 && Polled) {
    result = Poll();
  }
  return result;
}

// ---------------------------------------------------------------- TDIKeyboard

TDIKeyboard::TDIKeyboard() {
  if (!GCreated) {
    throw EDIError("DirectInput not initialized");
  }
  ProductName = "Keyboard";
  // SDL keeps this pointer, so the object must stay at one address, and the destructor must remove
  // the watch with the same function and pointer.
  SDL_AddEventWatch(&TDIKeyboard::KeyWatch, this);
}

TDIKeyboard::~TDIKeyboard() { SDL_DelEventWatch(&TDIKeyboard::KeyWatch, this); }

// Remembers presses so that a key pushed and released between two reads is not lost. The Alt test
// uses the modifiers stored in the event, because Alt may already be up again when Update runs.
int TDIKeyboard::KeyWatch(void* data, SDL_Event* event) {
  if (event->type == SDL_KEYDOWN && event->key.repeat == 0) {
    const uint8_t code = DIKeyCode(event->key.keysym.scancode);
    // Alt+Enter is the window's full-screen key, not a tap of Enter.
    const bool fullScreenKey = (code == 0x1C || code == 0x9C) && (event->key.keysym.mod & KMOD_ALT) != 0;
    if (code != 0 && !fullScreenKey) {
      static_cast<TDIKeyboard*>(data)->FWentDown[code] = true;
    }
  }
  return 1;
}

void TDIKeyboard::SetScancodeSource(TScancodeSource source) { GScancodeSource = source; }

void TDIKeyboard::Update() {
  if (AcquireAndPoll() < 0) {
    return;
  }
  int count = 0;
  const uint8_t* keys = GScancodeSource != nullptr ? GScancodeSource(&count) : SDL_GetKeyboardState(&count);
  // State is cleared only after this test, so a missing key array leaves the previous state in
  // place.
  if (keys == nullptr) {
    return;
  }
  // The source's count is capped at the table's size, since the same index is used for both
  // arrays.
  count = std::min(count, static_cast<int>(SDL_NUM_SCANCODES));
  State.fill(0);
  const auto& table = KeyTable();
  for (int i = 0; i < count; ++i) {
    if (keys[i] != 0 && table[static_cast<size_t>(i)] != 0) {
      State[table[static_cast<size_t>(i)]] = 0x80;
    }
  }
  // Adds the presses seen since the last read. For a quick tap of Space, the array above already
  // shows it up, but the mark at 0x39 still gives 0x80 for this one read. The exchange clears the
  // mark in the same step, so a press arriving meanwhile waits for the next read.
  for (size_t code = 0; code < FWentDown.size(); ++code) {
    if (FWentDown[code].exchange(false)) {
      State[code] = 0x80;
    }
  }
  // Enter with Alt held switches the window to full screen and back; the game
  // must not also take it as Enter (the menu would choose its item).
  if (State[0x38] != 0 || State[0xB8] != 0) {
    // Both Enter keys, main (0x1C) and keypad (0x9C), are cleared while either Alt (0x38 or 0xB8)
    // is down. This has to come after the marks are merged, or a remembered press could set Enter
    // again.
    State[0x1C] = 0;
    State[0x9C] = 0;
  }
}

// ---------------------------------------------------------------- TDIMouse

TDIMouse::TDIMouse() {
  if (!GCreated) {
    throw EDIError("DirectInput not initialized");
  }
  ProductName = "Mouse";
  // Wheel turns arrive only as events; they are summed up until the next read.
  SDL_AddEventWatch(&TDIMouse::WheelWatch, this);
}

TDIMouse::~TDIMouse() { SDL_DelEventWatch(&TDIMouse::WheelWatch, this); }

int TDIMouse::WheelWatch(void* data, SDL_Event* event) {
  if (event->type == SDL_MOUSEWHEEL) {
    // DirectInput counts 120 per wheel notch. SDL reports a flipped wheel with the opposite sign,
    // so y = 2 on such a wheel is added as -240.
    int32_t notches = event->wheel.y;
    if (event->wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
      notches = -notches;
    }
    static_cast<TDIMouse*>(data)->FWheel += notches * 120;
  }
  return 1;
}

void TDIMouse::Update() {
  if (AcquireAndPoll() < 0) {
    return;
  }
  int x = 0;
  int y = 0;
  // Returns the movement since the previous call and resets it, so X and Y are distances, not
  // positions, and any other caller of this SDL function would take movement away from the game.
  const uint32_t buttons = SDL_GetRelativeMouseState(&x, &y);
  State.X = x;
  State.Y = y;
  // Reads and clears the sum in one step, so a turn arriving at that moment is kept for the next
  // read.
  State.Z = FWheel.exchange(0);
  State.Buttons[0] = (buttons & SDL_BUTTON_LMASK) != 0 ? 0x80 : 0;
  State.Buttons[1] = (buttons & SDL_BUTTON_RMASK) != 0 ? 0x80 : 0;
  State.Buttons[2] = (buttons & SDL_BUTTON_MMASK) != 0 ? 0x80 : 0;
  State.Buttons[3] = (buttons & SDL_BUTTON_X1MASK) != 0 ? 0x80 : 0;
}

// ---------------------------------------------------------------- TDIJoy

int32_t DIAxisValue(int32_t sdlValue) {
  // Both halves are stretched separately so that the ends reach 0 and 65535
  // exactly while the centre stays at 32767.
  const int32_t v = std::clamp(sdlValue, -32768, 32767);
  // Adding or subtracting about half the divisor rounds to the nearest value, as integer division
  // cuts towards zero. 32767 gives 32767 + 32768 = 65535, -32768 gives 32767 - 32767 = 0, and 0
  // stays at 32767.
  if (v >= 0) {
    return 32767 + static_cast<int32_t>((static_cast<int64_t>(v) * 32768 + 16383) / 32767);
  }
  return 32767 + static_cast<int32_t>((static_cast<int64_t>(v) * 32767 - 16384) / 32768);
}

// Opens nothing; InitJoystick does that. Being polled, a joystick has its attachment checked on
// every Update.
TDIJoy::TDIJoy() {
  SetCooperation(DISCL_EXCLUSIVE | DISCL_FOREGROUND);
  Polled = true;
}

TDIJoy::~TDIJoy() {
  // A controller owns the joystick handle taken from it, so closing the controller is enough;
  // closing both would release the joystick twice.
  if (FController != nullptr) {
    SDL_GameControllerClose(FController);
  } else if (FJoystick != nullptr) {
    SDL_JoystickClose(FJoystick);
  }
}

// The index is good only for the current device list, so InstanceID is stored to recognise the
// joystick later. If a check throws after the device was opened, the destructor closes it.
void TDIJoy::InitJoystick(int32_t deviceIndex) {
  if (!GCreated) {
    throw EDIError("DirectInput not initialized");
  }
  const char* name = nullptr;
  if (SDL_IsGameController(deviceIndex) == SDL_TRUE) {
    FController = SDL_GameControllerOpen(deviceIndex);
    // Must precede the next line, which needs an open controller.
    CheckResult(FController != nullptr ? DI_OK : -1, "CreateDevice");
    FJoystick = SDL_GameControllerGetJoystick(FController);
    GameController = true;
    name = SDL_GameControllerName(FController);
  } else {
    FJoystick = SDL_JoystickOpen(deviceIndex);
    CheckResult(FJoystick != nullptr ? DI_OK : -1, "CreateDevice");
    name = SDL_JoystickName(FJoystick);
  }
  InstanceID = SDL_JoystickInstanceID(FJoystick);
  CheckResult(InstanceID, "GetDeviceInfo");
  ProductName = name != nullptr ? name : "";
  ForceFeedback = SDL_JoystickHasRumble(FJoystick) == SDL_TRUE;
}

bool TDIJoy::Connected() const { return FJoystick != nullptr && SDL_JoystickGetAttached(FJoystick) == SDL_TRUE; }

int32_t TDIJoy::Poll() {
  if (!Connected()) {
    // Reported as not acquired, so Update stops and State keeps its last values until
    // UpdateJoystickSlots removes the joystick.
    return DIERR_NOTACQUIRED;
  }
  SDL_JoystickUpdate();
  return DI_OK;
}

void TDIJoy::Update() {
  if (AcquireAndPoll() < 0) {
    return;
  }
  // FJoystick is set for both kinds of device, so only FController tells them apart.
  if (FController != nullptr) {
    ReadController();
  } else {
    ReadJoystick();
  }
}

void TDIJoy::ReadController() {
  auto axis = [this](SDL_GameControllerAxis a) { return DIAxisValue(SDL_GameControllerGetAxis(FController, a)); };
  auto button = [this](int b) {
    return SDL_GameControllerGetButton(FController, static_cast<SDL_GameControllerButton>(b)) != 0;
  };
  // Read once because they feed both the stick axes and the hat. Left alone gives X = 0 and a hat
  // of 27000. With left and right both held, left wins on the axis while the hat counts as
  // centred.
  const bool up = button(SDL_CONTROLLER_BUTTON_DPAD_UP);
  const bool down = button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  const bool left = button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  const bool right = button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  // A pressed d-pad direction is a full deflection of the stick, so either
  // of them steers wherever the game reads the stick.
  State.X = left ? 0 : right ? 65535 : axis(SDL_CONTROLLER_AXIS_LEFTX);
  State.Y = up ? 0 : down ? 65535 : axis(SDL_CONTROLLER_AXIS_LEFTY);
  // SDL triggers run from 0 to 32767, so a released trigger reads 32767 here and a fully pressed
  // one 65535.
  State.Z = axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
  State.Rx = axis(SDL_CONTROLLER_AXIS_RIGHTX);
  State.Ry = axis(SDL_CONTROLLER_AXIS_RIGHTY);
  State.Rz = axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
  // Controllers have no sliders, so both rest at the centre value.
  State.Slider = {32767, 32767};
  const auto hat = static_cast<uint8_t>((up ? SDL_HAT_UP : 0) | (down ? SDL_HAT_DOWN : 0) |
                                        (left ? SDL_HAT_LEFT : 0) | (right ? SDL_HAT_RIGHT : 0));
  State.POV = {HatAngle(hat), 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  for (int i = 0; i < 32; ++i) {
    // The bound is tested before the button is read, so numbers beyond SDL's list read as
    // released. Buttons keep SDL's numbering, and the d-pad directions appear among them as well.
    State.Buttons[static_cast<size_t>(i)] = i < SDL_CONTROLLER_BUTTON_MAX && button(i) ? 0x80 : 0;
  }
}

void TDIJoy::ReadJoystick() {
  const int axes = SDL_JoystickNumAxes(FJoystick);
  // An axis the joystick lacks reads as centred, so it never looks like a full deflection to one
  // side.
  auto axis = [&](int i) { return i < axes ? DIAxisValue(SDL_JoystickGetAxis(FJoystick, i)) : 32767; };
  State.X = axis(0);
  State.Y = axis(1);
  State.Z = axis(2);
  State.Rx = axis(3);
  State.Ry = axis(4);
  State.Rz = axis(5);
  State.Slider[0] = axis(6);
  State.Slider[1] = axis(7);

  // If SDL reports an error as a negative count, no index is below it and all four hats read as
  // centred; the button count below works the same way.
  const int hats = std::min(SDL_JoystickNumHats(FJoystick), 4);
  for (int i = 0; i < 4; ++i) {
    State.POV[static_cast<size_t>(i)] = i < hats ? HatAngle(SDL_JoystickGetHat(FJoystick, i)) : 0xFFFFFFFFu;
  }

  const int buttons = std::min(SDL_JoystickNumButtons(FJoystick), 32);
  for (int i = 0; i < 32; ++i) {
    const bool down = i < buttons && SDL_JoystickGetButton(FJoystick, i) != 0;
    State.Buttons[static_cast<size_t>(i)] = down ? 0x80 : 0;
  }
}

// Returns how many mappings were added, with 0 for any failure; refusal is filled only when the
// file exceeds the size limit. Load mappings before joysticks are opened, because InitJoystick
// decides then whether a device is treated as a controller.
int32_t LoadPadMappings(const std::string& hostPath, std::string& refusal) {
  refusal.clear();
  if (!GCreated) {
    return 0;
  }
  std::string text;
  std::string cause;
  const RegularFile::TReadResult read = RegularFile::ReadAll(hostPath, FileLimits::PadDatabase, text, cause);
  if (read == RegularFile::TReadResult::TooLarge) {
    refusal = RegularFile::TooLarge(hostPath, FileLimits::PadDatabase);
  }
  // SDL reads directly from this buffer without copying, so text must outlive the call that adds
  // the mappings. An empty text is skipped.
  SDL_RWops* file = text.empty() ? nullptr : SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
  if (file == nullptr) {
    return 0;
  }
  // The 1 makes SDL close the stream itself; its negative error result becomes 0.
  return std::max(SDL_GameControllerAddMappingsFromRW(file, 1), 0);
}

int32_t EnumerateJoysticks() {
  if (!GCreated) {
    return 0;
  }
  // Cleared before the scan, so a device that arrives during it raises the flag again and is not
  // missed.
  GJoystickListChanged = false;
  // With no change list, a joystick that cannot be opened raises EDIError to the caller; slots
  // filled before it stay filled.
  FillFreeSlots(nullptr);
  return static_cast<int32_t>(std::count_if(GJoysticks.begin(), GJoysticks.end(),
                                            [](const auto& slot) { return slot != nullptr; }));
}

// The slot keeps ownership: the pointer becomes invalid once the joystick is removed, so fetch it
// again after UpdateJoystickSlots. An empty slot gives null, as does an index outside 0 to 3.
TDIJoy* JoystickSlot(int32_t i) {
  if (i < 0 || i >= 4) {
    return nullptr;
  }
  return GJoysticks[static_cast<size_t>(i)].get();
}

// Asking also clears the flag, so one caller should do it and follow a true answer with
// UpdateJoystickSlots.
bool JoystickListChanged() { return GJoystickListChanged.exchange(false); }

std::vector<TDIJoyChange> UpdateJoystickSlots() {
  std::vector<TDIJoyChange> changes;
  if (!GCreated) {
    return changes;
  }
  // Detached joysticks go first so that their slots are free for new ones: with four slots full
  // and slot 1 unplugged, a joystick plugged in at the same time takes slot 1. Removals therefore
  // precede arrivals in the list.
  for (size_t i = 0; i < GJoysticks.size(); ++i) {
    auto& slot = GJoysticks[i];
    if (slot != nullptr && !slot->Connected()) {
      // Recorded before the reset, which destroys the object holding the name.
      changes.push_back({static_cast<int32_t>(i), false, slot->ProductName});
      slot.reset();
    }
  }
  FillFreeSlots(&changes);
  return changes;
}
