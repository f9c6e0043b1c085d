#include "app_glscene_glow.h"

#include "app_glscene_main.h"
#include "gl_2D.h"
#include "gl_2D_font.h"
#include "gl_main.h"
#include "gl_textureengine.h"
#include "resource_texture.h"

#include <epoxy/gl.h>

#include <algorithm>

ZAGLSGlow::ZAGLSGlow(ZAGLScene* scene) : ZOKObject(scene, "GL Glow") {}

ZAGLSGlow::~ZAGLSGlow() { delete Halo; }

void ZAGLSGlow::Init() {
  Halo = new ZRTexture("textures\\fonts\\emulator_halo", this);
  FSampling = SamplingAsLoaded;
  if (Halo->GLId == 0) return;
  glBindTexture(GL_TEXTURE_2D, Halo->GLId);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &FLoadedMinFilter);
  if (GLMain->TextureEngine->HasAnisotropy) {
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &FLoadedAnisotropy);
  }
  GLMain->TextureEngine->ResetBindCache();
}

ZAGLSGlow::TSampling ZAGLSGlow::SamplingFor(float size) const {
  if (!GLMain->SoftwareRenderer || !GLMain->Shortcuts.PlainHaloSampling || Halo->Width <= 0) return SamplingAsLoaded;
  // Pixels across a halo cell against the cell's texels (16 cells a row);
  // a hair of margin, as the renderer's detail level is an estimate.
  const GL_2DSystem* system = GLMain->System2D;
  const float pixelsPerUnit = std::min(static_cast<float>(GLMain->ViewWidth) / system->Width,
                                       static_cast<float>(GLMain->ViewHeight) / system->Height);
  const float pixels = 2 * GLFont::GlyphHalfSize * size * HaloScale * pixelsPerUnit;
  const float texels = static_cast<float>(Halo->Width) / 16;
  return pixels >= texels * 1.01f ? SamplingMagnified : SamplingSquare;
}

void ZAGLSGlow::SetSampling(TSampling sampling) {
  if (sampling == FSampling || Halo->GLId == 0) return;
  FSampling = sampling;
  glBindTexture(GL_TEXTURE_2D, Halo->GLId);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, sampling == SamplingMagnified ? GL_LINEAR : FLoadedMinFilter);
  if (GLMain->TextureEngine->HasAnisotropy) {
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                    sampling == SamplingAsLoaded ? FLoadedAnisotropy : 1.0f);
  }
  GLMain->TextureEngine->ResetBindCache();
}

void ZAGLSGlow::DrawHalo(ZRFont* font, int32_t align, std::string_view text, float x, float y, float size,
                         float level) {
  SetSampling(SamplingFor(size));
  GLMain->System2D->Font->DrawHalo(font, Halo, HaloScale, align, x, y, {level, level, level}, 1.0f, size, text);
}
