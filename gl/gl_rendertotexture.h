#pragma once
// Copies the finished frame into a texture so that it can be drawn again
// (post-processing, motion blur). A render target is a power-of-two RGBA
// texture large enough for the viewport; the frame fills its lower left corner.
// Drawing can also go straight into a render target, as into the frame, so
// that the copy is ready without copying.

#include "zok_object.h"

#include <cstdint>

class ZRTexture;

class GLRenderToTexture : public ZOKObject {
public:
  explicit GLRenderToTexture(ZOKObject* owner) : ZOKObject(owner, "ZOK GL Render To Texture") {}
  ~GLRenderToTexture() override;
  const char* ClassName() const override { return "GLRenderToTexture"; }

  // Replaces the referenced texture (freed first) with a fresh render target,
  // owned by this object.
  void CreateTarget(ZRTexture*& texture);
  // Copies the frame buffer into the texture; nothing for none.
  void CopyToTexture(ZRTexture* texture);
  // Sends drawing into the render target's part that CopyToTexture fills,
  // with a depth and stencil buffer of its own, cleared as the frame is at
  // its start (to the clear values in use, every channel). Viewport, scissor
  // and write masks stay as they are: the viewport must sit at the window's
  // corner. False, with drawing left where it was, where that is not so or
  // the device has no frame buffer objects.
  bool BeginDrawingInto(ZRTexture* texture);
  // Back to the frame buffer drawn into before.
  void EndDrawingInto();

private:
  uint32_t FFramebuffer = 0;
  uint32_t FDepthStencil = 0;
  // The render target attached, and whether the frame buffer is complete
  // with it; the depth and stencil buffer's size.
  const ZRTexture* FAttached = nullptr;
  bool FComplete = false;
  int32_t FDepthWidth = 0;
  int32_t FDepthHeight = 0;
  int32_t FFormerFramebuffer = 0;
};
