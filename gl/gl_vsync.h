#pragma once
// Waiting for the vertical retrace on buffer swaps, switched through the
// window system's swap-control extension. Support is decided by whether the
// swap interval can really be set on the current context; the extension
// found in the window system's lists is named in the log.

#include "sdl_glcontext.h"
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
  // Seams for trying drivers that lack what this one has.
  // The swap-control extension the window system lists, and for what.
  virtual SdlGLContext::TSwapControl FindSwapControl();
  // True when the current context accepts a swap interval.
  virtual bool SwapIntervalWorks();
};
