#pragma once
// Waiting for the vertical retrace on buffer swaps, switched through the
// window system's swap-control extension.

#include "zok_object.h"

#include <cstdint>
#include <string>

class GLVSync : public ZOKObject {
public:
  explicit GLVSync(ZOKObject* owner) : ZOKObject(owner, "ZOK GL VSync") {}
  const char* ClassName() const override { return "GLVSync"; }

  void Setup(bool on);
  void Init();
  bool Check();
  void SetEnabled(bool on);

  bool (*wglSwapIntervalEXT)(int32_t interval) = nullptr;
  int32_t (*wglGetSwapIntervalEXT)() = nullptr;
  bool Supported = false;
  bool Enabled = false;

protected:
  // The swap-control extension the driver offers, or empty; a seam for
  // trying drivers without one.
  virtual std::string SwapControlExtension();
};
