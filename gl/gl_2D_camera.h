#pragma once
// The 2D camera: moves, turns, zooms and flips the 2D frame. It is created
// disabled; while disabled the 2D frame is drawn as it is.

#include "zok_convert.h"
#include "zok_object.h"

class GL2DCamera : public ZOKObject {
public:
  explicit GL2DCamera(ZOKObject* owner) : ZOKObject(owner, "ZOK GL 2D Camera") {}
  const char* ClassName() const override { return "GL2DCamera"; }

  void Init();
  void SetPosition(float x, float y) { Position = {x, y}; }
  void SetAngle(float degrees) { Angle = degrees; }
  void SetZoom(float zoom) { Zoom = zoom; }
  void SetScale(float x, float y) { Scale = {x, y}; }
  void SetFlipY(bool on) { FlipY = on; }
  void Enable() { Enabled = true; }
  void Disable() { Enabled = false; }
  // Identity on the model-view matrix, then the camera's transform when enabled.
  void Apply();

  TVector2 Position{0, 0};
  float Angle = 0;
  float Zoom = 1;
  TVector2 Scale{1, 1};
  bool FlipY = false;
  bool Enabled = false;
};
