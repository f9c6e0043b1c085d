/*
 * Reads the enabled devices once per Update and then evaluates the bound actions, so that the
 * queries answer from one consistent frame. Initialize has to run first: it starts the device
 * layer and sets the enable flags that Update looks at. An action carries its present state, its
 * previous state and a repeat timer, and the pressed and repeated answers are worked out from
 * these. Evaluate and Error share two flags that keep a bad binding from being reported again in
 * later frames.
 */
#include "input_main.h"

#include "dinput.h"
#include "input_joystick.h"
#include "input_keyboard.h"
#include "input_mouse.h"
#include "zok_console.h"
#include "zok_file.h"
#include "zok_main.h"
#include "zok_timer.h"

ZOKInput* InputMain = nullptr;

// The device wrappers are created even when a device is never enabled, because CodeDown calls them
// without a null check.
ZOKInput::ZOKInput(ZOKObject* owner) : ZOKObject(owner, "ZOK Input Main") {
  InputMain = this;
  KeyboardEnabled = false;
  MouseEnabled = false;
  JoysticksEnabled = false;
  Keyboard = new ZIKeyboard(this);
  Mouse = new ZIMouse(this);
  for (auto& joystick : Joysticks) {
    joystick = new ZIJoystick(this);
  }
  Active = true;
}

// The wrappers go before ReleaseDirectInput, so that no device object outlives the layer it was
// made from.
ZOKInput::~ZOKInput() {
  Active = false;
  ZOKConsole* console = Engine != nullptr ? Engine->Console : nullptr;
  if (console != nullptr) {
    console->Separator();
    console->Log("ZOK Input: Shut down...");
  }
  delete Keyboard;
  Keyboard = nullptr;
  delete Mouse;
  Mouse = nullptr;
  for (auto& joystick : Joysticks) {
    delete joystick;
    joystick = nullptr;
  }
  ReleaseDirectInput();
  Actions.Items.clear();
  Actions.LastIndex = -1;
  if (console != nullptr) {
    console->Separator();
    console->Blank();
  }
  // A newer input system may have published itself meanwhile; its pointer must stay.
  if (InputMain == this) {
    InputMain = nullptr;
  }
}

void ZOKInput::Initialize(SDL_Window* window, bool keyboard, bool mouse, bool joysticks) {
  ZOKConsole* console = Engine->Console;
  console->Separator();
  console->Log("Initializing Module: ZOK Input");
  console->Blank();

  Window = window;
  RepeatDelay = 0.5f;
  CreateDirectInput(window);
  // On failure the enable flags stay false, so Update reads no device, yet OnInitialize still
  // runs.
  if (!DirectInputCreated()) {
    Error("Could not initialize Direct Input!");
  } else {
    if (keyboard) {
      Keyboard->Initialize();
    }
    if (mouse) {
      Mouse->Initialize();
    }
    if (joysticks) {
      // The mappings have to be known before EnumerateJoysticks opens the devices, since a pad
      // counts as a game controller only when SDL has a mapping for it.
      std::string refusal;
      const int32_t mappings =
          Engine->FileSystem != nullptr
              ? LoadPadMappings(Engine->FileSystem->ProgramFolder() + "gamecontrollerdb.txt", refusal)
              : 0;
      if (!refusal.empty()) {
        Error(refusal);
      }
      if (mappings > 0) {
        console->Log("ZOK Input: Game controller mappings read from gamecontrollerdb.txt: " +
                     std::to_string(mappings));
      }
      const int32_t count = EnumerateJoysticks();
      // The index of the last slot, not a count: two joysticks give 1, none gives -1 and Update's
      // loop does not run.
      LastJoystick = count - 1;
      console->Log("ZOK Input: Joystick Devices found: " + std::to_string(count));
      for (int32_t i = 0; i < count; ++i) {
        Joysticks[static_cast<size_t>(i)]->Attach(i);
      }
    }
    KeyboardEnabled = keyboard;
    MouseEnabled = mouse;
    JoysticksEnabled = joysticks;
  }
  OnInitialize();
  console->Separator();
  console->Blank();
}

// Devices are read before the actions, otherwise the actions would lag one frame behind. While
// inactive nothing is touched and the actions keep their last state.
void ZOKInput::Update() {
  if (!Active) {
    return;
  }
  if (KeyboardEnabled) {
    Keyboard->Update();
  }
  if (MouseEnabled) {
    Mouse->Update();
  }
  if (JoysticksEnabled) {
    if (JoystickListChanged()) {
      UpdateJoysticks();
    }
    // LastJoystick is the highest taken slot, so an empty slot below it is passed through here as
    // well.
    for (int32_t i = 0; i <= LastJoystick && i < 4; ++i) {
      Joysticks[static_cast<size_t>(i)]->Update();
    }
  }
  for (int32_t i = 0; i <= Actions.LastIndex; ++i) {
    UpdateAction(Actions.Items[static_cast<size_t>(i)]);
  }
}

void ZOKInput::UpdateJoysticks() {
  ZOKConsole* console = Engine->Console;
  for (const TDIJoyChange& change : UpdateJoystickSlots()) {
    // Without a slot there is no wrapper to attach, and Name holds the reason instead of the
    // product name.
    if (change.Slot < 0) {
      console->Log("ZOK Input: Joystick plugged in but not usable: " + change.Name);
      continue;
    }
    ZIJoystick* joystick = Joysticks[static_cast<size_t>(change.Slot)];
    if (change.Connected) {
      console->Log("ZOK Input: Joystick plugged in: " + change.Name);
      joystick->Attach(change.Slot);
    } else {
      // The side it steered reads a stick at rest from now on, so the
      // player's idle time-out hands that side back to the computer.
      console->Log("ZOK Input: Joystick ID:" + std::to_string(change.Slot) + " pulled out: " + change.Name);
      joystick->Detach();
    }
  }
  // Found anew by looking at the slots: with slots 0 and 2 taken the result is 2, although only
  // two devices are present.
  LastJoystick = -1;
  for (int32_t i = 0; i < 4; ++i) {
    if (JoystickSlot(i) != nullptr) {
      LastJoystick = i;
    }
  }
}

void ZOKInput::UpdateAction(TInputAction& action) {
  // The old state has to be saved before Down is overwritten; IsPressed compares the two.
  action.WasDown = action.Down;
  action.Down = Evaluate(action);
  // The repeat timer is set when the action goes down and runs out in game
  // time; each time it is set again the action repeats.
  if (action.RepeatTimer > 0.0f) {
    if (action.Down) {
      Engine->Timer->SubTime(action.RepeatTimer);
    } else {
      action.RepeatTimer = 0.0f;
    }
  } else if (action.Down) {
    // Reached on the press and again in the first update after the timer has run out while the
    // action is still held.
    action.RepeatTimer = RepeatDelay;
  }
}

// A disabled action evaluates as up, so one that is held gets released in the next update.
bool ZOKInput::Evaluate(TInputAction& action) {
  if (!Active || !action.Enabled) {
    return false;
  }
  // An action that was reported before is evaluated silently: Error still notes the failure but
  // shows nothing.
  FSilent = action.Reported;
  FErrorRaised = false;
  bool down = false;
  for (const int32_t code : action.Codes) {
    if (code == -1) {
      continue;
    }
    if (code < 0 || code >= 4000) {
      // A code outside every device makes the whole action unusable.
      // The report names the code and its action, so the setting can be found.
      Error("Undefined input device range! Key code " + std::to_string(code) + " of action \"" + action.Name +
            "\" in group \"" + action.Group + "\"");
      // Overrides a first code that is held: with codes 30 and 5000 the action stays up even while
      // key 30 is down.
      down = false;
      break;
    }
    // The second code is asked only when the first is up, but its range is checked either way.
    if (!down) {
      down = CodeDown(code);
    }
  }
  if (FErrorRaised) {
    action.Reported = true;
  }
  FSilent = false;
  return down;
}

bool ZOKInput::CodeDown(int32_t code) {
  if (code < 1000) {
    return Keyboard->KeyDown(code);
  }
  if (code < 2000) {
    return Mouse->ButtonDown(code - 1000);
  }
  // Code 2537 gives slot 537 / 500 = 1 and button 2537 - 2000 - 500 = 37. Evaluate has limited the
  // code to 3999, so the slot is at most 3.
  const int32_t slot = (code - 2000) / 500;
  return Joysticks[static_cast<size_t>(slot)]->ButtonDown(code - 2000 - slot * 500);
}

int32_t ZOKInput::BindKey(const std::string& name, const std::string& group, int32_t code) {
  return AddAction(name, group, code, -1);
}

// Appends without looking for an equal name and group; FindAction returns the earlier of two such
// actions. The name and group are stored as Cut returns them, and lookups compare with that text.
int32_t ZOKInput::AddAction(const std::string& name, const std::string& group, int32_t primary, int32_t secondary) {
  TInputAction action;
  action.Name = Cut(name);
  action.Group = Cut(group);
  action.Codes = {primary, secondary};
  Actions.Items.push_back(std::move(action));
  Actions.LastIndex = static_cast<int32_t>(Actions.Items.size()) - 1;
  return Actions.LastIndex;
}

int32_t ZOKInput::FindAction(std::string_view name, std::string_view group) const {
  if (!Active) {
    return -1;
  }
  for (int32_t i = 0; i <= Actions.LastIndex; ++i) {
    const TInputAction& action = Actions.Items[static_cast<size_t>(i)];
    // An empty group matches any group, so the first action of that name wins.
    if (action.Name == name && (group.empty() || action.Group == group)) {
      return i;
    }
  }
  return -1;
}

bool ZOKInput::IsDown(std::string_view name, std::string_view group) const {
  const int32_t i = FindAction(name, group);
  return i != -1 && Actions.Items[static_cast<size_t>(i)].Down;
}

bool ZOKInput::IsPressed(std::string_view name, std::string_view group) const {
  const int32_t i = FindAction(name, group);
  if (i == -1) {
    return false;
  }
  const TInputAction& action = Actions.Items[static_cast<size_t>(i)];
  return action.Down && !action.WasDown;
}

// True in the frame of the press and in each frame in which the timer was set again.
bool ZOKInput::IsRepeated(std::string_view name, std::string_view group) const {
  const int32_t i = FindAction(name, group);
  if (i == -1) {
    return false;
  }
  const TInputAction& action = Actions.Items[static_cast<size_t>(i)];
  // The exact comparison works because UpdateAction copies RepeatDelay into the timer unchanged.
  // Changing RepeatDelay while an action is held upsets it until the timer is next set.
  return action.Down && action.RepeatTimer == RepeatDelay;
}

bool ZOKInput::AnyPressed() const {
  for (int32_t i = 0; i <= Actions.LastIndex; ++i) {
    const TInputAction& action = Actions.Items[static_cast<size_t>(i)];
    if (action.Down && (!action.WasDown || action.RepeatTimer == RepeatDelay)) {
      return true;
    }
  }
  return false;
}

ZIJoystick* ZOKInput::Joystick(int32_t i) const {
  if (i < 0 || i >= 4) {
    return nullptr;
  }
  return Joysticks[static_cast<size_t>(i)];
}

void ZOKInput::Error(const std::string& message) {
  // Set even when silent, so that Evaluate learns of the failure either way.
  FErrorRaised = true;
  if (!FSilent) {
    Engine->Error("ZOK_Input", message);
  }
}
