#pragma once
// The keyboard as the input system sees it: one flag per DirectInput key code.

#include "zok_object.h"

#include <cstdint>
#include <memory>

class TDIKeyboard;

class ZIKeyboard : public ZOKObject {
public:
  explicit ZIKeyboard(ZOKObject* owner);
  ~ZIKeyboard() override;
  const char* ClassName() const override { return "ZIKeyboard"; }

  void Initialize();
  void Update();
  bool KeyDown(int32_t code) const;

  bool Enabled = false;
  std::unique_ptr<TDIKeyboard> Device;
};
