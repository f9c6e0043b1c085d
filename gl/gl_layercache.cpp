#include "gl_layercache.h"

#include "gl_2D.h"
#include "gl_drawtarget.h"
#include "gl_main.h"
#include "gl_textureengine.h"
#include "resource_image.h"
#include "resource_texture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

GLLayerCache::GLLayerCache(ZOKObject* owner, const std::string& name, TKind kind, TShown shown)
    : ZOKObject(owner, name), Kind(kind), Shown(shown) {
  // Made with the cache, so that a layer first shown in the middle of play
  // (the score picture) allocates nothing then.
  FTexture = new ZRTexture(this);
  FTexture->PixelType = ZRImage::PixelRGBA;
}

GLLayerCache::~GLLayerCache() {
  if (FFramebuffer != 0 && GLMain != nullptr) glDeleteFramebuffers(1, &FFramebuffer);
  delete FTexture;
}

void GLLayerCache::Release() {
  FValid = false;
  // The texture and frame buffer stay, empty: recording again allocates
  // nothing in the game's own memory.
  if (FTexture->Width == 0) return;
  Resize(0, 0);
}

bool GLLayerCache::Valid() const {
  return FValid && FViewWidth == GLMain->ViewWidth && FViewHeight == GLMain->ViewHeight;
}

void GLLayerCache::Resize(int32_t width, int32_t height) {
  if (FTexture->GLId != 0 && FTexture->Width == width && FTexture->Height == height) return;
  // Parts blended by alpha are kept in floating point, as the drawing hands
  // them to the blending, unless 8 bits hand it the same values (see the header).
  const bool eightBits = Kind != KindOver || (Shown == ShownAsRecorded && GLMain->BlendsInBytes &&
                                             GLMain->Shortcuts.EightBitLayers);
  const GLint format = eightBits ? GL_RGBA8 : GL_RGBA32F;
  // Sampled texel for pixel.
  ShapeDrawTarget(FTexture, FFramebuffer, width, height, format, GL_CLAMP_TO_EDGE);
}

void GLLayerCache::Start(float left, float top, float right, float bottom) {
  const GL_2DSystem* system = GLMain->System2D;
  FViewWidth = GLMain->ViewWidth;
  FViewHeight = GLMain->ViewHeight;
  const float sx = static_cast<float>(FViewWidth) / system->Width;
  const float sy = static_cast<float>(FViewHeight) / system->Height;
  // Whole pixels around the box, inside the viewport.
  FLeft = std::clamp(static_cast<int32_t>(std::floor(left * sx)), 0, FViewWidth);
  FRight = std::clamp(static_cast<int32_t>(std::ceil(right * sx)), FLeft, FViewWidth);
  FTop = std::clamp(static_cast<int32_t>(std::floor(top * sy)), 0, FViewHeight);
  FBottom = std::clamp(static_cast<int32_t>(std::ceil(bottom * sy)), FTop, FViewHeight);
  FValid = true;
  FCovered = false;
  if (FRight == FLeft || FBottom == FTop) return;
  Resize(FRight - FLeft, FBottom - FTop);
  // Light is summed on black; parts blended by alpha replace what is under
  // them, and where none lies the cache is clear.
  GLfloat clearColour[4] = {};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
  FSwitch.Enter(FFramebuffer, 0, 0, FRight - FLeft, FBottom - FTop);
  glClearColor(0, 0, 0, Kind == KindAdd ? 1.0f : 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  FSwitch.Leave();
  glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
}

void GLLayerCache::BeginRecording() {
  if (FTexture->GLId == 0 || FRight == FLeft || FBottom == FTop) return;
  // The window's rows run from the top down, a texture's from the bottom
  // up. The layer is drawn upside down into the texture, so that every part
  // meets the same pixel grid, from the same side, as in the window, with
  // the box's top left pixel on the texture's first texel.
  FSwitch.Enter(FFramebuffer, -FLeft, -FTop, FViewWidth, FViewHeight);
  GLfloat projection[16] = {};
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glScalef(1, -1, 1);
  glMultMatrixf(projection);
  glMatrixMode(GL_MODELVIEW);
  GLMain->Recording = this;
}

void GLLayerCache::EndRecording() {
  if (GLMain->Recording != this) return;
  GLMain->Recording = nullptr;
  GLMain->TextureEngine->EnableAlphaTest(false);
  // Clear tiles are left out of a layer blended by alpha. A layer that adds
  // light raises the frame's alpha even where it is black, so it is drawn whole.
  FCovered = (Kind == KindOver || Kind == KindComposed) && GLMain->Shortcuts.FilledTilesOnly;
  if (FCovered) FCover.Find(FRight - FLeft, FBottom - FTop);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  FSwitch.Leave();
}

void GLLayerCache::DrawOnlyTiles(const GLTileCover& drawn) {
  if (Kind != KindSum || drawn.Width() != FRight - FLeft || drawn.Height() != FBottom - FTop) return;
  FCover = drawn;
  FCovered = true;
}

void GLLayerCache::Blend(uint32_t sourceFactor, uint32_t destinationFactor) const {
  if (Kind == KindSum) {
    glBlendFunc(sourceFactor, destinationFactor);
    return;
  }
  if (Kind == KindComposed) {
    // The colour weighted by alpha as the frame would take it; the alpha
    // what the parts together cover.
    glBlendFuncSeparate(sourceFactor, destinationFactor, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    return;
  }
  if (Kind == KindAdd) {
    // The light as the frame would add it; the alpha stays 1.
    glBlendFuncSeparate(sourceFactor, destinationFactor, GL_ZERO, GL_ONE);
    return;
  }
  // A part's colour and alpha as they come; its clear texels leave the cache as it is.
  glBlendFunc(GL_ONE, GL_ZERO);
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(GL_GREATER, 0);
}

void GLLayerCache::BlendComposed() {
  // The colour, weighted already, over what the alpha leaves of the frame;
  // the frame's alpha as blending by alpha leaves it (the part's alpha
  // weighted by itself), which a single part gives exactly.
  glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void GLLayerCache::BlendOwn() const {
  // A sum's colour and alpha added as they stand, which no blend mode does.
  if (Kind == KindSum) glBlendFunc(GL_ONE, GL_ONE);
  if (Kind == KindComposed) BlendComposed();
}

void GLLayerCache::Draw(const TColor3& colour, float alpha) {
  // In white at full alpha the layer's texels reach blending as they stand:
  // the texture replaces the fragment's colour rather than being multiplied
  // by white, and the renderer works out no colour per pixel.
  const bool replacing =
      GLMain->Shortcuts.ReplacingLayers && colour.r >= 1 && colour.g >= 1 && colour.b >= 1 && alpha >= 1;
  if (replacing) GLMain->TextureEngine->ReplaceColour(true);
  DrawTexture(colour, alpha);
  if (replacing) GLMain->TextureEngine->ReplaceColour(false);
}

void GLLayerCache::DrawTexture(const TColor3& colour, float alpha) {
  if (FTexture->GLId == 0 || FRight == FLeft || FBottom == FTop) return;
  GL_2DSystem* system = GLMain->System2D;
  const float sx = static_cast<float>(FViewWidth) / system->Width;
  const float sy = static_cast<float>(FViewHeight) / system->Height;
  // A sum and a composed layer are drawn by their own blending below.
  const int32_t mode = Kind == KindOver || Kind == KindComposed ? 2 : 1;
  if (FCovered) {
    if (!system->BeginTextured(FTexture, mode, colour, alpha)) return;
    BlendOwn();
    FCover.Draw(FLeft, FTop, sx, sy);
    return;
  }
  // The texture holds the box upside down: its first row at the box's top.
  const float left = static_cast<float>(FLeft) / sx;
  const float top = static_cast<float>(FBottom) / sy;
  const float right = static_cast<float>(FRight) / sx;
  const float bottom = static_cast<float>(FTop) / sy;
  if (Kind == KindOver || Kind == KindAdd) {
    system->DrawTexturedQuad(FTexture, mode, left, top, right, bottom, colour, alpha);
    return;
  }
  if (!system->BeginTextured(FTexture, mode, colour, alpha)) return;
  BlendOwn();
  system->DrawTexturedRect(left, top, right, bottom);
}
