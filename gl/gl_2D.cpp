/*
 * Lays a 2D frame over the current matrices and draws quads, sprites and text in it. The calls
 * that take a mode and an alpha first ask Invisible, then apply a material through SetUpMaterial,
 * then send vertices; DrawTexturedRect and DrawCell only send vertices and rely on the material
 * already applied. Begin2D and End2D bracket the drawing and restore the matrices. Faders stand
 * apart from this: they are plain values that move only when UpdateFader is called.
 */
#include "gl_2D.h"

#include "gl_2D_camera.h"
#include "gl_2D_console.h"
#include "gl_2D_font.h"
#include "gl_2D_screen.h"
#include "gl_main.h"
#include "gl_materialengine.h"
#include "zok_console.h"
#include "zok_main.h"
#include "zok_timer.h"

#include <epoxy/gl.h>

#include <algorithm>

GL_2DSystem::GL_2DSystem(ZOKObject* device) : ZOKObject(device, "ZOK GL 2D") {
  SetFrame(false, true, 640, 480);
  SetDepth(100);
  In2D = false;
  Font = new GLFont(this);
  Console = new GLConsole(this);
  Screen = new GLScreen(this);
  Camera2D = new GL2DCamera(this);
}

void GL_2DSystem::Init() {
  Engine->Console->Log("ZOK GL: GL 2D initialized!");
  Font->Init();
  Console->Init();
  Screen->Init();
  Camera2D->Init();
}

void GL_2DSystem::SetFrame(bool centered, bool keepAspect, float width, float height) {
  Centered = centered;
  KeepAspect = keepAspect;
  Width = width;
  Height = height;
}

void GL_2DSystem::UpdateAspect() {
  // A viewport of 1920 by 1080 with Width 640 gives a height of 360. A viewport width of zero
  // would divide by zero, so Height then keeps its last value.
  if (KeepAspect && GLMain != nullptr && GLMain->ViewWidth != 0) {
    Height = static_cast<float>(GLMain->ViewHeight) * (Width / static_cast<float>(GLMain->ViewWidth));
  }
}

float GL_2DSystem::PixelsPerUnit() const {
  // With a 640 by 480 frame on 1920 by 1080 pixels the axes give 3 and 2.25, and the result is
  // 2.25. GLMain must exist by now.
  return std::min(static_cast<float>(GLMain->ViewWidth) / Width, static_cast<float>(GLMain->ViewHeight) / Height);
}

void GL_2DSystem::Begin2D() {
  // A second call pushes nothing, which keeps pushes and pops paired; the first End2D then closes
  // the frame for both callers.
  if (In2D) return;
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  if (!Centered) {
    // Height is passed as the bottom and 0 as the top, which makes y grow downwards. The centred
    // frame below does the same around its middle.
    glOrtho(0, Width, Height, 0, -Depth, Depth);
  } else {
    glOrtho(-Width / 2, Width / 2, Height / 2, -Height / 2, -Depth, Depth);
  }
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  // The camera replaces the matrix that is current, so this has to follow the switch to the
  // model-view matrix and its push.
  if (Camera2D->Enabled) Camera2D->Apply();
  In2D = true;
}

void GL_2DSystem::End2D() {
  if (!In2D) return;
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  In2D = false;
}

void GL_2DSystem::SetUpMaterial(ZRTexture* texture, int32_t mode, const TColor3& colour, float alpha) {
  GLMaterialEngine* materials = GLMain->MaterialEngine;
  materials->Begin();
  materials->Use2D();
  materials->SetBlend(mode, colour, alpha);
  // Without a texture none is added, which is how DrawQuad gets its plain colour.
  if (texture != nullptr) materials->AddTexture(texture);
  materials->Apply();
}

// Other modes are drawn even at alpha 0, and so is everything while SkipInvisible is off.
bool GL_2DSystem::Invisible(int32_t mode, float alpha) {
  // Additive and alpha blending leave the frame as it is at alpha 0.
  return GLMain->Shortcuts.SkipInvisible && (mode == 1 || mode == 2) && alpha <= 0;
}

void GL_2DSystem::DrawQuad(int32_t mode, const TColor3& colour, float left, float top, float right, float bottom,
                           float alpha) {
  if (Invisible(mode, alpha)) return;
  SetUpMaterial(nullptr, mode, colour, alpha);
  glBegin(GL_QUADS);
  glVertex2f(left, top);
  glVertex2f(right, top);
  glVertex2f(right, bottom);
  glVertex2f(left, bottom);
  glEnd();
}

void GL_2DSystem::DrawRect(const TColor3& colour, float left, float top, float right, float bottom, float alpha) {
  DrawQuad(2, colour, left, top, right, bottom, alpha);
}

// The material is applied only when this returns true; after false the caller must skip its own
// quads, or they would use whatever was applied before.
bool GL_2DSystem::BeginTextured(ZRTexture* texture, int32_t mode, const TColor3& colour, float alpha) {
  if (Invisible(mode, alpha)) return false;
  SetUpMaterial(texture, mode, colour, alpha);
  return true;
}

void GL_2DSystem::DrawTexturedQuad(ZRTexture* texture, int32_t mode, float left, float top, float right,
                                   float bottom, const TColor3& colour, float alpha) {
  if (!BeginTextured(texture, mode, colour, alpha)) return;
  DrawTexturedRect(left, top, right, bottom);
}

void GL_2DSystem::DrawTexturedRect(float left, float top, float right, float bottom) {
  glBegin(GL_QUADS);
  glTexCoord2f(0, 1);
  glVertex2f(left, top);
  glTexCoord2f(1, 1);
  glVertex2f(right, top);
  glTexCoord2f(1, 0);
  glVertex2f(right, bottom);
  glTexCoord2f(0, 0);
  glVertex2f(left, bottom);
  glEnd();
}

void GL_2DSystem::DrawCell(float col, float row, float cellWidth, float cellHeight, float x, float y, float halfSize) {
  // Rows count from the top of the texture, columns from the left.
  const float s0 = col * cellWidth;
  // The top edge of the cell, since t runs upwards while rows run down. Column 1, row 4 with cells
  // of 0.0625 covers s from 0.0625 to 0.125 and t from 0.75 down to 0.6875.
  const float t0 = 1 - row * cellHeight;
  glBegin(GL_QUADS);
  glTexCoord2f(s0, t0);
  glVertex2f(x - halfSize, y - halfSize);
  glTexCoord2f(s0 + cellWidth, t0);
  glVertex2f(x + halfSize, y - halfSize);
  glTexCoord2f(s0 + cellWidth, t0 - cellHeight);
  glVertex2f(x + halfSize, y + halfSize);
  glTexCoord2f(s0, t0 - cellHeight);
  glVertex2f(x - halfSize, y + halfSize);
  glEnd();
}

void GL_2DSystem::DrawSprite(ZRTexture* texture, int32_t mode, const TColor3& colour, float alpha, float col,
                             float row, float cellWidth, float cellHeight, float x, float y, float halfSize) {
  if (Invisible(mode, alpha)) return;
  SetUpMaterial(texture, mode, colour, alpha);
  DrawCell(col, row, cellWidth, cellHeight, x, y, halfSize);
}

void GL_2DSystem::DrawText(std::string_view fontName, int32_t align, float x, float y, const TColor3& colour,
                           float alpha, float size, std::string_view text) {
  ZRFont* font = Font->FindFont(fontName);
  if (font != nullptr) Font->DrawText(font, align, x, y, colour, alpha, size, text);
}

void GL_2DSystem::RenderOverlay() {
  Begin2D();
  if (Console->Enabled) Console->Render();
  // The screen comes after the console and so is drawn over it.
  Screen->Render();
  End2D();
}

void GL_2DSystem::SetupFader(Fader& fader, int32_t state, float max, float min, float rate) {
  fader.Min = min;
  fader.Value = state == 1 ? max : min;
  fader.State = state;
  fader.Max = max;
  fader.Rate = rate;
}

// Moves the value one frame further, stops it exactly at its limit and puts the fader to rest. At
// rate 2 the way from 0 to 1 takes half a second. FadeIn and FadeOut change only the state, so a
// fade reversed midway goes on from its present value. Calling this twice in a frame would double
// the speed.
float GL_2DSystem::UpdateFader(Fader& fader) {
  const ZOKTimer* timer = Engine->Timer;
  if (fader.State == 1) {
    timer->AddTimeScaled(fader.Value, fader.Rate);
    if (fader.Value >= fader.Max) {
      fader.Value = fader.Max;
      fader.State = 0;
    }
  } else if (fader.State == 2) {
    timer->SubTimeScaled(fader.Value, fader.Rate);
    if (fader.Value <= fader.Min) {
      fader.Value = fader.Min;
      fader.State = 0;
    }
  }
  return fader.Value;
}
