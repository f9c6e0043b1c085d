/*
 * Sets up textures as drawing targets and redirects drawing into them. ShapeDrawTarget can be
 * called again to resize a target: the texture and frame buffer names are kept while the storage
 * is made anew. TDrawTargetSwitch holds one set of saved state, so each Enter needs its Leave
 * before the same object enters again.
 */
#include "gl_drawtarget.h"

#include "gl_main.h"
#include "gl_textureengine.h"
#include "resource_texture.h"

bool DrawTargetsSupported() {
  // epoxy gives the version as ten times major plus minor, so 30 is OpenGL 3.0, where frame buffer
  // objects became core.
  return epoxy_gl_version() >= 30 || epoxy_has_gl_extension("GL_ARB_framebuffer_object");
}

void ShapeDrawTarget(ZRTexture* texture, uint32_t& framebuffer, int32_t width, int32_t height, GLint format,
                     GLint wrap) {
  if (texture->GLId == 0) {
    glGenTextures(1, &texture->GLId);
    texture->BindId = texture->GLId;
    texture->Loaded = true;
  }
  texture->Width = width;
  texture->Height = height;
  GLMain->TextureEngine->ResetBindCache();
  glBindTexture(GL_TEXTURE_2D, texture->GLId);
  // Null pixels only reserve storage: the contents are undefined until something is drawn or
  // cleared.
  glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  if (framebuffer == 0) glGenFramebuffers(1, &framebuffer);
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->GLId, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
}

void TDrawTargetSwitch::Enter(uint32_t framebuffer, GLint x, GLint y, GLsizei width, GLsizei height) {
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &FFramebuffer);
  glGetIntegerv(GL_VIEWPORT, FViewport);
  FScissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
  glDisable(GL_SCISSOR_TEST);
  // A mask left by GLScreen::BeginTint would otherwise keep its empty channels from being written
  // to the target too.
  glGetBooleanv(GL_COLOR_WRITEMASK, FMask);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(x, y, width, height);
}

void TDrawTargetSwitch::Leave() {
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(FFramebuffer));
  glViewport(FViewport[0], FViewport[1], FViewport[2], FViewport[3]);
  // Enter switched the test off, so only the on case needs restoring. The scissor box is not
  // saved; drawing in between must leave it alone.
  if (FScissor) glEnable(GL_SCISSOR_TEST);
  glColorMask(FMask[0], FMask[1], FMask[2], FMask[3]);
}
