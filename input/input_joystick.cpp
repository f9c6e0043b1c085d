/*
 * Turns the raw state of one device slot into axis values with a dead zone and into button
 * answers. Attach takes the device from its slot and Update refreshes its state; the reads then
 * work on that stored state. Without a device they give 0 or false.
 */
#include "input_joystick.h"

#include "dinput.h"
#include "input_main.h"
#include "math_round.h"
#include "zok_console.h"
#include "zok_main.h"

#include <cmath>

ZIJoystick::ZIJoystick(ZOKObject* owner) : ZOKObject(owner, "ZOK Input Joystick") {}

void ZIJoystick::Attach(int32_t index) {
  Attached = true;
  Index = index;
  Device = JoystickSlot(index);
  Engine->Console->Log("ZOK Input: Joystick ID:" + std::to_string(index) + " initialized!");
  if (Device != nullptr) {
    Engine->Console->Log("ZOK Input: Joystick ID:" + std::to_string(index) + " is " + Device->ProductName +
                         (Device->GameController ? " (game controller)" : " (joystick)"));
  }
}

void ZIJoystick::Detach() {
  Attached = false;
  Device = nullptr;
}

void ZIJoystick::Update() {
  if (Attached && Device != nullptr) {
    Device->Update();
  }
}

float ZIJoystick::Axis(int32_t raw, bool invert) const {
  // The scale is widened by the dead zone so that cutting it out below leaves Range at the end.
  // With the defaults raw 65535 gives about 1.25 and then 1.0, raw 49151 gives 0.625 and then
  // 0.375, and raw 32767 gives 0.
  float v = (Range + DeadZone) / 32767.0f * static_cast<float>(raw - 32767);
  if (std::fabs(v) < DeadZone) {
    return 0.0f;
  }
  // The dead zone is cut out of the travel, so the value starts from 0 at its
  // edge and a full deflection still reaches about Range.
  v = v > 0.0f ? v - DeadZone : v + DeadZone;
  if (invert) {
    v = -v;
  }
  if (Digital) {
    v = static_cast<float>(ZMRound::RoundAway(v));
  }
  return v;
}

float ZIJoystick::AxisX() const {
  if (!Attached || Device == nullptr) {
    return 0.0f;
  }
  return Axis(Device->State.X, InvertX);
}

float ZIJoystick::AxisY() const {
  if (!Attached || Device == nullptr) {
    return 0.0f;
  }
  return Axis(Device->State.Y, InvertY);
}

bool ZIJoystick::ButtonDown(int32_t index) const {
  if (!Attached || Device == nullptr) {
    return false;
  }
  if (index >= 0 && index <= 31) {
    return (Device->State.Buttons[static_cast<size_t>(index)] & 0x80) != 0;
  }
  const float x = AxisX();
  const float y = AxisY();
  // Threshold applies to the value after the dead zone: with the defaults a direction counts as
  // down once the stick passes about 40 % of its travel. An inverted axis swaps its two
  // directions.
  const bool left = x < -Threshold;
  const bool right = x > Threshold;
  const bool up = y < -Threshold;
  const bool down = y > Threshold;
  switch (index) {
    case 32: return left;
    case 33: return right;
    case 34: return up;
    case 35: return down;
    case 36: return up && left;
    case 37: return up && right;
    case 38: return down && left;
    case 39: return down && right;
    default: break;
  }
  if (InputMain != nullptr) {
    InputMain->Error("Undefined joystick button index!");
  }
  return false;
}
