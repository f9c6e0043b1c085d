#pragma once
// The input system: turns the devices' states into named actions in groups.
// The game never asks for keys; it asks whether "Up" of "Player1" is held,
// whether "Accept" of "Menu" was pressed this frame, or whether "Down" should
// repeat. One integer code space covers the keyboard, the mouse and four
// joysticks:
//   -1           no binding, never down
//   0 … 999      keyboard, DirectInput key code (256 … 999 never down)
//   1000 … 1999  mouse: buttons 0 … 3, 33 wheel up, 34 wheel down
//   2000 … 3999  joysticks 0 … 3, 500 codes each: buttons 0 … 31, directions 32 … 39

#include "zok_object.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Window;
class ZIKeyboard;
class ZIMouse;
class ZIJoystick;

struct TInputAction {
  std::string Name;
  std::string Group;
  std::array<int32_t, 2> Codes{-1, -1};
  bool Down = false;
  bool WasDown = false;
  bool Enabled = true;
  float RepeatTimer = 0.0f;
  // An unusable code is reported the first time the action is evaluated only,
  // so that a bad setting does not open a message box in every frame.
  bool Reported = false;
};

struct TButtons {
  std::vector<TInputAction> Items;
  int32_t LastIndex = -1;
};

class ZOKInput : public ZOKObject {
public:
  explicit ZOKInput(ZOKObject* owner);
  ~ZOKInput() override;
  const char* ClassName() const override { return "ZOKInput"; }

  // window: the main window the foreground devices belong to (none: always read).
  void Initialize(SDL_Window* window, bool keyboard, bool mouse, bool joysticks);
  void Update();

  int32_t BindKey(const std::string& name, const std::string& group, int32_t code);
  int32_t AddAction(const std::string& name, const std::string& group, int32_t primary, int32_t secondary);
  int32_t FindAction(std::string_view name, std::string_view group) const;

  bool IsDown(std::string_view name) const { return IsDown(name, ""); }
  bool IsDown(std::string_view name, std::string_view group) const;
  bool IsPressed(std::string_view name, std::string_view group) const;
  bool IsRepeated(std::string_view name, std::string_view group) const;
  // Whether any action was pressed or repeats in this frame.
  bool AnyPressed() const;

  ZIJoystick* Joystick(int32_t i) const;
  void Error(const std::string& message);

  bool Active = true;
  bool KeyboardEnabled = false;
  bool MouseEnabled = false;
  bool JoysticksEnabled = false;
  float RepeatDelay = 0.0f;
  int32_t LastJoystick = 0;
  TButtons Actions;
  SDL_Window* Window = nullptr;

  ZIKeyboard* Keyboard = nullptr;
  ZIMouse* Mouse = nullptr;
  std::array<ZIJoystick*, 4> Joysticks{};

protected:
  virtual void OnInitialize() {}

private:
  // Follows joysticks plugged in or pulled out while the game runs: a new one
  // takes the first free slot, a pulled-out one frees its slot.
  void UpdateJoysticks();
  void UpdateAction(TInputAction& action);
  bool Evaluate(TInputAction& action);
  // A code of one of the device ranges 0 … 3999, asked of its device.
  bool CodeDown(int32_t code);

  bool FSilent = false;
  bool FErrorRaised = false;
};

// The input system, published by its constructor for the device wrappers.
extern ZOKInput* InputMain;
