#pragma once
// One joystick slot: the stick as two analog axes with a dead zone, and as
// eight virtual direction buttons next to the device's 32 real ones.

#include "zok_object.h"

#include <cstdint>

class TDIJoy;

class ZIJoystick : public ZOKObject {
public:
  explicit ZIJoystick(ZOKObject* owner);
  const char* ClassName() const override { return "ZIJoystick"; }

  void Attach(int32_t index);
  // The slot's device was pulled out: reads are neutral until the next Attach.
  void Detach();
  void Update();

  // About -1 … 1 with the defaults; 0 at rest and inside the dead zone.
  float AxisX() const;
  float AxisY() const;
  // 0 … 31 buttons; 32 left, 33 right, 34 up, 35 down, 36 up-left,
  // 37 up-right, 38 down-left, 39 down-right.
  bool ButtonDown(int32_t index) const;

  int32_t Index = -1;  // the slot, set by Attach
  float Range = 1.0f;
  float DeadZone = 0.25f;
  float Threshold = 0.25f;
  bool InvertX = false;
  bool InvertY = false;
  bool Digital = false;
  TDIJoy* Device = nullptr;
  bool Attached = false;

private:
  float Axis(int32_t raw, bool invert) const;
};
