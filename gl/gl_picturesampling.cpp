/*
 * Switches one texture between filter settings and picks the mipmap level that suits a drawn size.
 * Keep records the loaded filters that Set later restores, so it comes first. Both bind the
 * texture directly, which leaves the texture engine's bind cache outdated, hence the reset at
 * their end.
 */
#include "gl_picturesampling.h"

#include "gl_main.h"
#include "gl_textureengine.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

void GLPictureSampling::Keep(uint32_t glName) {
  FName = glName;
  FMode = AsLoaded;
  FLevel = 0;
  if (glName == 0) return;
  glBindTexture(GL_TEXTURE_2D, glName);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &FLoadedMinFilter);
  if (GLMain->TextureEngine->HasAnisotropy) {
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &FLoadedAnisotropy);
  }
  GLMain->TextureEngine->ResetBindCache();
}

void GLPictureSampling::Set(TMode mode, int32_t level) {
  // A picture loaded without its smaller levels has only the first.
  const bool levels = FLoadedMinFilter != GL_LINEAR && FLoadedMinFilter != GL_NEAREST;
  // Level 0 for the other modes also undoes the base level a former OneLevel set.
  if (mode != OneLevel || !levels) level = 0;
  if ((mode == FMode && level == FLevel) || FName == 0) return;
  FMode = mode;
  glBindTexture(GL_TEXTURE_2D, FName);
  if (level != FLevel) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, level);
  FLevel = level;
  const bool bilinear = mode == Magnified || mode == OneLevel;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, bilinear ? GL_LINEAR : FLoadedMinFilter);
  if (GLMain->TextureEngine->HasAnisotropy) {
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, mode == AsLoaded ? FLoadedAnisotropy : 1.0f);
  }
  GLMain->TextureEngine->ResetBindCache();
}

// For 256 texels on 100 pixels without bias, log2(2.56) is about 1.36; adding 0.5 and rounding
// down gives level 1, within 0 to 8.
int32_t GLPictureSampling::NearestLevel(float pixels, float texels, float lodBias) {
  if (pixels <= 0 || texels <= 1) return 0;
  const auto last = static_cast<int32_t>(std::floor(std::log2(texels)));
  const auto level = static_cast<int32_t>(std::floor(std::log2(texels / pixels) + lodBias + 0.5f));
  return std::clamp(level, 0, last);
}
