/*
 * Turns the camera's stored settings into the two fixed-function matrices. The setters only store
 * values: lens changes show after the next UpdateProjection, placement and scale after the next
 * Apply. Both functions leave model-view as the current matrix mode.
 */
#include "gl_camera.h"

#include "gl_frustum.h"
#include "gl_main.h"
#include "sdl_glcontext.h"
#include "zok_console.h"
#include "zok_main.h"

#include <epoxy/gl.h>
#include <GL/glu.h>

GLCamera::GLCamera(ZOKObject* device) : ZOKObject(device, "ZOK GL Camera") {
  SetPlacement({0, 2, 0}, {0, 0, 0});
  SetColor({1, 1, 1});
  SetZoom(1.0f);
  SetAspectFactor(1.0f);
  SetClipping(0.4f, 200);
  SetFieldOfView(90);
  SetScale({1, 1, 1});
  Frustum = new GLFrustum(this);
  Enable();
}

void GLCamera::Init() {
  Engine->Console->Log("ZOK GL: Camera initialized!");
  Frustum->Init();
}

void GLCamera::Enable() {
  Enabled = true;
  UpdateProjection();
}

void GLCamera::SetPlacement(const TVector3& position, const TVector3& angles) {
  Position = position;
  Angles = angles;
}

void GLCamera::SetClipping(float nearDistance, float farDistance) {
  Near = nearDistance;
  Far = farDistance;
}

void GLCamera::UpdateProjection() {
  // The camera is made before any rendering context exists; its projection
  // takes effect from the device's first viewport on.
  if (!SdlGLContext::HasCurrentContext() || GLMain == nullptr) return;
  const double aspect = static_cast<double>(GLMain->ViewWidth) / static_cast<double>(GLMain->ViewHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  if (Enabled) {
    // gluPerspective takes the full vertical angle, so a field of 90 gives 45 degrees at zoom 1
    // and 22.5 at zoom 2. Zoom must not be 0.
    gluPerspective(FieldOfView * 0.5f / Zoom, aspect * AspectFactor, Near, Far);
  } else {
    gluPerspective(45, aspect, 0.4, 200);
  }
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void GLCamera::Apply() {
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  if (Enabled) {
    // The inverse of the camera's placement: a vertex meets these calls last to first, so it is
    // scaled, moved, then turned about y, x and z. Seen from (0, 2, 0) unturned, the point (0, 2,
    // -5) lands at (0, 0, -5).
    glRotatef(-Angles.z, 0, 0, 1);
    glRotatef(-Angles.x, 1, 0, 0);
    glRotatef(-Angles.y, 0, 1, 0);
    glTranslatef(-Position.x, -Position.y, -Position.z);
    glScalef(Scale.x, Scale.y, Scale.z);
  }
  Frustum->Update();
}
