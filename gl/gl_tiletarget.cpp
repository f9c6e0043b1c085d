#include "gl_tiletarget.h"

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

bool GLTileTarget::Supported() {
  return epoxy_gl_version() >= 30 || epoxy_has_gl_extension("GL_ARB_framebuffer_object");
}

ZRTexture* GLTileTarget::Texture() const { return FTexture->GLId != 0 ? FTexture : nullptr; }

void GLTileTarget::Resize(int32_t width, int32_t height) {
  if (FTexture->GLId != 0 && FTexture->Width == width && FTexture->Height == height) return;
  if (FTexture->GLId == 0) {
    glGenTextures(1, &FTexture->GLId);
    FTexture->BindId = FTexture->GLId;
    FTexture->Loaded = true;
  }
  FTexture->Width = width;
  FTexture->Height = height;
  GLMain->TextureEngine->ResetBindCache();
  glBindTexture(GL_TEXTURE_2D, FTexture->GLId);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16, width, height, 0, GL_RGBA, GL_UNSIGNED_SHORT, nullptr);
  // One level, read texel for texel, repeating.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  if (FFramebuffer == 0) glGenFramebuffers(1, &FFramebuffer);
  GLint frame = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &frame);
  glBindFramebuffer(GL_FRAMEBUFFER, FFramebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, FTexture->GLId, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(frame));
}

void GLTileTarget::BeginTile() {
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &FSavedFramebuffer);
  glGetIntegerv(GL_VIEWPORT, FSavedViewport);
  FSavedScissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, FFramebuffer);
  // The frame's pixel grid, from the same corner: every pixel of the tile
  // gets the very values the frame's pixel there would get.
  glViewport(0, 0, FSavedViewport[2], FSavedViewport[3]);
}

void GLTileTarget::EndTile() {
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(FSavedFramebuffer));
  glViewport(FSavedViewport[0], FSavedViewport[1], FSavedViewport[2], FSavedViewport[3]);
  if (FSavedScissor) glEnable(GL_SCISSOR_TEST);
}
