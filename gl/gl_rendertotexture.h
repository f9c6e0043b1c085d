#pragma once
// Copies the finished frame into a texture so that it can be drawn again
// (post-processing, motion blur). A render target is a power-of-two RGBA
// texture large enough for the viewport; the frame fills its lower left corner.

#include "zok_object.h"

class ZRTexture;

class GLRenderToTexture : public ZOKObject {
public:
  explicit GLRenderToTexture(ZOKObject* owner) : ZOKObject(owner, "ZOK GL Render To Texture") {}
  const char* ClassName() const override { return "GLRenderToTexture"; }

  // Replaces the referenced texture (freed first) with a fresh render target,
  // owned by this object.
  void CreateTarget(ZRTexture*& texture);
  // Copies the frame buffer into the texture; nothing for none.
  void CopyToTexture(ZRTexture* texture);
};
