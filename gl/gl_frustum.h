#pragma once
// The six clipping planes of the current view, taken from the projection and
// model-view matrices whenever the camera is applied.

#include "zok_object.h"

#include <array>

class GLFrustum : public ZOKObject {
public:
  explicit GLFrustum(ZOKObject* camera);
  const char* ClassName() const override { return "GLFrustum"; }

  void Init();
  void Update();
  // Plane i as (a, b, c, d) with a unit normal pointing into the view:
  // right, left, bottom, top, far, near.
  std::array<std::array<float, 4>, 6> Planes{};
  bool Enabled = true;

  // True when the point lies on the inner side of all six planes.
  bool PointInside(float x, float y, float z) const;
};
