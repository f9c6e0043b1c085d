/*
 * Reads the mouse device once per Update and turns its four buttons and the wheel movement into
 * button answers.
 */
#include "input_mouse.h"

#include "dinput.h"
#include "input_main.h"
#include "zok_console.h"
#include "zok_main.h"

ZIMouse::ZIMouse(ZOKObject* owner) : ZOKObject(owner, "ZOK Input Mouse") {}

ZIMouse::~ZIMouse() = default;

void ZIMouse::Initialize() {
  Device = std::make_unique<TDIMouse>();
  Enabled = true;
  Engine->Console->Log("ZOK Input: Mouse initialized!");
}

void ZIMouse::Update() {
  if (Enabled && Device != nullptr) {
    Device->Update();
  }
}

int32_t ZIMouse::Wheel() const {
  if (!Enabled || Device == nullptr) {
    return 0;
  }
  return Device->State.Z;
}

bool ZIMouse::ButtonDown(int32_t index) const {
  if (!Enabled || Device == nullptr || InputMain == nullptr || !InputMain->Active) {
    return false;
  }
  if (index >= 0 && index <= 3) {
    return Device->State.Buttons[static_cast<size_t>(index)] != 0;
  }
  // The wheel acts as two buttons that are down only for the read in which it moved: a Z of 120
  // answers 33, -120 answers 34, and 0 neither.
  if (index == 33) {
    return Wheel() > 0;
  }
  if (index == 34) {
    return Wheel() < 0;
  }
  if (index >= 4 && index <= 32) {
    return false;
  }
  InputMain->Error("Undefined mouse button index!");
  return false;
}
