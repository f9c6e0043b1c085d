/*
 * Runs three countdown timers and draws a full-screen accent for each one still above zero. The
 * Start methods only set a timer, and a sound where there is one; Render draws from the remaining
 * time and then lowers it, so the timers advance only while Render is called. The score picture is
 * drawn directly while it shrinks and through a cached layer once its size is fixed. Init must
 * have loaded the pictures before a score flash is drawn.
 */
#include "app_glscene_flash.h"

#include "app_glscene_main.h"
#include "gl_2D.h"
#include "gl_layercache.h"
#include "gl_main.h"
#include "resource_texture.h"
#include "sound_main.h"
#include "zok_main.h"
#include "zok_timer.h"

#include <algorithm>

namespace {
constexpr TColor3 White{1, 1, 1};
}

ZAGLSFlash::ZAGLSFlash(ZAGLScene* scene) : ZOKObject(scene, "GL Flash") {
  FScoreLayer = new GLLayerCache(this, "GL Score Picture", GLLayerCache::KindOver);
  ScoreTime = 0.0f;
  NewBallTime = 0.0f;
  FadeTime = 0.0f;
}

ZAGLSFlash::~ZAGLSFlash() {
  delete ScoreTexture;
  delete OwnGoalTexture;
}

void ZAGLSFlash::Init() {
  ScoreTexture = new ZRTexture("textures\\menu\\score", this);
  OwnGoalTexture = new ZRTexture("textures\\menu\\owngoal", this);
  FScoreSampling.Keep(ScoreTexture->GLId);
  FOwnGoalSampling.Keep(OwnGoalTexture->GLId);
}

void ZAGLSFlash::StartScore(uint32_t kind) {
  ScoreTime = 1.5f;
  ScoreKind = kind;
  if (SoundMain != nullptr) SoundMain->PlayByName("sounds\\score");
}

void ZAGLSFlash::StartNewBall() {
  NewBallTime = 1.0f;
  if (SoundMain != nullptr) SoundMain->PlayByName("sounds\\newball");
}

void ZAGLSFlash::StartFade() { FadeTime = 1.0f; }

void ZAGLSFlash::Render() {
  GL_2DSystem* system = GLMain->System2D;
  const ZOKTimer* timer = Engine->Timer;
  if (ScoreTime > 0) {
    RenderScore();
  } else {
    FScoreLayer->Release();
  }
  if (NewBallTime > 0) {
    // The alpha follows the time left, so the flash starts at half strength (1.0 * 0.5) and falls
    // to nothing.
    system->DrawQuad(1, White, 0, 0, 640, 480, NewBallTime * 0.5f);
    timer->SubTimeScaled(NewBallTime, 3.0f);
  }
  if (FadeTime > 0) {
    system->DrawQuad(6, White, 0, 0, 640, 480, 1.0f - FadeTime);
    timer->SubTimeScaled(FadeTime, 4.0f);
  }
}

void ZAGLSFlash::RenderScore() {
  GL_2DSystem* system = GLMain->System2D;
  // Full strength down to 1.35, gone at 1.3: a negative alpha draws nothing.
  system->DrawQuad(1, White, 0, 0, 640, 480, (ScoreTime - 1.3f) * 20.0f);
  ZRTexture* picture = nullptr;
  GLPictureSampling* sampling = nullptr;
  if (ScoreKind == KindGoal) {
    picture = ScoreTexture;
    sampling = &FScoreSampling;
  } else if (ScoreKind == KindOwnGoal) {
    picture = OwnGoalTexture;
    sampling = &FOwnGoalSampling;
  } else {
    return;
  }
  // Shrinks from half side 350 to 260 in the first 0.3 seconds, then fades.
  const float growth = std::max((ScoreTime - 1.2f) * 300.0f, 0.0f);
  // At the start, 1.5 gives a growth of 90 and a half side of 350; from 1.2 down it stays 260.
  const float half = 260.0f + growth;
  auto draw = [this, picture, sampling, half](float alpha) { DrawScorePicture(picture, *sampling, half, alpha); };
  if (growth > 0 || !GLMain->Shortcuts.CachedLayers) {
    draw(ScoreTime);
  } else {
    // A restarted flash can change the kind while the layer still holds the other picture.
    if (picture != FScoreLayerPicture) FScoreLayer->Invalidate();
    FScoreLayerPicture = picture;
    // The layer is filled at full strength and faded by ScoreTime when shown; fading inside the
    // callback as well would store one moment's alpha in the cached picture.
    FScoreLayer->DrawCached(320 - half, 240 - half, 320 + half, 240 + half, White, ScoreTime, [&draw] { draw(1.0f); });
  }
  Engine->Timer->SubTimeScaled(ScoreTime, 2.0f);
}

void ZAGLSFlash::DrawScorePicture(ZRTexture* picture, GLPictureSampling& sampling, float half, float alpha) {
  GL_2DSystem* system = GLMain->System2D;
  // From 640 x 480 up the picture is drawn larger than it is: its first
  // level's texels, taken without working out a detail level per pixel.
  const bool magnified = GLMain->SoftwareRenderer && GLMain->Shortcuts.MagnifiedScoreSampling &&
                         GLPictureSampling::Magnifies(2 * half * system->PixelsPerUnit(),
                                                      static_cast<float>(std::max(picture->Width, picture->Height)));
  sampling.Set(magnified ? GLPictureSampling::Magnified : GLPictureSampling::AsLoaded);
  system->DrawSprite(picture, 2, White, alpha, 0, 0, 1, 1, 320, 240, half);
}
