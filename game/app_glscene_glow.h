#pragma once
// The glow screen effect. It has a place in the frame, after the motion
// blur, but draws nothing: the halo of the menu texts is drawn by the scene's
// GlowText.

#include "zok_object.h"

class ZAGLScene;

class ZAGLSGlow : public ZOKObject {
public:
  explicit ZAGLSGlow(ZAGLScene* scene);
  const char* ClassName() const override { return "ZAGLSGlow"; }

  void Init() {}
  void Render() {}
};
