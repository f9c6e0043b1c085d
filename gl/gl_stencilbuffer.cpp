#include "gl_stencilbuffer.h"

#include "gl_extensions.h"
#include "gl_main.h"
#include "zok_console.h"
#include "zok_main.h"

#include <epoxy/gl.h>

void GLStencilBuffer::Init() {
  glGetIntegerv(GL_STENCIL_BITS, &FBits);
  SetMode(0);
  CheckWrap();
  SetUseWrap(true);
  Engine->Console->Log("ZOK GL: Stencil Buffer initialized!");
}

bool GLStencilBuffer::CheckWrap() {
  HasWrap = ExtensionSupported("GL_EXT_stencil_wrap");
  if (HasWrap) Engine->Console->Log("ZOK GL: Extension \"GL_EXT_stencil_wrap\" initialized!");
  return HasWrap;
}

void GLStencilBuffer::Enable() { glEnable(GL_STENCIL_TEST); }

void GLStencilBuffer::Disable() { glDisable(GL_STENCIL_TEST); }

void GLStencilBuffer::Clear() { glClear(GL_STENCIL_BUFFER_BIT); }

// A fragment passes where the stencil holds anything but this call's mark and
// leaves the mark, so the pixel's later fragments fail. Marks of earlier calls
// and the frame's clear pass alike; the values come round again only after a
// clear. Every target the trail draws into is cleared with each frame, so
// none holds a mark from a round of values before.
void GLStencilBuffer::BeginOncePerPixel() {
  constexpr int32_t highest = (1 << MarkBits) - 1;
  if (!GLMain->Shortcuts.StencilMarksWithoutClear || FBits < MarkBits) {
    Clear();
    SetMode(1);
    return;
  }
  if (FMark <= 0 || FMark >= highest) {
    Clear();
    FMark = 0;
  }
  ++FMark;
  SetFunc(GL_NOTEQUAL, FMark, static_cast<uint32_t>(highest));
  SetOps(0, 0, 2);
}

uint32_t GLStencilBuffer::Operation(int32_t code) const {
  switch (code) {
    case 1: return GL_ZERO;
    case 2: return GL_REPLACE;
    case 3: return UseWrap ? GL_INCR_WRAP_EXT : GL_INCR;
    case 4: return UseWrap ? GL_DECR_WRAP_EXT : GL_DECR;
    case 5: return GL_INVERT;
    default: return GL_KEEP;
  }
}

void GLStencilBuffer::SetFunc(uint32_t function, int32_t reference, uint32_t mask) {
  glStencilFunc(function, reference, mask);
}

void GLStencilBuffer::SetOps(int32_t stencilFail, int32_t depthFail, int32_t depthPass) {
  glStencilOp(Operation(stencilFail), Operation(depthFail), Operation(depthPass));
}

void GLStencilBuffer::SetMode(int32_t mode) {
  struct TMode {
    uint32_t Function;
    int32_t Reference;
    uint32_t Mask;
    int32_t Ops[3];
  };
  static const TMode modes[8] = {
      {GL_ALWAYS, 1, 1, {0, 0, 2}},     {GL_EQUAL, 0, 1, {0, 0, 3}},    {GL_EQUAL, 0, 255, {0, 0, 0}},
      {GL_NOTEQUAL, 0, 255, {0, 0, 0}}, {GL_ALWAYS, 0, 255, {0, 3, 0}}, {GL_ALWAYS, 0, 255, {0, 4, 0}},
      {GL_ALWAYS, 0, 255, {0, 0, 3}},   {GL_ALWAYS, 0, 255, {0, 0, 4}},
  };
  if (mode < 0 || mode > 7) return;
  const TMode& m = modes[mode];
  SetFunc(m.Function, m.Reference, m.Mask);
  SetOps(m.Ops[0], m.Ops[1], m.Ops[2]);
}
