/*
 * Draws one of two help pages, picked each frame from the game controller's state. The texts go
 * through the scene's GlowText, so they share its halo and its cached text layer, while the icons
 * are drawn directly as textured quads. The icon textures come from Init and not from the
 * constructor, so Init must run before the hints are drawn; the scene's InitRest sees to that.
 */
#include "app_glscene_helpscreen.h"

#include "app_game_links.h"
#include "app_game_main.h"
#include "app_glscene_main.h"
#include "gl_2D.h"
#include "gl_main.h"
#include "resource_texture.h"

#include <charconv>

namespace {
constexpr float TextSize = 1.5f;
}

ZAGLSHelpScreen::ZAGLSHelpScreen(ZAGLScene* scene) : ZOKObject(scene, "GL Help Screen"), FScene(scene) {}

ZAGLSHelpScreen::~ZAGLSHelpScreen() {
  delete HourglassIcon;
  delete MosaicIcon;
  delete BombIcon;
  delete CrystalIcon;
  delete ConcaveIcon;
  delete FlowerIcon;
}

// Overwrites the pointers without deleting what they held, so it must run once per object; the
// scene guards its call with FRestLoaded.
void ZAGLSHelpScreen::Init() {
  HourglassIcon = new ZRTexture("textures\\menu\\hourglass", this);
  MosaicIcon = new ZRTexture("textures\\menu\\mosaic", this);
  BombIcon = new ZRTexture("textures\\menu\\bomb", this);
  CrystalIcon = new ZRTexture("textures\\menu\\crystal", this);
  ConcaveIcon = new ZRTexture("textures\\menu\\concave", this);
  FlowerIcon = new ZRTexture("textures\\menu\\flower", this);
}

void ZAGLSHelpScreen::Render() {
  const int32_t state = ZAGLinks::Game()->State;
  if (state == ZAGame::StateHelp) RenderLayout();
  if (state == ZAGame::StateHint) RenderHints();
}

void ZAGLSHelpScreen::RenderLayout() {
  FScene->GlowText(0, "Button Layout:", 100, 50, TextSize);
  DrawPlayerKeys(1, "W", 100, "S");
  DrawPlayerKeys(2, "Up", 220, "Down");
  FScene->GlowText(0, "Accept:", 140, 370, TextSize);
  FScene->GlowText(1, "Return", 480, 370, TextSize);
  FScene->GlowText(0, "Cancel:", 140, 400, TextSize);
  FScene->GlowText(1, "Escape", 480, 400, TextSize);
}

void ZAGLSHelpScreen::DrawPlayerKeys(int32_t player, std::string_view upKey, float y, std::string_view downKey) {
  // "Player " + number + ":" without building a string every frame.
  char title[24] = "Player ";
  // The digits go right after the seven characters of "Player ", and the limit keeps one byte free
  // for the colon. For player 1 the end is at index 8, the colon lands there and the view is 9
  // characters long; no terminator is needed.
  char* end = std::to_chars(title + 7, title + sizeof(title) - 1, player).ptr;
  *end++ = ':';
  FScene->GlowText(0, std::string_view(title, static_cast<size_t>(end - title)), 140, y, TextSize);
  FScene->GlowText(0, "Up:", 180, y + 30, TextSize);
  FScene->GlowText(1, upKey, 480, y + 30, TextSize);
  FScene->GlowText(0, "Down:", 180, y + 60, TextSize);
  FScene->GlowText(1, downKey, 480, y + 60, TextSize);
}

void ZAGLSHelpScreen::DrawIcon(ZRTexture* texture, float x, float y) {
  GLMain->System2D->DrawTexturedQuad(texture, 2, x, y, x + 40, y + 40, {1, 1, 1}, 1.0f);
}

// Rows are 50 apart and each text stands 15 below the top of its icon (145 and 160, 195 and 210),
// so moving a row means changing both calls.
void ZAGLSHelpScreen::RenderHints() {
  DrawIcon(HourglassIcon, 100, 145);
  DrawIcon(MosaicIcon, 100, 195);
  DrawIcon(BombIcon, 100, 245);
  DrawIcon(CrystalIcon, 100, 295);
  DrawIcon(ConcaveIcon, 100, 345);
  DrawIcon(FlowerIcon, 100, 395);
  FScene->GlowText(0, "Hints for Power-Ups:", 70, 20, TextSize);
  FScene->GlowText(0, "Power-Ups are only active", 100, 70, TextSize);
  FScene->GlowText(0, "for a short time period!", 100, 100, TextSize);
  FScene->GlowText(0, "Slow down time", 150, 160, TextSize);
  FScene->GlowText(0, "Activate mosaic mode", 150, 210, TextSize);
  FScene->GlowText(0, "Destroy all crystals", 150, 260, TextSize);
  FScene->GlowText(0, "Grow Crystals from Walls", 150, 310, TextSize);
  FScene->GlowText(0, "Makes the paddles concave", 150, 360, TextSize);
  FScene->GlowText(0, "Flower Power!!!", 150, 410, TextSize);
}
