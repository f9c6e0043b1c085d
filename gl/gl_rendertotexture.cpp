#include "gl_rendertotexture.h"

#include "gl_drawtarget.h"
#include "gl_main.h"
#include "gl_textureengine.h"
#include "resource_texture.h"

#include <epoxy/gl.h>

#include <algorithm>

GLRenderToTexture::~GLRenderToTexture() {
  if (GLMain == nullptr) return;
  if (FFramebuffer != 0) glDeleteFramebuffers(1, &FFramebuffer);
  if (FDepthStencil != 0) glDeleteRenderbuffers(1, &FDepthStencil);
}

void GLRenderToTexture::CreateTarget(ZRTexture*& texture) {
  // The new target may come back under the replaced one's GL name, or even
  // its address: drawing into it attaches it afresh.
  if (FAttached == texture) FAttached = nullptr;
  delete texture;
  texture = nullptr;
  const ContextRecord context = GLMain->GetContextInfo();
  const int32_t width = GLTextureEngine::NextPowerOfTwo(context.Mode[2]);
  const int32_t height = GLTextureEngine::NextPowerOfTwo(context.Mode[3]);
  auto* target = new ZRTexture(this);
  target->SetCompression(0);
  // Copies of the frame are drawn 1:1 with nearest sampling.
  target->SetMipmaps(false);
  target->CreateEmptyRGBA(width, height, 0);
  target->SetWrap(true, true);
  target->SetFilter(0);
  texture = target;
}

void GLRenderToTexture::CopyToTexture(ZRTexture* texture) {
  if (texture == nullptr) return;
  GLTextureEngine* engine = GLMain->TextureEngine;
  if (engine->glActiveTextureARB != nullptr) engine->glActiveTextureARB(GL_TEXTURE0_ARB);
  glEnable(GL_TEXTURE_2D);
  // Past the bind cache: the device resets it at the start of every frame.
  glBindTexture(GL_TEXTURE_2D, texture->GLId);
  // The frame is the viewport, which sits inside black bars when the
  // window's shape differs from the frame's.
  const int32_t width = std::min(texture->Width, GLMain->ViewWidth);
  const int32_t height = std::min(texture->Height, GLMain->ViewHeight);
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLMain->ViewX, GLMain->ViewY, width, height);
}

bool GLRenderToTexture::BeginDrawingInto(ZRTexture* texture) {
  if (texture == nullptr || texture->GLId == 0 || GLMain->ViewX != 0 || GLMain->ViewY != 0) return false;
  if (!DrawTargetsSupported()) return false;
  const int32_t width = GLMain->ViewWidth;
  const int32_t height = GLMain->ViewHeight;
  if (width <= 0 || height <= 0 || width > texture->Width || height > texture->Height) return false;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &FFormerFramebuffer);
  if (FFramebuffer == 0) glGenFramebuffers(1, &FFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, FFramebuffer);
  if (FDepthStencil == 0 || FDepthWidth != width || FDepthHeight != height) {
    // Only the viewport's size: drawing and clearing stay inside it, and the
    // rest of the texture keeps what it was made with, as after a copy.
    if (FDepthStencil == 0) glGenRenderbuffers(1, &FDepthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, FDepthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, FDepthStencil);
    FDepthWidth = width;
    FDepthHeight = height;
    // Checked again with the new size.
    FAttached = nullptr;
  }
  if (FAttached != texture) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->GLId, 0);
    FComplete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    FAttached = texture;
  }
  if (!FComplete) {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(FFormerFramebuffer));
    return false;
  }
  // Cleared as the frame was, whatever is held back while drawing.
  GLMain->ClearWhole();
  return true;
}

void GLRenderToTexture::EndDrawingInto() {
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(FFormerFramebuffer));
}
