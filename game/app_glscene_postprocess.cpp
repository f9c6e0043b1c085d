#include "app_glscene_postprocess.h"

#include "app_game_main.h"
#include "app_glscene_board.h"
#include "app_glscene_main.h"
#include "app_main.h"
#include "gl_main.h"
#include "gl_materialengine.h"
#include "gl_textureengine.h"
#include "resource_shader.h"

namespace {
constexpr TColor3 White{1, 1, 1};
}

ZAGLSPostProcess::ZAGLSPostProcess(ZAGLScene* scene) : ZOKObject(scene, "GL Post Process"), FScene(scene) {}

ZAGLSPostProcess::~ZAGLSPostProcess() {
  delete PixelShader;
  delete SlowMotionShader;
  delete FlowersShader;
}

void ZAGLSPostProcess::Init() {
  PixelShader = new ZRShader("shaders\\pixel", this);
  SlowMotionShader = new ZRShader("shaders\\slowmotion", this);
  FlowersShader = new ZRShader("shaders\\flowers", this);
}

void ZAGLSPostProcess::BeginEffect(ZRShader* shader) {
  FScene->GrabScreen();
  GLMaterialEngine* materials = GLMain->MaterialEngine;
  materials->Begin();
  materials->Use2D();
  materials->SetShaders(nullptr, shader);
  materials->SetBlend(2, White, 1.0f);
  materials->AddTexture(FScene->ScreenTexture);
  materials->Apply();
}

void ZAGLSPostProcess::Render() {
  const ZAGame* game = App->Game;
  if (game->MosaicTime > 0) {
    BeginEffect(PixelShader);
    PixelShader->SetParameter(0, {game->MosaicTime, 0, 0}, 1);
    PixelShader->SetParameter(1, {100.0f, 0.01f, 0}, 1);
    FScene->DrawScreenQuad();
  }
  if (game->SlowMotionTime > 0) {
    BeginEffect(SlowMotionShader);
    SlowMotionShader->SetParameter(0, {game->SlowMotionTime, 0, 0}, 1);
    SlowMotionShader->SetParameter(1, {0, 0.003f, 0}, 1);
    SlowMotionShader->SetParameter(2, {0, -0.003f, 0}, 1);
    FScene->DrawScreenQuad();
  }
  if (game->FlowersTime > 0) {
    BeginEffect(FlowersShader);
    GLMain->TextureEngine->Bind(FScene->Board->FlowerPowerTexture, 1);
    const float g = game->StateTime;
    FlowersShader->SetParameter(0, {game->FlowersTime, 0, 0}, 1);
    FlowersShader->SetParameter(1, {0.08f * g, 0.1f * g, 0}, 0);
    FlowersShader->SetParameter(2, {0.08f, 0.04f, 0}, 1);
    FScene->DrawScreenQuad();
  }
}
