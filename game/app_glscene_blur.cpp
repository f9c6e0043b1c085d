#include "app_glscene_blur.h"

#include "app_game_main.h"
#include "app_glscene_main.h"
#include "app_ini.h"
#include "app_main.h"
#include "gl_2D.h"
#include "gl_extensions.h"
#include "gl_main.h"
#include "gl_materialengine.h"
#include "gl_rendertotexture.h"
#include "resource_list.h"
#include "resource_texture.h"
#include "zok_main.h"
#include "zok_timer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <vector>

namespace {
constexpr TColor3 White{1, 1, 1};
}

ZAGLSBlur::ZAGLSBlur(ZAGLScene* scene) : ZOKObject(scene, "GL Blur"), FScene(scene) {
  Frames = new ZRList(this, true, true, true);
  Strength = 0.0f;
}

ZRTexture* ZAGLSBlur::Frame(int32_t index) const { return static_cast<ZRTexture*>(Frames->Item(index)); }

void ZAGLSBlur::Init() {
  const ZAIni* ini = App->Ini;
  if (!ini->MotionBlur || ini->MotionBlurFrames <= 0) return;
  NonPowerOfTwo = ExtensionSupported("GL_ARB_texture_non_power_of_two");
  const ContextRecord& context = GLMain->Context(GLMain->CurrentContext);
  const int32_t width = context.Mode[2];
  const int32_t height = context.Mode[3];
  // Never more pictures than drawing uses, whatever the setting says.
  const int32_t frames = std::min(ini->MotionBlurFrames, MaxFrames);
  for (int32_t i = 0; i < frames; ++i) {
    ZRTexture* texture = nullptr;
    if (NonPowerOfTwo) {
      texture = CreateScreenSizedTexture(width, height);
    } else {
      FScene->RenderToTexture->CreateTarget(texture);
    }
    Frames->Add(texture);
  }
  Current = -1;
  Highest = -1;
}

void ZAGLSBlur::Resize() {
  Frames->Clear();
  Current = -1;
  Highest = -1;
  Init();
}

// A texture exactly the viewport's size. It starts black and transparent, so
// that a layer not yet captured adds nothing. The ring list frees it.
ZRTexture* ZAGLSBlur::CreateScreenSizedTexture(int32_t width, int32_t height) {
  auto* texture = new ZRTexture(Frames);
  GLuint id = 0;
  glGenTextures(1, &id);
  texture->GLId = id;
  glBindTexture(GL_TEXTURE_2D, id);
  const std::vector<uint8_t> black(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, 4, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, black.data());
  texture->BindId = texture->GLId;
  texture->Width = width;
  texture->Height = height;
  texture->PixelType = 1;
  // Loaded, so that unloading frees the GL name.
  texture->Loaded = true;
  texture->SetWrap(true, true);
  texture->SetCompression(0);
  texture->SetFilter(0);
  return texture;
}

void ZAGLSBlur::Raise(float strength) { Strength = std::max(Strength, strength); }

void ZAGLSBlur::Render() {
  ZAIni* ini = App->Ini;
  if (!ini->MotionBlur || ini->MotionBlurFrames <= 0) return;
  if (ini->MotionBlurFrames > MaxFrames) ini->MotionBlurFrames = MaxFrames;
  const int32_t frames = ini->MotionBlurFrames;
  Engine->Timer->AddTime(CaptureTime);
  if (CaptureTime >= CaptureInterval) {
    CaptureTime -= CaptureInterval;
    Capture(frames);
  }
  Draw(frames);
}

void ZAGLSBlur::Capture(int32_t frames) {
  ++Current;
  if (Current >= frames) Current = 0;
  Highest = std::max(Highest, Current);
  FScene->RenderToTexture->CopyToTexture(Frame(Current));
}

void ZAGLSBlur::Draw(int32_t frames) {
  const float slowMotion = App->Game->SlowMotionTime;
  if (Strength <= 0 && slowMotion <= 0) return;
  if (Current == -1 || Highest < 0) return;
  float inflation = 40.0f;
  float step = -4.0f;
  float alpha = 0.0f;
  if (slowMotion > 0) {
    Strength = std::min(slowMotion, 1.1f);
    inflation = 1.0f;
    step = 0.0f;
  }
  TVector2 extent{1.0f, 1.0f};
  if (!NonPowerOfTwo) extent = FScene->ScreenTexCoordScale();
  const float bottom = GLMain->System2D->Height;

  GLMaterialEngine* materials = GLMain->MaterialEngine;
  // The n - 1 newest captures, oldest first, each stronger and less enlarged.
  for (int32_t j = 1; j <= frames - 1; ++j) {
    const int32_t k = ((Current - (frames - 1) + j) % frames + frames) % frames;
    alpha += 0.02f * Strength;
    materials->Begin();
    materials->Use2D();
    materials->SetBlend(1, White, alpha);
    materials->AddTexture(Frame(k));
    materials->Apply();
    const float c = inflation;
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(-c, bottom + c);
    glTexCoord2f(extent.x, 0);
    glVertex2f(640 + c, bottom + c);
    glTexCoord2f(extent.x, extent.y);
    glVertex2f(640 + c, -c);
    glTexCoord2f(0, extent.y);
    glVertex2f(-c, -c);
    glEnd();
    inflation += step;
  }
  Engine->Timer->SubTime(Strength);
}
