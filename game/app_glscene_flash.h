#pragma once
// Short full-screen accents over the finished picture: the score flash (a
// white flash and a shrinking "score" or "own goal" picture), the new-ball
// flash and the fade-in from black when the main menu opens. The game rules
// start them; the scene draws them every frame whatever the state.

#include "gl_picturesampling.h"
#include "zok_object.h"

#include <cstdint>

class GLLayerCache;
class ZAGLScene;
class ZRTexture;

class ZAGLSFlash : public ZOKObject {
public:
  static constexpr uint32_t KindGoal = 0;
  static constexpr uint32_t KindOwnGoal = 1;

  explicit ZAGLSFlash(ZAGLScene* scene);
  ~ZAGLSFlash() override;
  const char* ClassName() const override { return "ZAGLSFlash"; }

  void Init();
  // A goal: kind 1 for an own goal, else 0. Restarts a running flash.
  void StartScore(uint32_t kind);
  void StartNewBall();
  void StartFade();
  // The goal's and the new ball's flashes end at once: a goal shown again
  // brings its own.
  void StopScoreAndNewBall() { ScoreTime = NewBallTime = 0.0f; }
  // Score flash, then new-ball flash, then the fade, which therefore also
  // darkens the flashes.
  void Render();

  ZRTexture* ScoreTexture = nullptr;
  ZRTexture* OwnGoalTexture = nullptr;
  float ScoreTime = 0.0f;
  uint32_t ScoreKind = KindGoal;
  float NewBallTime = 0.0f;
  float FadeTime = 0.0f;

private:
  void RenderScore();
  // The score or own-goal picture (`sampling` its switch) drawn with the
  // given half side.
  void DrawScorePicture(ZRTexture* picture, GLPictureSampling& sampling, float half, float alpha);

  // The score picture once it has stopped shrinking, kept at full strength
  // while it fades; given back when the flash is over.
  GLLayerCache* FScoreLayer = nullptr;
  ZRTexture* FScoreLayerPicture = nullptr;
  GLPictureSampling FScoreSampling;
  GLPictureSampling FOwnGoalSampling;
};
