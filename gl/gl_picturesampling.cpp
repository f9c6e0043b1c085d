#include "gl_picturesampling.h"

#include "gl_main.h"
#include "gl_textureengine.h"

#include <epoxy/gl.h>

void GLPictureSampling::Keep(uint32_t glName) {
  FName = glName;
  FMode = AsLoaded;
  if (glName == 0) return;
  glBindTexture(GL_TEXTURE_2D, glName);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &FLoadedMinFilter);
  if (GLMain->TextureEngine->HasAnisotropy) {
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &FLoadedAnisotropy);
  }
  GLMain->TextureEngine->ResetBindCache();
}

void GLPictureSampling::Set(TMode mode) {
  if (mode == FMode || FName == 0) return;
  FMode = mode;
  glBindTexture(GL_TEXTURE_2D, FName);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mode == Magnified ? GL_LINEAR : FLoadedMinFilter);
  if (GLMain->TextureEngine->HasAnisotropy) {
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, mode == AsLoaded ? FLoadedAnisotropy : 1.0f);
  }
  GLMain->TextureEngine->ResetBindCache();
}
