/*
 * Reads the keyboard device once per Update and answers key queries from the flags of that read.
 */
#include "input_keyboard.h"

#include "dinput.h"
#include "zok_console.h"
#include "zok_main.h"

ZIKeyboard::ZIKeyboard(ZOKObject* owner) : ZOKObject(owner, "ZOK Input Keyboard") {}

ZIKeyboard::~ZIKeyboard() = default;

void ZIKeyboard::Initialize() {
  Device = std::make_unique<TDIKeyboard>();
  Enabled = true;
  Engine->Console->Log("ZOK Input: Keyboard initialized!");
}

void ZIKeyboard::Update() {
  if (Enabled && Device != nullptr) {
    Device->Update();
  }
}

bool ZIKeyboard::KeyDown(int32_t code) const {
  // Codes 256 … 999 belong to the keyboard range of the input system but have no flag, so they end
  // here as not down.
  if (!Enabled || Device == nullptr || code < 0 || code > 255) {
    return false;
  }
  return (Device->State[static_cast<size_t>(code)] & 0x80) != 0;
}
