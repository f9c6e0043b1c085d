#pragma once
// The mouse as the input system sees it: four buttons and the wheel.

#include "zok_object.h"

#include <cstdint>
#include <memory>

class TDIMouse;

class ZIMouse : public ZOKObject {
public:
  explicit ZIMouse(ZOKObject* owner);
  ~ZIMouse() override;
  const char* ClassName() const override { return "ZIMouse"; }

  void Initialize();
  void Update();
  // 0 … 3 buttons, 4 … 32 never down, 33 wheel up, 34 wheel down.
  bool ButtonDown(int32_t index) const;
  // Wheel movement of the last read; 0 unless the mouse is enabled.
  int32_t Wheel() const;

  bool Enabled = false;
  std::unique_ptr<TDIMouse> Device;
};
