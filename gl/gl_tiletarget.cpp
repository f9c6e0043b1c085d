#include "gl_tiletarget.h"

#include "gl_drawtarget.h"
#include "gl_main.h"
#include "gl_textureengine.h"
#include "resource_texture.h"

#include <epoxy/gl.h>

GLTileTarget::GLTileTarget(ZOKObject* owner, const std::string& name) : ZOKObject(owner, name) {
  FTexture = new ZRTexture(this);
}

GLTileTarget::~GLTileTarget() {
  if (FFramebuffer != 0 && GLMain != nullptr) glDeleteFramebuffers(1, &FFramebuffer);
  delete FTexture;
}

bool GLTileTarget::Supported() { return DrawTargetsSupported(); }

ZRTexture* GLTileTarget::Texture() const { return FTexture->GLId != 0 ? FTexture : nullptr; }

void GLTileTarget::Resize(int32_t width, int32_t height) {
  if (FTexture->GLId != 0 && FTexture->Width == width && FTexture->Height == height) return;
  // Read texel for texel, repeating.
  ShapeDrawTarget(FTexture, FFramebuffer, width, height, GL_RGBA16, GL_REPEAT);
}

void GLTileTarget::BeginTile() {
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  // The frame's pixel grid, from the same corner: every pixel of the tile
  // gets the very values the frame's pixel there would get.
  FSwitch.Enter(FFramebuffer, 0, 0, viewport[2], viewport[3]);
}

void GLTileTarget::EndTile() { FSwitch.Leave(); }
