#pragma once
// The stencil test by numbered modes. The ball's trail uses mode 1 so that
// every pixel of its strip is blended only once.

#include "zok_object.h"

#include <cstdint>

class GLStencilBuffer : public ZOKObject {
public:
  explicit GLStencilBuffer(ZOKObject* owner) : ZOKObject(owner, "ZOK GL Stencil Buffer") {}
  const char* ClassName() const override { return "GLStencilBuffer"; }

  void Init();
  bool CheckWrap();
  void SetUseWrap(bool on) { UseWrap = on && HasWrap; }
  void Enable();
  void Disable();
  void Clear();
  // Modes 0-7; any other mode changes nothing.
  void SetMode(int32_t mode);
  // From here on every pixel takes only the first fragment drawn over it,
  // as a clear followed by mode 1 does; with the shortcut, each call instead
  // marks with the next stencil value, and a clear is needed only when the
  // values run out.
  void BeginOncePerPixel();
  void SetFunc(uint32_t function, int32_t reference, uint32_t mask);
  // Operation codes: 0 keep, 1 zero, 2 replace, 3 increment, 4 decrement,
  // 5 invert; increments and decrements wrap while UseWrap is on.
  void SetOps(int32_t stencilFail, int32_t depthFail, int32_t depthPass);
  uint32_t Operation(int32_t code) const;

  bool HasWrap = false;
  bool UseWrap = false;

private:
  static constexpr int32_t MarkBits = 8;
  // The value the last BeginOncePerPixel marked with; 0 before the first.
  int32_t FMark = 0;
  int32_t FBits = 0;
};
