#pragma once
// The 2D system: a frame of reference 640 units wide whose height follows the
// viewport's aspect ratio, origin top left, y downwards. This unit holds the
// frame and its aspect rule; the primitives, fonts, console, screen tinter and
// 2D camera join it with the 2D drawing.

#include "zok_object.h"

class GL_2DSystem : public ZOKObject {
public:
  explicit GL_2DSystem(ZOKObject* device);
  const char* ClassName() const override { return "GL_2DSystem"; }

  // Start-up once the GL context exists.
  void Init() {}
  void SetFrame(bool centered, bool keepAspect, float width, float height);
  void SetDepth(float depth) { Depth = depth; }
  // Height from the device's viewport, while the aspect is kept.
  void UpdateAspect();
  bool Is2D() const { return In2D; }
  // Per frame after the scene: on-screen console and screen tint.
  void RenderOverlay() {}

  bool In2D = false;
  bool Centered = false;
  float Width = 640;
  float Height = 480;
  bool KeepAspect = true;
  float Depth = 100;
};
