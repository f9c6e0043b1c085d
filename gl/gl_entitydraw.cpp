/*
 * Draws board objects in immediate mode and particles from vertex arrays. A square takes
 * ApplyMaterial, PushTransform, UnitQuad and PopTransform in that order; a strip takes BeginStrip,
 * one StripEdges per edge pair, then EndStrip. The calls share nothing but GL state, so pushes and
 * pops, begins and ends must pair up.
 */
#include "gl_entitydraw.h"

#include "gl_main.h"
#include "gl_materialengine.h"
#include "gl_vertexbufferengine.h"

#include <epoxy/gl.h>

bool GLEntityDraw::CanDraw() { return GLMain != nullptr && GLMain->LastContext >= 0; }

void GLEntityDraw::ApplyMaterial(ZRTexture* texture, int32_t blendMode, float alpha, ZRShader* vertexProgram) {
  GLMaterialEngine* materials = GLMain->MaterialEngine;
  materials->Begin();
  materials->Use2D();
  materials->AddTexture(texture);
  materials->SetBlend(blendMode, {1.0f, 1.0f, 1.0f}, alpha);
  if (vertexProgram != nullptr) {
    materials->SetShaders(vertexProgram, nullptr);
  }
  materials->Apply();
}

void GLEntityDraw::PushTransform(float x, float y, float angle, float scaleX, float scaleY) {
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  // A vertex is scaled first, then turned, then moved: corner (1, 1) with scale (20, 40), angle 90
  // and position (100, 50) goes through (20, 40) and (-40, 20) to (60, 70).
  glTranslatef(x, y, 0.0f);
  glRotatef(angle, 0.0f, 0.0f, 1.0f);
  glScalef(scaleX, scaleY, 1.0f);
}

void GLEntityDraw::PopTransform() {
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

void GLEntityDraw::UnitQuad() {
  glBegin(GL_QUADS);
  glTexCoord2f(0.0f, 0.0f);
  glVertex2f(-1.0f, -1.0f);
  glTexCoord2f(1.0f, 0.0f);
  glVertex2f(1.0f, -1.0f);
  glTexCoord2f(1.0f, 1.0f);
  glVertex2f(1.0f, 1.0f);
  glTexCoord2f(0.0f, 1.0f);
  glVertex2f(-1.0f, 1.0f);
  glEnd();
}

void GLEntityDraw::BeginStrip() { glBegin(GL_QUAD_STRIP); }

// The first pair draws nothing by itself; each further pair closes one quad with the pair before
// it, so n pairs make n - 1 quads.
void GLEntityDraw::StripEdges(const TVector2& a, const TVector2& b, float alpha) {
  glColor4f(0.3f, 0.3f, 0.3f, alpha);
  glTexCoord2f(0.0f, 1.0f);
  glVertex2f(a.x, a.y);
  glTexCoord2f(0.0f, 0.0f);
  glVertex2f(b.x, b.y);
}

void GLEntityDraw::EndStrip() { glEnd(); }

void GLEntityDraw::VertexArrays(int32_t count, const float* positions, const float* colors, const float* unit0,
                                const float* unit1, const float* unit2) {
  if (count <= 0) {
    return;
  }
  GLVertexBufferEngine* buffers = GLMain->VertexBufferEngine;
  glEnableClientState(GL_VERTEX_ARRAY);
  // Stride 0 means tightly packed. With no vertex buffer bound these are plain memory addresses,
  // read at glDrawArrays, so the arrays must live until then.
  glVertexPointer(3, GL_FLOAT, 0, positions);
  glEnableClientState(GL_COLOR_ARRAY);
  glColorPointer(4, GL_FLOAT, 0, colors);
  const float* units[3] = {unit0, unit1, unit2};
  const GLint sizes[3] = {2, 2, 3};
  for (int32_t unit = 0; unit < 3; ++unit) {
    buffers->ClientActiveTexture(unit);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(sizes[unit], GL_FLOAT, 0, units[unit]);
  }
  // Four vertices make a quad, and an incomplete last one is dropped: a count of 10 draws two.
  glDrawArrays(GL_QUADS, 0, count);
  // Counting down leaves unit 0 as the active client unit for later texture coordinate calls.
  for (int32_t unit = 2; unit >= 0; --unit) {
    buffers->ClientActiveTexture(unit);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
}
