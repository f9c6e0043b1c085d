#pragma once
// The one scene the game draws. It owns every screen-level part of the
// picture (the board, the menu pages, the flashes, motion blur and glow, the
// post-processing, the screen copy, the stencil, vertical sync and gamma) and
// decides each frame from the game controller's state what is drawn. It also
// offers the screen effects a copy of the frame and a full-screen quad.

#include "gl_scene_generic.h"
#include "zok_convert.h"

#include <cstdint>
#include <string>
#include <string_view>

class GLGammaCorrection;
class GLLayerCache;
class GLRenderToTexture;
class GLStencilBuffer;
class GLVSync;
class ZAGLSBlur;
class ZAGLSBoard;
class ZAGLSFlash;
class ZAGLSGlow;
class ZAGLSHelpScreen;
class ZAGLSHighScore;
class ZAGLSMenu;
class ZAGLSPostProcess;
class ZAGLSTextLayer;
class ZRShader;
class ZRTexture;

class ZAGLScene : public GLScene {
public:
  ZAGLScene(ZOKObject* owner, const std::string& name);
  ~ZAGLScene() override;
  const char* ClassName() const override { return "ZAGLScene"; }
  // A match clears the window after drawing its board into the screen copy,
  // or leaves it to the effects that write every pixel; other frames clear
  // it first.
  bool ClearsWindowItself() const override { return true; }

  void Render() override;
  // Everything at once: InitFirstScreen, then InitRest.
  void Init() override;
  // What the menu draws (the font, the screen copy, blur, glow, the logo):
  // enough for the first frame.
  void InitFirstScreen();
  // What only the other screens and the match draw (board, flashes, help
  // and table pages, post-processing, the particle program). The game
  // starts it after the first frame; anything that needs it sooner (a
  // match, a page other than the menu, the rules borrowing a texture)
  // starts it then. Runs once.
  void InitRest();
  // The screen copy and the blur ring follow the viewport's new size.
  void ViewportChanged() override;

  // Text with a soft flickering halo, the look of every menu page.
  void GlowText(int32_t align, std::string_view text, float x, float y, float size);
  // A page where the player types a line: the title, the prompt and the
  // text typed so far, centred (no cursor; an empty text draws nothing).
  void EntryPage(std::string_view title, std::string_view prompt, std::string_view text);
  // Copies the frame buffer as drawn so far into ScreenTexture.
  void GrabScreen();
  // The part of ScreenTexture that holds the frame: viewport size over
  // texture size.
  TVector2 ScreenTexCoordScale() const;
  // One quad over the whole 2D frame showing the frame copy on unit 0 and
  // coordinates 0..1 on unit 1.
  void DrawScreenQuad();

  ZRTexture* ScreenTexture = nullptr;
  ZRShader* ParticleShader = nullptr;
  GLRenderToTexture* RenderToTexture = nullptr;
  GLStencilBuffer* Stencil = nullptr;
  ZAGLSBlur* Blur = nullptr;
  ZAGLSGlow* Glow = nullptr;
  ZAGLSBoard* Board = nullptr;
  ZAGLSFlash* Flash = nullptr;
  GLVSync* VSync = nullptr;
  GLGammaCorrection* Gamma = nullptr;
  ZAGLSMenu* Menu = nullptr;
  ZAGLSHelpScreen* HelpScreen = nullptr;
  ZAGLSHighScore* HighScoreScreen = nullptr;
  ZAGLSPostProcess* PostProcess = nullptr;
  // The texts of the menu pages, without their flickering halos, kept as a
  // cached layer.
  ZAGLSTextLayer* PageTexts = nullptr;

  // A network game's texts: a line under the score line (the host's address
  // while it waits, then the round trip) and a notice near the bottom of the
  // screen (joins, refusals, departures). Empty in a game on one machine.
  std::string NetworkLine;
  std::string NetworkNotice;
  // While a recording is watched: where it stands, and the watcher's keys.
  std::string ReplayLine;
  std::string ReplayKeys;

private:
  void RenderStatusLines();
  // Names, scores and join prompts at the top of a match: from a cached
  // layer, recorded again when one of them changes.
  void RenderScoreLine();
  // Draws the score line's texts.
  void DrawScoreLine();
  // Brings the texts the score line shows up to date; true when one changed.
  bool UpdateScoreLine();
  void RenderPause();
  // Cached layers of the pages not shown in this state give their textures
  // back.
  void ReleaseHiddenLayers(int32_t state);
  void ScoreText(int32_t score, std::string& text);
  // A text of the score line, at its height.
  void ScoreLineText(int32_t align, float x, const TColor3& colour, float size, std::string_view text);

  bool FRestLoaded = false;
  // Score texts are rebuilt only when a score changes.
  int32_t FScores[2] = {-1, -1};
  std::string FScoreTexts[2];
  // Per side: whether a player is there, whether the join prompt shows
  // instead of the name, and the text shown.
  bool FSidePresent[2] = {false, false};
  bool FSidePrompt[2] = {false, false};
  std::string FSideTexts[2];
  // The score line as drawn, kept while a match is shown.
  GLLayerCache* FScoreLineLayer = nullptr;
};
