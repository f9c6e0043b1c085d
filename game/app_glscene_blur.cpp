#include "app_glscene_blur.h"

#include "app_game_links.h"
#include "app_game_main.h"
#include "app_glscene_main.h"
#include "app_ini.h"
#include "gl_2D.h"
#include "gl_extensions.h"
#include "gl_layercache.h"
#include "gl_main.h"
#include "gl_materialengine.h"
#include "gl_rendertotexture.h"
#include "gl_shaderengine.h"
#include "gl_textureengine.h"
#include "resource_list.h"
#include "resource_shader.h"
#include "resource_texture.h"
#include "zok_main.h"
#include "zok_timer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {
constexpr TColor3 White{1, 1, 1};
constexpr float Levels = 255.0f;

// A fragment program adding `layers` ring pictures at once. Layer j is read
// from texture unit j at the screen coordinate (unit 1's 0..1 over the
// screen) times env[2j].xy plus env[2j].zw, which enlarges it as its own quad
// would; at one place, every layer is read where layer 0 is (the layers
// enlarged alike), the place worked out once. Its strength in colour levels is env[2j + 1].x. Each layer's share
// is rounded to whole levels the way adding it by blending rounds it (the
// fragment's alpha to levels, then colour times alpha), so that the sum is
// what the layers drawn one by one leave, alpha included.
std::vector<std::string> LayerSumProgram(int32_t layers, bool onePlace) {
  std::vector<std::string> text{"!!ARBfp1.0", "TEMP sum, coord, layer, share;", "MOV sum, 0.0;"};
  for (int32_t j = 0; j < layers; ++j) {
    const std::string n = std::to_string(j);
    const std::string place = "program.env[" + std::to_string(2 * j) + "]";
    const std::string strength = "program.env[" + std::to_string(2 * j + 1) + "]";
    if (j == 0 || !onePlace) text.push_back("MAD coord, fragment.texcoord[1], " + place + ", " + place + ".zwzw;");
    text.push_back("TEX layer, coord, texture[" + n + "], 2D;");
    text.push_back("MUL share.w, layer.w, " + strength + ".x;");
    text.push_back("ADD share.w, share.w, 0.5;");
    text.push_back("FLR share.w, share.w;");
    text.push_back("MUL share.xyz, layer, share.w;");
    text.push_back("MUL share.w, share.w, share.w;");
    text.push_back("MUL share.w, share.w, 0.0039215686;");
    text.push_back("ADD share, share, 0.5;");
    text.push_back("FLR share, share;");
    text.push_back("ADD sum, sum, share;");
  }
  text.push_back("MUL result.color, sum, 0.0039215686;");
  text.push_back("END");
  return text;
}

int32_t FragmentTextureUnits() {
  GLint units = 0;
  glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS_ARB, &units);
  return units;
}
}  // namespace

ZAGLSBlur::ZAGLSBlur(ZAGLScene* scene) : ZOKObject(scene, "GL Blur"), FScene(scene) {
  Frames = new ZRList(this, true, true, true);
  Strength = 0.0f;
  FSum = new GLLayerCache(this, "GL Blur Sum", GLLayerCache::KindSum);
}

ZRTexture* ZAGLSBlur::Frame(int32_t index) const { return static_cast<ZRTexture*>(Frames->Item(index)); }

int32_t ZAGLSBlur::LayerSlot(int32_t j) const {
  const int32_t slots = Frames->Count();
  return ((Current - (Layers - 1) + j) % slots + slots) % slots;
}

void ZAGLSBlur::Init() {
  const ZAIni* ini = ZAGLinks::Ini();
  FSum->Invalidate();
  FLastLook = {};
  Layers = 0;
  FTiles.Reset(0);
  if (!ini->MotionBlur || ini->MotionBlurFrames <= 0) return;
  NonPowerOfTwo = ExtensionSupported("GL_ARB_texture_non_power_of_two");
  const ContextRecord& context = GLMain->Context(GLMain->CurrentContext);
  const int32_t width = context.Mode[2];
  const int32_t height = context.Mode[3];
  // Never more pictures than drawing uses, whatever the setting says.
  const int32_t frames = std::min(ini->MotionBlurFrames, MaxFrames);
  Layers = frames - 1;
  // Drawing reads the newest captures but one of the frames setting; the
  // long way keeps a slot for that one too.
  const int32_t slots = GLMain->Shortcuts.BlurRingOfDrawnLayers ? std::max(Layers, 1) : frames;
  // One black picture starts every layer.
  std::vector<uint8_t> black;
  if (NonPowerOfTwo) black.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  for (int32_t i = 0; i < slots; ++i) {
    ZRTexture* texture = nullptr;
    if (NonPowerOfTwo) {
      texture = CreateScreenSizedTexture(width, height, black.data());
    } else {
      FScene->RenderToTexture->CreateTarget(texture);
    }
    Frames->Add(texture);
  }
  FTiles.Reset(slots);
  Current = -1;
  Highest = -1;
  // The program is made with the ring rather than at the first blurred frame.
  if (GLMain->Shortcuts.OnePassBlur) CanSumLayers(Layers);
}

void ZAGLSBlur::Resize() {
  Frames->Clear();
  Current = -1;
  Highest = -1;
  Init();
}

// A texture exactly the viewport's size. It starts as the black, transparent
// pixels given, so that a layer not yet captured adds nothing. The ring list
// frees it.
ZRTexture* ZAGLSBlur::CreateScreenSizedTexture(int32_t width, int32_t height, const uint8_t* black) {
  auto* texture = new ZRTexture(Frames);
  GLuint id = 0;
  glGenTextures(1, &id);
  texture->GLId = id;
  glBindTexture(GL_TEXTURE_2D, id);
  glTexImage2D(GL_TEXTURE_2D, 0, 4, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);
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
  ZAIni* ini = ZAGLinks::Ini();
  if (!ini->MotionBlur || ini->MotionBlurFrames <= 0) return;
  if (ini->MotionBlurFrames > MaxFrames) ini->MotionBlurFrames = MaxFrames;
  if (Frames->Count() == 0) return;
  Engine->Timer->AddTime(CaptureTime);
  if (CaptureTime >= CaptureInterval) {
    CaptureTime -= CaptureInterval;
    Capture();
  }
  Draw();
}

void ZAGLSBlur::Capture() {
  ++Current;
  if (Current >= Frames->Count()) Current = 0;
  Highest = std::max(Highest, Current);
  FSum->Invalidate();
  ZRTexture* picture = Frame(Current);
  FScene->RenderToTexture->CopyToTexture(picture);
  // The picture is read where it was copied from, while the frame still
  // holds it. One smaller than the viewport is left unread, and so are
  // slow motion's, whose strong blur lights nearly every tile.
  const ZOKGL* device = GLMain;
  const bool fits = picture->Width >= device->ViewWidth && picture->Height >= device->ViewHeight;
  if (LitTilesOnly() && fits && ZAGLinks::Game()->SlowMotionTime <= 0) {
    FTiles.Read(Current, device->ViewX, device->ViewY, device->ViewWidth, device->ViewHeight);
  } else {
    FTiles.Forget(Current);
  }
}

void ZAGLSBlur::DrawOverLitTiles() {
  TilesLeftDark += FTiles.TileCount() - FTiles.LitCount();
  if (FTiles.LitCount() == FTiles.TileCount()) {
    FScene->DrawScreenQuad();
    return;
  }
  // The quad is the same for every run, so each pixel gets the very values
  // it gets from drawing it whole. The kept sum, recorded from its top left
  // pixel, holds the frame upside down: there rows count from the top.
  const bool intoSum = GLMain->Recording != nullptr;
  const ZOKGL* device = GLMain;
  glEnable(GL_SCISSOR_TEST);
  FTiles.Cover().ForEachRect([this, intoSum, device](const GLTileCover::TRect& r) {
    const int32_t y = intoSum ? r.Top : device->ViewY + device->ViewHeight - r.Bottom;
    glScissor(intoSum ? r.Left : device->ViewX + r.Left, y, r.Right - r.Left, r.Bottom - r.Top);
    FScene->DrawScreenQuad();
  });
  glDisable(GL_SCISSOR_TEST);
}

bool ZAGLSBlur::LitTilesOnly() { return GLMain->SoftwareRenderer && GLMain->Shortcuts.LitBlurTilesOnly; }

void ZAGLSBlur::Draw() {
  const float slowMotion = ZAGLinks::Game()->SlowMotionTime;
  if (Strength <= 0 && slowMotion <= 0) {
    // The kept sum's texture is given back while the blur is off.
    FSum->Release();
    return;
  }
  if (Current == -1 || Highest < 0) return;
  float inflation = 40.0f;
  float step = -4.0f;
  if (slowMotion > 0) {
    Strength = std::min(slowMotion, 1.1f);
    inflation = 1.0f;
    step = 0.0f;
  }
  TVector2 extent{1.0f, 1.0f};
  if (!NonPowerOfTwo) extent = FScene->ScreenTexCoordScale();
  const TSumLook look{Strength, inflation, step, GLMain->ViewWidth, GLMain->ViewHeight, GLMain->Shortcuts.OnePassBlur};
  if (SumKept(look)) {
    FSum->Draw(White, 1.0f);
    ++SumsReused;
  } else if (SumWorthKeeping(look)) {
    KeepSum(look, inflation, step, extent);
    FSum->Draw(White, 1.0f);
    ++SumsKept;
  } else {
    DrawLayersOnce(inflation, step, extent);
  }
  FLastLook = look;
  Engine->Timer->SubTime(Strength);
}

void ZAGLSBlur::DrawLayersOnce(float inflation, float step, TVector2 extent) {
  if (GLMain->Shortcuts.OnePassBlur && CanSumLayers(Layers)) {
    DrawLayerSum(inflation, step, extent);
  } else {
    DrawLayers(inflation, step, extent);
  }
}

bool ZAGLSBlur::SumKept(const TSumLook& look) const {
  return GLMain->Shortcuts.KeptBlurSum && FSum->Valid() && look == FSumLook;
}

// Keeping the sum costs one texel-for-pixel pass more than adding the layers
// at once; it pays when the next frame reuses it. A strength that changes
// from frame to frame (a blur fading out) is never kept. Only the program's
// sum is kept: it reaches the frame as one value per pixel, which the kept
// texture holds exactly, whereas layers blended one by one are each rounded
// against the frame under them.
bool ZAGLSBlur::SumWorthKeeping(const TSumLook& look) {
  if (!GLMain->Shortcuts.KeptBlurSum || !look.OnePass || !CanSumLayers(Layers)) return false;
  return look == FLastLook && CaptureTime + Engine->Timer->GameDelta() < CaptureInterval;
}

// The layers' sum drawn onto black and transparent pixels, recorded exactly
// as it would be drawn onto the frame. Each channel of the sum is at least
// zero, so the texture, stopped at the brightest level, adds the same levels.
void ZAGLSBlur::KeepSum(const TSumLook& look, float inflation, float step, TVector2 extent) {
  FSum->Start(0, 0, 640, GLMain->System2D->Height);
  FSum->BeginRecording();
  DrawLayerSum(inflation, step, extent);
  FSum->EndRecording();
  if (LitTilesOnly() && FTiles.LitCount() < FTiles.TileCount()) FSum->DrawOnlyTiles(FTiles.Cover());
  FSumLook = look;
}

// The newest captures, oldest first, each stronger and less enlarged.
void ZAGLSBlur::DrawLayers(float inflation, float step, TVector2 extent) {
  const float bottom = GLMain->System2D->Height;
  GLMaterialEngine* materials = GLMain->MaterialEngine;
  float alpha = 0.0f;
  for (int32_t j = 0; j < Layers; ++j) {
    alpha += 0.02f * Strength;
    materials->Begin();
    materials->Use2D();
    materials->SetBlend(1, White, alpha);
    materials->AddTexture(Frame(LayerSlot(j)));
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
}

bool ZAGLSBlur::CanSumLayers(int32_t layers) {
  if (layers < 2 || !GLMain->ShaderEngine->HasFragmentPrograms) return false;
  if (GLMain->TextureEngine->glActiveTextureARB == nullptr) return false;
  static const int32_t units = FragmentTextureUnits();
  if (layers > units) return false;
  if (LayerSum == nullptr || LayerSumLayers != layers) {
    delete LayerSum;
    delete LayerSumAtOnePlace;
    LayerSum = new ZRShader(this);
    LayerSum->LoadText("motion blur layers", LayerSumProgram(layers, false));
    LayerSumAtOnePlace = new ZRShader(this);
    LayerSumAtOnePlace->LoadText("motion blur layers at one place", LayerSumProgram(layers, true));
    LayerSumLayers = layers;
  }
  return LayerSum->ProgramId != 0;
}

// The same layers as the one-by-one way, in one full-screen pass that adds
// the program's sum to the frame.
void ZAGLSBlur::DrawLayerSum(float inflation, float step, TVector2 extent) {
  GLMaterialEngine* materials = GLMain->MaterialEngine;
  GLTextureEngine* textures = GLMain->TextureEngine;
  GLShaderEngine* shaders = GLMain->ShaderEngine;
  materials->Begin();
  materials->Use2D();
  materials->SetBlend(1, White, 1.0f);
  // Layers enlarged alike are read at one place, worked out once.
  const bool onePlace = step == 0 && GLMain->Shortcuts.OnePlaceBlurLayers && LayerSumAtOnePlace->ProgramId != 0;
  materials->SetShaders(nullptr, onePlace ? LayerSumAtOnePlace : LayerSum);
  materials->Apply();
  glBlendFunc(GL_ONE, GL_ONE);
  const float width = 640;
  const float height = GLMain->System2D->Height;
  float alpha = 0.0f;
  std::array<ZAGLSBlurTiles::TLayer, MaxFrames> lit{};
  for (int32_t j = 0; j < Layers; ++j) {
    const int32_t slot = LayerSlot(j);
    ZRTexture* layer = Frame(slot);
    alpha += 0.02f * Strength;
    const float c = inflation;
    lit[static_cast<size_t>(j)] = {slot, c, alpha * Levels};
    const float across = width + 2 * c;
    const float down = height + 2 * c;
    shaders->SetFragmentParameter(2 * j, width / across * extent.x, height / down * extent.y, c / across * extent.x,
                                  c / down * extent.y);
    shaders->SetFragmentParameter(2 * j + 1, alpha * Levels, 0, 0, 0);
    if (j <= textures->MaxUnit) {
      textures->Bind(layer, j);
    } else {
      // A unit past the fixed-function ones, which only programs read: bound
      // directly, outside the texture engine's record.
      textures->glActiveTextureARB(static_cast<GLenum>(GL_TEXTURE0_ARB + j));
      glBindTexture(GL_TEXTURE_2D, layer->GLId);
    }
    inflation += step;
  }
  textures->glActiveTextureARB(GL_TEXTURE0_ARB);
  if (LitTilesOnly()) {
    FTiles.Find(lit.data(), std::min(Layers, MaxFrames), GLMain->ViewWidth, GLMain->ViewHeight, width, height);
    DrawOverLitTiles();
  } else {
    FScene->DrawScreenQuad();
  }
  // Later fixed-function draws bind unit 0 only.
  for (int32_t unit = std::min(Layers - 1, textures->MaxUnit); unit >= 1; --unit) textures->DisableUnit(unit);
  textures->glActiveTextureARB(GL_TEXTURE0_ARB);
}
