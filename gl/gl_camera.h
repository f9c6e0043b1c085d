#pragma once
// The 3D view: the perspective projection and the model-view transform that
// the device loads at the start of every frame. Its colour tints the screen.

#include "zok_convert.h"
#include "zok_object.h"

class GLFrustum;

class GLCamera : public ZOKObject {
public:
  explicit GLCamera(ZOKObject* device);
  const char* ClassName() const override { return "GLCamera"; }

  void Init();
  void Enable();
  void SetPlacement(const TVector3& position, const TVector3& angles);
  void SetColor(const TColor3& color) { Color = color; }
  void SetZoom(float zoom) { Zoom = zoom; }
  void SetAspectFactor(float factor) { AspectFactor = factor; }
  void SetClipping(float nearDistance, float farDistance);
  void SetScale(const TVector3& scale) { Scale = scale; }
  void SetFieldOfView(float degrees) { FieldOfView = degrees; }

  // Rebuilds the projection from the device's viewport size.
  void UpdateProjection();
  // Loads the camera transform on the model-view matrix and refreshes the frustum.
  void Apply();

  TVector3 Position{};
  TVector3 Angles{};
  TColor3 Color{};
  float Zoom = 1;
  float AspectFactor = 1;
  float Near = 0.4f;
  float Far = 200;
  TVector3 Scale{};
  float FieldOfView = 90;
  GLFrustum* Frustum = nullptr;
  bool Enabled = true;
};
