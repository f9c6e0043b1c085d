/*
 * Multiplies flip, zoom, shift and turn into the current matrix; points meet them in reverse
 * order, the turn first.
 */
#include "gl_2D_camera.h"

#include "zok_console.h"
#include "zok_main.h"

#include <epoxy/gl.h>

void GL2DCamera::Init() { Engine->Console->Log("ZOK GL: GL 2D Camera initialized!"); }

void GL2DCamera::Apply() {
  glLoadIdentity();
  if (!Enabled) return;
  if (FlipY) glScalef(1, -1, 1);
  glScalef(Zoom * Scale.x, Zoom * Scale.y, Zoom);
  glTranslatef(-Position.x, -Position.y, 0);
  glRotatef(-Angle, 0, 0, 1);
}
