#include "app_glscene_menu.h"

#include "app_game_main.h"
#include "app_glscene_main.h"
#include "app_ini.h"
#include "app_main.h"
#include "gl_2D.h"
#include "gl_layercache.h"
#include "gl_main.h"
#include "math_random.h"
#include "resource_texture.h"
#include "zok_main.h"
#include "zok_math.h"

ZAGLSMenu::ZAGLSMenu(ZAGLScene* scene) : ZOKObject(scene, "GL Menu"), FScene(scene) {
  FLogoLayer = new GLLayerCache(this, "GL Menu Logo", GLLayerCache::KindOver);
}

void ZAGLSMenu::ViewportChanged() { FLogoLayer->Invalidate(); }

void ZAGLSMenu::ReleaseLayers() { FLogoLayer->Release(); }

ZAGLSMenu::~ZAGLSMenu() { delete Logo; }

void ZAGLSMenu::Init() { Logo = new ZRTexture("textures\\menu\\logo", this); }

void ZAGLSMenu::Render() {
  DrawLogo();
  DrawItems();
}

void ZAGLSMenu::DrawLogo() {
  // A new alpha every frame makes the neon logo flicker.
  const float alpha = Engine->Math->Random->RandomFloat(0.7f, 1.0f);
  constexpr float x = 320;
  constexpr float y = 240;
  constexpr float half = 200;
  auto draw = [this](float a) { GLMain->System2D->DrawSprite(Logo, 2, {1, 1, 1}, a, 0, 0, 1, 1, x, y, half); };
  if (GLMain->Shortcuts.CachedLayers) {
    // Kept at full strength and drawn at the frame's alpha.
    FLogoLayer->DrawCached(x - half, y - half, x + half, y + half, {1, 1, 1}, alpha, [&draw] { draw(1.0f); });
  } else {
    draw(alpha);
  }
}

void ZAGLSMenu::DrawItems() {
  FScene->GlowText(0, "Start Game", 240, 320, 1.5f);
  FScene->GlowText(0, "High Score", 240, 345, 1.5f);
  FScene->GlowText(0, "Help!", 240, 370, 1.5f);
  if (App->Ini->CanQuit) FScene->GlowText(0, "Quit", 240, 395, 1.5f);
  FScene->GlowText(0, ">", 220, 320.0f + 25.0f * static_cast<float>(App->Game->MenuSelection), 1.5f);
}
