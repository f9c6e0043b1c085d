#pragma once
// The input device layer over SDL2. It gives the input system the three kinds
// of devices it knows in the state layouts it reads: 256 key flags indexed by
// DirectInput key codes, mouse movement, wheel and four buttons, and per
// joystick the axes in 0 … 65535 (32767 at rest) plus 32 buttons.
//
// Creating a device can fail and raises EDIError with a readable message;
// the per-frame reads never raise: a read that cannot be made leaves the
// state buffer as it was.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

struct SDL_Window;
struct _SDL_Joystick;
struct _SDL_GameController;

class EDIError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Cooperative-level flags: exclusive 1, non-exclusive 2, foreground 4, background 8.
constexpr uint32_t DISCL_EXCLUSIVE = 1;
constexpr uint32_t DISCL_NONEXCLUSIVE = 2;
constexpr uint32_t DISCL_FOREGROUND = 4;
constexpr uint32_t DISCL_BACKGROUND = 8;

// Results of the device calls: negative means failure.
constexpr int32_t DI_OK = 0;
constexpr int32_t DIERR_NOTACQUIRED = -1;

// Raises EDIError with "operation: text of the failure" when result < 0.
void CheckResult(int32_t result, const std::string& operation);

// The DirectInput key code (1 … 255) of an SDL scancode, 0 for keys that
// have none.
uint8_t DIKeyCode(int32_t scancode);

// Starts the device library; devices with the foreground flag are read only
// while `window` has the input focus (no window: always). Without success the
// layer stays uncreated and devices cannot be made.
void CreateDirectInput(SDL_Window* window);
void ReleaseDirectInput();
bool DirectInputCreated();

class TDIDevice {
public:
  TDIDevice();
  virtual ~TDIDevice();
  TDIDevice(const TDIDevice&) = delete;
  TDIDevice& operator=(const TDIDevice&) = delete;

  void SetCooperation(uint32_t flags);
  int32_t Acquire();
  void Unacquire();
  int32_t AcquireAndPoll();

  uint32_t CooperationFlags = DISCL_NONEXCLUSIVE | DISCL_BACKGROUND;
  bool CooperationChanged = true;
  bool Polled = false;
  std::string ProductName;

protected:
  virtual int32_t Poll() { return DI_OK; }

private:
  bool FAcquired = false;
};

class TDIKeyboard : public TDIDevice {
public:
  TDIKeyboard();
  ~TDIKeyboard() override;
  void Update();

  // Bit 7 set: the key with that DirectInput code is down. A key that went
  // down since the last read counts as down in this read even when it was
  // let go again before it, so no short tap is lost between two frames.
  std::array<uint8_t, 256> State{};

  // Where the key states come from: SDL's keyboard state by default. Tests
  // and replays put a scripted keyboard in its place (nullptr restores SDL).
  using TScancodeSource = const uint8_t* (*)(int* count);
  static void SetScancodeSource(TScancodeSource source);

private:
  static int KeyWatch(void* data, union SDL_Event* event);
  std::array<std::atomic<bool>, 256> FWentDown{};
};

struct TDIMouseState {
  int32_t X = 0;  // movement since the last read
  int32_t Y = 0;
  int32_t Z = 0;  // wheel movement since the last read, 120 per notch, up positive
  std::array<uint8_t, 4> Buttons{};  // left, right, middle, fourth; non-zero: down
};

class TDIMouse : public TDIDevice {
public:
  TDIMouse();
  ~TDIMouse() override;
  void Update();

  TDIMouseState State;

private:
  static int WheelWatch(void* data, union SDL_Event* event);
  std::atomic<int32_t> FWheel{0};
};

struct TDIJoyState {
  int32_t X = 32767, Y = 32767, Z = 32767;
  int32_t Rx = 32767, Ry = 32767, Rz = 32767;
  std::array<int32_t, 2> Slider{32767, 32767};
  std::array<uint32_t, 4> POV{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};  // hundredths of a degree, all ones centred
  std::array<uint8_t, 32> Buttons{};  // bit 7 set: down
};

// A joystick, read as a game controller when SDL knows a mapping for it
// (its built-in database, SDL_GAMECONTROLLERCONFIG or a gamecontrollerdb.txt).
// A game controller fills the state in one layout whatever its make: the
// left stick is x/y and the d-pad steers it as well (a pressed direction is a
// full deflection), the right stick rx/ry, the triggers z and rz, the d-pad
// also the first hat, and the buttons come in SDL's controller order: 0 A,
// 1 B, 2 X, 3 Y, 4 Back, 5 Guide, 6 Start, 7 left stick, 8 right stick,
// 9 left shoulder, 10 right shoulder, 11 … 14 d-pad up, down, left, right,
// 15 … 20 the extra buttons. Any other joystick gives its own axes, hats
// and buttons in its own order.
class TDIJoy : public TDIDevice {
public:
  TDIJoy();
  ~TDIJoy() override;
  // Opens the joystick SDL lists at deviceIndex.
  void InitJoystick(int32_t deviceIndex);
  void Update();
  // False once the device has been pulled out.
  bool Connected() const;

  int32_t InstanceID = -1;
  bool ForceFeedback = false;
  bool GameController = false;
  TDIJoyState State;

protected:
  int32_t Poll() override;

private:
  void ReadController();
  void ReadJoystick();

  _SDL_Joystick* FJoystick = nullptr;
  _SDL_GameController* FController = nullptr;
};

// Adds the mappings of a gamecontrollerdb.txt to those SDL knows; returns how
// many were added, 0 when the file is missing, unreadable or no regular file,
// and 0 with the report in refusal when it is larger than a pad database may be.
int32_t LoadPadMappings(const std::string& hostPath, std::string& refusal);

// Puts the joysticks SDL reports into free slots 0 … 3 in the order SDL lists
// them (a slot that already holds a device keeps it) and returns how many
// slots are taken.
int32_t EnumerateJoysticks();
// The device in joystick slot i, nullptr when empty.
TDIJoy* JoystickSlot(int32_t i);

// True once after a joystick was plugged in or pulled out.
bool JoystickListChanged();

struct TDIJoyChange {
  int32_t Slot = -1;       // -1: a joystick plugged in that could not be opened
  bool Connected = false;  // plugged in (true) or pulled out (false)
  std::string Name;        // the product name, or why it could not be opened
};
// Frees the slots of pulled-out joysticks, then gives joysticks plugged in
// since the last call the free slots in order, and returns what changed.
std::vector<TDIJoyChange> UpdateJoystickSlots();

// The SDL axis value (-32768 … 32767) in the joystick range 0 … 65535, rest 32767.
int32_t DIAxisValue(int32_t sdlValue);
