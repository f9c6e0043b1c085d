/*
 * Builds each frame of the game from parts that are created in the constructor and loaded in two
 * stages. Render draws the page or match of the current state, then the cached page texts, the
 * status lines and the flashes, and adds blur and glow after the tint has ended. The pages call
 * back into GlowText, which hands the halo to Glow and the text to PageTexts. The score line works
 * from its own copies of names and scores, so that its layer is recorded again only when one of
 * them changes. Other code reaches the scene, its stencil and the particle program through
 * ZAGLinks, and the destructor withdraws them.
 */
#include "app_glscene_main.h"

#include "app_game_links.h"
#include "app_game_main.h"
#include "app_game_player.h"
#include "app_glscene_blur.h"
#include "app_glscene_board.h"
#include "app_glscene_flash.h"
#include "app_glscene_glow.h"
#include "app_glscene_helpscreen.h"
#include "app_glscene_highscore.h"
#include "app_glscene_menu.h"
#include "app_glscene_postprocess.h"
#include "app_glscene_textlayer.h"
#include "app_ini.h"
#include "gl_2D.h"
#include "gl_2D_font.h"
#include "gl_2D_screen.h"
#include "gl_gammacorrection.h"
#include "gl_layercache.h"
#include "gl_main.h"
#include "gl_rendertotexture.h"
#include "gl_scene_main.h"
#include "gl_stencilbuffer.h"
#include "gl_textureengine.h"
#include "gl_vsync.h"
#include "math_random.h"
#include "resource_font.h"
#include "resource_shader.h"
#include "resource_texture.h"
#include "zok_main.h"
#include "zok_math.h"
#include "zok_timer.h"

#include <epoxy/gl.h>

#include <cmath>

namespace {
constexpr const char* FontName = "Default";
constexpr TColor3 White{1, 1, 1};
constexpr TColor3 Grey{0.6f, 0.6f, 0.6f};
}  // namespace

ZAGLScene::ZAGLScene(ZOKObject* owner, const std::string& name) : GLScene(owner, name) {
  RenderToTexture = new GLRenderToTexture(this);
  Stencil = new GLStencilBuffer(this);
  VSync = new GLVSync(this);
  Gamma = new GLGammaCorrection(this);
  Blur = new ZAGLSBlur(this);
  Glow = new ZAGLSGlow(this);
  Board = new ZAGLSBoard(this);
  Flash = new ZAGLSFlash(this);
  Menu = new ZAGLSMenu(this);
  HelpScreen = new ZAGLSHelpScreen(this);
  HighScoreScreen = new ZAGLSHighScore(this);
  PostProcess = new ZAGLSPostProcess(this);
  PageTexts = new ZAGLSTextLayer(this, "GL Page Texts", GLLayerCache::KindAdd);
  FScoreLineLayer = new GLLayerCache(this, "GL Score Line", GLLayerCache::KindComposed, GLLayerCache::ShownAsRecorded);
  // The rules and network play reach the one game scene through the game's links.
  ZAGLinks::LendScene(this);
}

ZAGLScene::~ZAGLScene() {
  // Withdrawn only while this scene is the one lent, so that another scene which has lent itself
  // since keeps its place.
  if (ZAGLinks::Scene() == this) ZAGLinks::LendScene(nullptr);
  // The scene engine must not draw a scene that is gone.
  if (GLMain != nullptr && GLMain->SceneEngine != nullptr && GLMain->SceneEngine->ActiveScene == this) {
    GLMain->SceneEngine->SetActiveScene(nullptr);
  }
  // Entities and particles must not reach what is freed here.
  ZAGLinks::LoanTable() = TASceneLoans{};
  delete ParticleShader;
  ParticleShader = nullptr;
  delete ScreenTexture;
  ScreenTexture = nullptr;
  // The owned parts follow, last created first.
}

void ZAGLScene::Init() {
  InitFirstScreen();
  InitRest();
}

void ZAGLScene::InitFirstScreen() {
  GLScene::Init();
  // Registered under the name that the text calls here ask for; until it is loaded, GlowText finds
  // no font and draws nothing.
  GLMain->System2D->Font->LoadFont("textures\\fonts\\emulator", FontName);
  RenderToTexture->CreateTarget(ScreenTexture);
  Stencil->Init();
  VSync->Setup(ZAGLinks::Ini()->VSync);
  Gamma->Setup(ZAGLinks::Ini()->Gamma);
  Blur->Init();
  Glow->Init();
  Menu->Init();
}

void ZAGLScene::InitRest() {
  if (FRestLoaded) return;
  // Set before the loading starts, so that a nested call made by one of the parts returns at once
  // instead of loading everything twice.
  FRestLoaded = true;
  Board->Init();
  Flash->Init();
  HelpScreen->Init();
  HighScoreScreen->Init();
  PostProcess->Init();
  ParticleShader = new ZRShader("shaders\\particle", this);
  // The borrowers get plain pointers and own nothing; the destructor empties this table before it
  // deletes the program.
  TASceneLoans& lent = ZAGLinks::LoanTable();
  lent.ParticleShader = ParticleShader;
  lent.Stencil = Stencil;
}

// Cached layers hold pixels drawn for the old size, so they are marked for recording again.
// Nothing here waits for InitRest, so the board's ViewportChanged can come before its Init and has
// to cope with that.
void ZAGLScene::ViewportChanged() {
  RenderToTexture->CreateTarget(ScreenTexture);
  Blur->Resize();
  Board->ViewportChanged();
  FScoreLineLayer->Invalidate();
  Menu->ViewportChanged();
  PageTexts->Invalidate();
}

void ZAGLScene::Render() {
  GL_2DSystem* system = GLMain->System2D;
  const ZAGame* game = ZAGLinks::Game();
  if (game->State != ZAGame::StateMenu) InitRest();
  const ZAIni* ini = ZAGLinks::Ini();
  const TColor3 tint{ini->ColorR, ini->ColorG, ini->ColorB};
  const bool match = game->State == ZAGame::StatePlay || game->State == ZAGame::StateServe;
  // In a match the clear is left pending, because a combined effect pass that covers the whole
  // window makes it unnecessary.
  if (!match) GLMain->ClearWindowNow();
  system->Begin2D();
  // What reads the frame back before the tint (a match's effects) works
  // channel by channel, so an emptied channel stays empty through it.
  system->Screen->BeginTint(tint, 1.0f);
  switch (game->State) {
    case ZAGame::StatePlay:
    case ZAGame::StateServe:
      Board->Render();
      RenderScoreLine();
      if (game->Paused) RenderPause();
      break;
    case ZAGame::StateMenu:
      Menu->Render();
      break;
    case ZAGame::StateHighScore:
      HighScoreScreen->RenderTable();
      break;
    case ZAGame::StateNameEntry:
      HighScoreScreen->RenderEntry();
      break;
    case ZAGame::StateHelp:
    case ZAGame::StateHint:
      HelpScreen->Render();
      break;
    default:
      break;
  }
  // With cached layers the pages above have only added their texts to this layer, so it is drawn
  // after them, and before ReleaseHiddenLayers may give its texture back.
  PageTexts->Render();
  ReleaseHiddenLayers(game->State);
  RenderStatusLines();
  // Runs in the menu too, possibly before InitRest has called the flashes' Init.
  Flash->Render();
  // Takes the same tint and strength as BeginTint. Moving blur or glow above this line would put
  // them inside the tint.
  system->Screen->EndTint(tint, 1.0f);
  Blur->Render();
  Glow->Render();
  system->End2D();
}

// Called every frame, so releasing a layer that is already released must do no harm. The two tests
// are independent: the high-score page, for example, releases the menu, the board and the score
// line but keeps the page texts.
void ZAGLScene::ReleaseHiddenLayers(int32_t state) {
  if (state != ZAGame::StateMenu) Menu->ReleaseLayers();
  if (state == ZAGame::StatePlay || state == ZAGame::StateServe) {
    PageTexts->Release();
  } else {
    Board->ReleaseLayers();
    FScoreLineLayer->Release();
  }
}

void ZAGLScene::ScoreText(int32_t score, std::string& text) { text = ZOKConvert::IntToStr(score); }

void ZAGLScene::RenderScoreLine() {
  // Needed with and without cached layers, because DrawScoreLine reads only the copies updated
  // here and not the players themselves.
  if (UpdateScoreLine()) FScoreLineLayer->Invalidate();
  if (!GLMain->Shortcuts.CachedLayers) {
    DrawScoreLine();
    return;
  }
  // The glyph cells of the line's largest texts reach from 19.6 to 40.4.
  FScoreLineLayer->DrawCached(0, 16, 640, 44, White, 1.0f, [this] { DrawScoreLine(); });
}

bool ZAGLScene::UpdateScoreLine() {
  const ZAGame* game = ZAGLinks::Game();
  const ZAIni* ini = ZAGLinks::Ini();
  // The prompt to join shows in the second half of every second.
  float whole = 0;
  // Only the fraction of the time counts: 12.7 gives 0.7 and shows the prompt, 12.3 gives 0.3 and
  // shows the name.
  const bool blink = std::modf(Engine->Timer->GameTime, &whole) >= 0.5f;
  const ZAGPlayer* players[2] = {game->PlayerOne, game->PlayerTwo};
  const std::string* prompts[2] = {&ini->Player1.TextToEnterGame, &ini->Player2.TextToEnterGame};
  bool changed = false;
  for (int32_t side = 0; side < 2; ++side) {
    const ZAGPlayer* player = players[side];
    const int32_t score = player != nullptr ? player->Score : 0;
    // The stored scores start at -1, so a first score of 0 still builds its text. A missing player
    // counts as 0.
    if (score != FScores[side]) {
      FScores[side] = score;
      ScoreText(score, FScoreTexts[side]);
      changed = true;
    }
    const bool present = player != nullptr;
    const bool prompt = present && blink && !player->IsHuman();
    // Null stands for an empty side. Its old text is then kept but not drawn, since DrawScoreLine
    // checks FSidePresent first.
    const std::string* text = !present ? nullptr : prompt ? prompts[side] : &player->Name;
    // The flags catch players coming and going and the blinking, the text comparison catches a
    // changed name. A side that is not human therefore causes two recordings a second, one each
    // time the prompt appears or disappears.
    if (present != FSidePresent[side] || prompt != FSidePrompt[side] ||
        (text != nullptr && *text != FSideTexts[side])) {
      FSidePresent[side] = present;
      FSidePrompt[side] = prompt;
      if (text != nullptr) FSideTexts[side] = *text;
      changed = true;
    }
  }
  return changed;
}

void ZAGLScene::DrawScoreLine() {
  // A name or prompt, right-aligned left of the scores or left-aligned right of them.
  auto side = [this](int32_t s, int32_t align, float x) {
    if (!FSidePresent[s]) return;
    if (FSidePrompt[s]) {
      ScoreLineText(align, x, Grey, 1.2f, FSideTexts[s]);
    } else {
      ScoreLineText(align, x, White, 1.3f, FSideTexts[s]);
    }
  };
  // Alignment 0 starts at x, 1 ends there and 2 centres on it. The line mirrors around 320: the
  // scores end at 315 and start at 325, so longer numbers grow outwards, with 45 units before they
  // reach the names at 270 and 370.
  side(0, 1, 270);
  ScoreLineText(1, 315, White, 1.6f, FScoreTexts[0]);
  ScoreLineText(2, 320, White, 1.6f, ":");
  ScoreLineText(0, 325, White, 1.6f, FScoreTexts[1]);
  side(1, 0, 370);
}

void ZAGLScene::ScoreLineText(int32_t align, float x, const TColor3& colour, float size, std::string_view text) {
  GLMain->System2D->DrawText(FontName, align, x, 30, colour, 1.0f, size, text);
}

void ZAGLScene::RenderStatusLines() {
  GL_2DSystem* system = GLMain->System2D;
  // The network line and the replay line share the place at y 52, so only one of them should be
  // filled at a time.
  if (!NetworkLine.empty()) system->DrawText(FontName, 2, 320, 52, Grey, 1.0f, 1.0f, NetworkLine);
  if (!NetworkNotice.empty()) system->DrawText(FontName, 2, 320, 440, White, 1.0f, 1.1f, NetworkNotice);
  if (!ReplayLine.empty()) system->DrawText(FontName, 2, 320, 52, Grey, 1.0f, 1.0f, ReplayLine);
  if (!ReplayKeys.empty()) system->DrawText(FontName, 2, 320, 462, Grey, 1.0f, 0.8f, ReplayKeys);
}

void ZAGLScene::RenderPause() {
  GLMain->System2D->DrawText(FontName, 2, 320, 240, White, 1.0f, 3.0f, "Game Paused");
}

void ZAGLScene::GlowText(int32_t align, std::string_view text, float x, float y, float size) {
  GL_2DSystem* system = GLMain->System2D;
  // The halo flickers: a new brightness between 0.4 and 1 every frame.
  const float t = Engine->Math->Random->RandomFloat(0.0f, 1.0f);
  // Blends from 0.4 to 1 by t; a t of 0.5 gives 0.7.
  const float grey = (1 - t) * 0.4f + t;
  ZRFont* font = system->Font->FindFont(FontName);
  if (font == nullptr) return;
  Glow->DrawHalo(font, align, text, x, y, size, grey);
  // The text itself does not flicker: it adds the same light every frame.
  if (GLMain->Shortcuts.CachedLayers) {
    // Only the text goes into the layer. The halo changes its brightness with each call and would
    // force a new recording every frame.
    PageTexts->Add(font, ZRFont::StyleAdditive, align, x, y, White, size, text);
  } else {
    font->SetStyle(ZRFont::StyleAdditive);
    system->Font->DrawText(font, align, x, y, White, 1.0f, size, text);
  }
  // Other texts blend by alpha.
  font->SetStyle(ZRFont::StyleAverage);
}

void ZAGLScene::EntryPage(std::string_view title, std::string_view prompt, std::string_view text) {
  GlowText(2, title, 320, 120, 4.0f);
  GlowText(2, prompt, 320, 220, 2.5f);
  GlowText(2, text, 320, 270, 2.5f);
}

void ZAGLScene::GrabScreen() { RenderToTexture->CopyToTexture(ScreenTexture); }

// The copy's texture can be larger than the frame: a 1280 x 720 viewport in a 2048 x 1024 texture
// gives 0.625 and about 0.703. ScreenTexture must exist, so CreateTarget has to come first.
TVector2 ZAGLScene::ScreenTexCoordScale() const {
  const ContextRecord& context = GLMain->Context(GLMain->CurrentContext);
  return {static_cast<float>(context.Mode[2]) / static_cast<float>(ScreenTexture->Width),
          static_cast<float>(context.Mode[3]) / static_cast<float>(ScreenTexture->Height)};
}

void ZAGLScene::DrawScreenQuad() {
  const TVector2 scale = ScreenTexCoordScale();
  GLTextureEngine* textures = GLMain->TextureEngine;
  const float bottom = GLMain->System2D->Height;
  glBegin(GL_QUADS);
  // A vertex takes the texture coordinates set last, so both units are set before each glVertex2f.
  // Texture rows start at the bottom while y in the 2D frame grows downwards, which is why the
  // bottom edge gets coordinate 0.
  textures->MultiTexCoord2(0, 0, 0);
  textures->MultiTexCoord2(1, 0, 0);
  glVertex2f(0, bottom);
  textures->MultiTexCoord2(0, scale.x, 0);
  textures->MultiTexCoord2(1, 1, 0);
  glVertex2f(640, bottom);
  textures->MultiTexCoord2(0, scale.x, scale.y);
  textures->MultiTexCoord2(1, 1, 1);
  glVertex2f(640, 0);
  textures->MultiTexCoord2(0, 0, scale.y);
  textures->MultiTexCoord2(1, 0, 1);
  glVertex2f(0, 0);
  glEnd();
}
