#include "gl_rendertotexture.h"

#include "gl_main.h"
#include "gl_textureengine.h"
#include "resource_texture.h"

#include <algorithm>

void GLRenderToTexture::CreateTarget(ZRTexture*& texture) {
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
