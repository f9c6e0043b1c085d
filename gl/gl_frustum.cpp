#include "gl_frustum.h"

#include "zok_console.h"
#include "zok_main.h"

#include <epoxy/gl.h>

#include <cmath>

GLFrustum::GLFrustum(ZOKObject* camera) : ZOKObject(camera, "ZOK GL Frustum Culling Class") {}

void GLFrustum::Init() { Engine->Console->Log("ZOK GL: Frustum Culling Class initialized!"); }

void GLFrustum::Update() {
  if (!Enabled) return;
  float projection[16];
  float modelView[16];
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
  // clip = projection x model-view, column-major as GL keeps them.
  float clip[16];
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += projection[k * 4 + row] * modelView[column * 4 + k];
      clip[column * 4 + row] = sum;
    }
  }
  // Row r of the clip matrix is (clip[r], clip[4 + r], clip[8 + r], clip[12 + r]);
  // each plane is row 3 plus or minus one of rows 0-2.
  const auto rowValue = [&clip](int row, int column) { return clip[column * 4 + row]; };
  const int rows[6] = {0, 0, 1, 1, 2, 2};
  const float signs[6] = {-1, 1, 1, -1, -1, 1};
  for (int p = 0; p < 6; ++p) {
    std::array<float, 4>& plane = Planes[static_cast<size_t>(p)];
    for (int c = 0; c < 4; ++c) plane[static_cast<size_t>(c)] = rowValue(3, c) + signs[p] * rowValue(rows[p], c);
    const float length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
    if (length != 0) {
      for (float& value : plane) value /= length;
    }
  }
}

bool GLFrustum::PointInside(float x, float y, float z) const {
  for (const auto& plane : Planes) {
    if (plane[0] * x + plane[1] * y + plane[2] * z + plane[3] < 0) return false;
  }
  return true;
}
