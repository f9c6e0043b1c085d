/*
 * Tints the 2D frame, by a masked clear where the colour allows it and by a full-screen quad
 * otherwise. BeginTint and EndTint bracket a frame's drawing and share one flag: either the
 * channels are masked up front, or EndTint does the whole tint through Multiply. Render tints by
 * the camera's colour, then by the screen's own.
 */
#include "gl_2D_screen.h"

#include "gl_2D.h"
#include "gl_camera.h"
#include "gl_main.h"
#include "math_color.h"
#include "zok_console.h"
#include "zok_main.h"

#include <epoxy/gl.h>

void GLScreen::Init() {
  Color = {1, 1, 1};
  Engine->Console->Log("ZOK GL: GL Screen initialized!");
}

bool GLScreen::IsMask(const TColor3& colour, float alpha) {
  auto fullOrEmpty = [](float c) { return c == 0.0f || c == 1.0f; };
  return alpha == 1.0f && fullOrEmpty(colour.r) && fullOrEmpty(colour.g) && fullOrEmpty(colour.b);
}

bool GLScreen::MultiplyByMask(const TColor3& colour, float alpha) {
  if (!GLMain->Shortcuts.TintByMask || !IsMask(colour, alpha)) return false;
  if (colour.r == 1.0f && colour.g == 1.0f && colour.b == 1.0f) return true;
  GLfloat clearColour[4] = {};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
  // Only the channels to empty are writable: (1, 0, 1) opens green alone, so the clear zeroes
  // green and leaves red and blue.
  glColorMask(colour.r == 0.0f, colour.g == 0.0f, colour.b == 0.0f, GL_FALSE);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
  return true;
}

void GLScreen::Multiply(const TColor3& colour, float alpha) {
  if (MultiplyByMask(colour, alpha)) return;
  GL_2DSystem* system = GLMain->System2D;
  const bool bracket = !system->In2D;
  if (bracket) system->Begin2D();
  glPushMatrix();
  glLoadIdentity();
  // A centred system has its origin mid-screen: 640 x 480 spans -320 to 320 and -240 to 240.
  if (system->Centered) {
    const float w = system->Width / 2;
    const float h = system->Height / 2;
    system->DrawQuad(6, colour, -w, -h, w, h, alpha);
  } else {
    system->DrawQuad(6, colour, 0, 0, system->Width, system->Height, alpha);
  }
  glPopMatrix();
  if (bracket) system->End2D();
}

void GLScreen::BeginTint(const TColor3& colour, float alpha) {
  // Reset first, so that each early return below leaves the tint to EndTint.
  FTintedWhileDrawing = false;
  if (!GLMain->Shortcuts.TintWhileDrawing || !IsMask(colour, alpha)) return;
  // A channel the tint empties must already be empty everywhere.
  const std::array<float, 4>& cleared = GLMain->ClearedColour;
  // With tint (1, 0, 0) over a clear whose blue is 0.2, masking would leave that 0.2 standing
  // where multiplying gives 0.
  if ((colour.r == 0 && cleared[0] != 0) || (colour.g == 0 && cleared[1] != 0) || (colour.b == 0 && cleared[2] != 0)) {
    return;
  }
  FTintedWhileDrawing = true;
  glColorMask(colour.r != 0, colour.g != 0, colour.b != 0, GL_TRUE);
}

void GLScreen::EndTint(const TColor3& colour, float alpha) {
  if (!FTintedWhileDrawing) {
    Multiply(colour, alpha);
    return;
  }
  FTintedWhileDrawing = false;
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void GLScreen::Render() {
  if (!Enabled) return;
  const TColor3& cameraColor = GLMain->Camera->Color;
  if (ZMColor::Average(cameraColor) < 1) Multiply(cameraColor, 1);
  if (ZMColor::Average(Color) < 1) Multiply(Color, 1);
}
