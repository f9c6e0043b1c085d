#include "app_glscene_glow.h"

#include "app_glscene_main.h"
#include "gl_2D.h"
#include "gl_2D_font.h"
#include "gl_main.h"
#include "resource_texture.h"

ZAGLSGlow::ZAGLSGlow(ZAGLScene* scene) : ZOKObject(scene, "GL Glow") {}

ZAGLSGlow::~ZAGLSGlow() { delete Halo; }

void ZAGLSGlow::Init() { Halo = new ZRTexture("textures\\fonts\\emulator_halo", this); }

void ZAGLSGlow::DrawHalo(ZRFont* font, int32_t align, std::string_view text, float x, float y, float size,
                         float level) {
  GLMain->System2D->Font->DrawHalo(font, Halo, HaloScale, align, x, y, {level, level, level}, 1.0f, size, text);
}
