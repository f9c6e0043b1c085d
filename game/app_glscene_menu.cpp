/*
 * Draws the page that the game's MenuPage selects, for as long as the scene is in the menu state.
 * The texts go through the scene's GlowText, and the marker follows MenuSelection, which is only
 * read here. The logo has a cached layer of its own, which the scene invalidates when the viewport
 * changes and releases once another state is shown.
 */
#include "app_glscene_menu.h"

#include "app_game_links.h"
#include "app_game_main.h"
#include "app_glscene_main.h"
#include "app_ini.h"
#include "gl_2D.h"
#include "gl_layercache.h"
#include "gl_main.h"
#include "math_random.h"
#include "resource_texture.h"
#include "zok_convert.h"
#include "zok_main.h"
#include "zok_math.h"

#include <algorithm>

ZAGLSMenu::ZAGLSMenu(ZAGLScene* scene) : ZOKObject(scene, "GL Menu"), FScene(scene) {
  FLogoLayer = new GLLayerCache(this, "GL Menu Logo", GLLayerCache::KindOver);
}

void ZAGLSMenu::ViewportChanged() { FLogoLayer->Invalidate(); }

void ZAGLSMenu::ReleaseLayers() { FLogoLayer->Release(); }

ZAGLSMenu::~ZAGLSMenu() { delete Logo; }

void ZAGLSMenu::Init() { Logo = new ZRTexture("textures\\menu\\logo", this); }

void ZAGLSMenu::Render() {
  switch (ZAGLinks::Game()->MenuPage) {
    case ZAGame::PageNetwork:
      DrawLogo();
      DrawNetworkItems();
      break;
    case ZAGame::PageAddress:
      DrawAddressEntry();
      break;
    case ZAGame::PageReplays:
      DrawReplayItems();
      break;
    default:
      DrawLogo();
      DrawItems();
      break;
  }
}

void ZAGLSMenu::DrawLogo() {
  // A new alpha every frame makes the neon logo flicker.
  const float alpha = Engine->Math->Random->RandomFloat(0.7f, 1.0f);
  constexpr float x = 320;
  constexpr float y = 240;
  constexpr float half = 200;
  // Serves both the direct and the cached path. The cached rectangle, 120 to 520 across and 40 to
  // 440 down, must enclose what this draws, so both use the same centre and half side.
  auto draw = [this](float a) { GLMain->System2D->DrawSprite(Logo, 2, {1, 1, 1}, a, 0, 0, 1, 1, x, y, half); };
  if (GLMain->Shortcuts.CachedLayers) {
    // Kept at full strength and drawn at the frame's alpha.
    FLogoLayer->DrawCached(x - half, y - half, x + half, y + half, {1, 1, 1}, alpha, [&draw] { draw(1.0f); });
  } else {
    draw(alpha);
  }
}

void ZAGLSMenu::DrawEntries(const char* const* texts, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    FScene->GlowText(0, texts[i], 240, 320.0f + 25.0f * static_cast<float>(i), 1.5f);
  }
  // Uses the same formula as the entries, so selection 2 puts the marker at 370, beside the third
  // text. The selection is not checked against count; the controller has to keep it in range.
  FScene->GlowText(0, ">", 220, 320.0f + 25.0f * static_cast<float>(ZAGLinks::Game()->MenuSelection), 1.5f);
}

void ZAGLSMenu::DrawItems() {
  // "Quit" must stay last, because it is hidden by passing a smaller count. The order also has to
  // match the controller's numbering of the selection.
  static constexpr const char* Entries[] = {"Start Game", "Network Game", "High Score", "Help!", "Replays", "Quit"};
  // "Quit" shows only while the game may be quit.
  DrawEntries(Entries, ZAGLinks::Ini()->CanQuit ? 6 : 5);
}

void ZAGLSMenu::DrawNetworkItems() {
  const int32_t port = ZAGLinks::Ini()->NetworkPort;
  if (port != FShownPort) {
    FShownPort = port;
    FHostText = "Host a Game (port " + ZOKConvert::IntToStr(port) + ")";
  }
  // The first pointer leads into FHostText, which must not change before DrawEntries returns.
  const char* const entries[] = {FHostText.c_str(), "Join a Game", "Back"};
  FScene->GlowText(2, "Network Game", 320, 290, 2.0f);
  DrawEntries(entries, 3);
}

void ZAGLSMenu::DrawReplayItems() {
  const ZAGame* game = ZAGLinks::Game();
  FScene->GlowText(2, "Replays", 320, 60, 2.0f);
  constexpr float top = 120;
  constexpr float line = 28;
  const auto count = static_cast<int32_t>(game->ReplayTexts.size());
  if (count == 0) FScene->GlowText(2, "No match has been recorded yet", 320, top, 1.2f);
  for (int32_t i = 0; i < count; ++i) {
    FScene->GlowText(0, game->ReplayTexts[static_cast<size_t>(i)], 90, top + line * static_cast<float>(i), 1.2f);
  }
  // "Back" takes the line after the last replay, or after the notice when there is none. Three
  // replays put it at 120 + 3 * 28 = 204, where selection 3 also puts the marker. With an empty
  // list both stand at 148, and the marker ignores the selection, since the notice above cannot be
  // chosen.
  const float back = top + line * static_cast<float>(std::max(count, 1));
  FScene->GlowText(0, "Back", 90, back, 1.2f);
  FScene->GlowText(0, ">", 70, top + line * static_cast<float>(count == 0 ? 1 : game->MenuSelection), 1.2f);
}

void ZAGLSMenu::DrawAddressEntry() {
  FScene->EntryPage("Join a Game", "Address of the host:", ZAGLinks::Game()->EntryAddress);
  FScene->GlowText(2, "a name or an IP address, :port if not the usual", 320, 330, 1.2f);
  FScene->GlowText(2, "Enter joins, Escape goes back", 320, 360, 1.2f);
}
