/*
 * Turns picture files, bitmaps and raw pixels into GL textures, and binds them to texture units
 * with the state they need. Each way of loading creates a GL name, binds it, hands the pixels to
 * UploadLevels, which works on whatever is bound, and then sets the filter. BoundTextures lets
 * Bind skip a texture its unit already has, so the loading methods, which bind directly, empty it
 * first. FWithoutMipmaps lists the names whose smaller levels are still to be made, which
 * SetFilter does once a mipmap filter is asked for. Init finds out what the driver offers and has
 * to run before loading.
 */
#include "gl_textureengine.h"

#include "gl_extensions.h"
#include "gl_main.h"
#include "gl_materialengine.h"
#include "resource_image.h"
#include "resource_texture.h"
#include "sdl_bitmap.h"
#include "zok_console.h"
#include "zok_file.h"
#include "zok_main.h"

#include <GL/glu.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// True when every RGBA pixel's red, green and blue are equal.
bool IsGrey(const std::vector<uint8_t>& rgba, size_t pixels) {
  // Stops at the first coloured pixel. The buffer must hold four bytes for each pixel, which
  // UploadRaw has checked by the time it asks; no pixels at all count as grey.
  for (size_t i = 0; i < pixels; ++i) {
    const uint8_t* p = rgba.data() + i * 4;
    if (p[0] != p[1] || p[1] != p[2]) return false;
  }
  return true;
}

}  // namespace

GLTextureEngine::GLTextureEngine(ZOKObject* device) : ZOKObject(device, "ZOK GL Texture Engine") {
  BoundTextures[0] = nullptr;
  AlphaTestRGBA = true;
  NoAlphaTestWhenBlending = true;
  AlphaReference = 0.5f;
  SetAnisotropy(true, 4.0f);
  TexturingOn = true;
}

bool GLTextureEngine::HasExtension(const std::string& name) { return ExtensionSupported(name); }

void GLTextureEngine::Init() {
  ZOKConsole* console = Engine->Console;
  if (!HasExtension("GL_ARB_multitexture")) {
    MaxUnit = 1;
    GLMain->ReportError("Multitexturing not supported!");
  } else {
    GLint units = 1;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
    FetchEntryPoint(glMultiTexCoord1fARB, "glMultiTexCoord1fARB");
    FetchEntryPoint(glMultiTexCoord2fARB, "glMultiTexCoord2fARB");
    FetchEntryPoint(glMultiTexCoord3fARB, "glMultiTexCoord3fARB");
    FetchEntryPoint(glMultiTexCoord4fARB, "glMultiTexCoord4fARB");
    FetchEntryPoint(glMultiTexCoord2fvARB, "glMultiTexCoord2fvARB");
    FetchEntryPoint(glActiveTextureARB, "glActiveTextureARB");
    FetchEntryPoint(glClientActiveTextureARB, "glClientActiveTextureARB");
    // The highest unit's index, not the number of units: a driver with 4 units gives 3. The clamp
    // keeps it below MaxUnits, the same bound that Bind tests.
    MaxUnit = std::clamp<int32_t>(units - 1, 0, MaxUnits - 1);
    console->Log("ZOK GL: Extension \"GL_ARB_multitexture\" initialized!");
    console->Log("ZOK GL: Supporting " + ZOKConvert::IntToStr(MaxUnit + 1) + " Texel Units");
    if (HasExtension("GL_EXT_texture3D")) {
      FetchEntryPoint(glTexImage3D, "glTexImage3D");
      console->Log("ZOK GL: Extension \"GL_EXT_texture3D\" initialized!");
      Has3D = true;
    } else {
      Has3D = false;
    }
  }
  if (HasExtension("GL_ARB_texture_compression")) {
    console->Log("ZOK GL: Extension \"GL_ARB_texture_compression\" initialized!");
    HasCompression = true;
    SetCompression(true);
  }
  if (HasExtension("GL_EXT_texture_filter_anisotropic")) {
    console->Log("ZOK GL: Extension \"GL_EXT_texture_filter_anisotropic\" initialized!");
    HasAnisotropy = true;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &MaxAnisotropy);
    char text[32];
    // to_chars ignores the locale and writes no terminator, so the string below is built up to the
    // end it returns.
    const auto written = std::to_chars(text, text + sizeof(text), MaxAnisotropy, std::chars_format::fixed, 2);
    console->Log("ZOK GL: Maximum Anisotropy Degree: " + std::string(text, written.ptr));
    // SetAnisotropy takes in HasAnisotropy and MaxAnisotropy, which have just been found, so the
    // constructor's call is repeated. With a maximum of 2 the degree of 4 becomes 2.
    SetAnisotropy(true, 4.0f);
  }
  if (HasExtension("GL_SGIS_generate_mipmap")) {
    console->Log("ZOK GL: Extension \"GL_SGIS_generate_mipmap\" initialized!");
    HasAutoMipmap = true;
  }
  AutoMipmapOn = HasAutoMipmap;
  // glGenerateMipmap is part of GL from 3.0 on and comes with this extension before that.
  // UploadLevels may put off making mipmaps only where it exists.
  HasGenerateMipmap = epoxy_gl_version() >= 30 || HasExtension("GL_ARB_framebuffer_object");
  // Pixel rows of our pictures are packed without padding.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  DefaultFilter = 3;
  SetCompression(true);
  SetEnvironmentTextures(nullptr, nullptr);
  console->Log("ZOK GL: Texture Engine initialized!");
}

// The result lies between 4 and 4096, as the value is doubled once before the first test. For 5 it
// goes from 4 to 8 and stops; for 1 it is 4; for 5000 it stops at 4096, which is smaller than what
// was asked for, so callers must cut or scale.
int32_t GLTextureEngine::NextPowerOfTwo(int32_t n) {
  int32_t value = 2;
  do {
    value *= 2;
  } while (value < n && value <= 2048);
  return value;
}

void GLTextureEngine::SelectUnit(int32_t unit) {
  // Without multitexturing there is no unit to select: unit 0 stays current.
  if (glActiveTextureARB != nullptr) glActiveTextureARB(static_cast<GLenum>(GL_TEXTURE0_ARB + unit));
}

void GLTextureEngine::Bind(ZRTexture* texture, int32_t unit) {
  if (!TexturingOn || texture == nullptr || unit < 0 || unit >= MaxUnits) return;
  SelectUnit(unit);
  // Comes before the cache test because DisableUnit switches texturing off but leaves the unit's
  // entry in BoundTextures.
  glEnable(GL_TEXTURE_2D);
  ZRTexture*& bound = BoundTextures[static_cast<size_t>(unit)];
  // A hit skips coordinate generation and the alpha test too: they are settled when a texture is
  // newly bound, by the blend mode in force at that moment.
  if (bound == texture) return;
  glBindTexture(GL_TEXTURE_2D, texture->BindId);
  // Coordinate generation belongs to the unit, not to the texture, so the other branch has to
  // switch it off again after a sphere-mapped texture.
  if (texture->TexGen == 1) {
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
  } else {
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
  }
  if (AlphaTestRGBA) {
    if (texture->PixelType == ZRImage::PixelRGBA) {
      const bool blending = GLMain->MaterialEngine->WorkingBlendMode() != 0;
      // The test drops whole fragments. With a reference of 0.5 a texel of alpha 0.3 vanishes when
      // nothing is blended, but should still add its share when blending is on.
      if (blending && NoAlphaTestWhenBlending) {
        EnableAlphaTest(false);
      } else {
        EnableAlphaTest(true, AlphaReference);
      }
    } else {
      EnableAlphaTest(false);
    }
  }
  bound = texture;
}

void GLTextureEngine::BindSingle(ZRTexture* texture) {
  // Goes down from the highest unit so that unit 0 alone is left texturing. Without multitexturing
  // SelectUnit changes nothing and this switches off the one unit there is; Bind switches it on
  // again.
  for (int32_t unit = MaxUnit; unit >= 1; --unit) DisableUnit(unit);
  Bind(texture, 0);
}

void GLTextureEngine::DisableUnit(int32_t unit) {
  SelectUnit(unit);
  glDisable(GL_TEXTURE_2D);
}

// Counting down leaves unit 0 selected, which later calls that work on the selected unit depend
// on.
void GLTextureEngine::DisableAll() {
  for (int32_t unit = MaxUnit; unit >= 0; --unit) DisableUnit(unit);
  EnableAlphaTest(false);
}

// The texture environment is kept per unit, hence the selection. Replacing takes the texture's
// colour as it is, modulating multiplies it by the vertex colour.
void GLTextureEngine::ReplaceColour(bool on) {
  SelectUnit(0);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, on ? GL_REPLACE : GL_MODULATE);
}

// Forgets what was bound without touching GL, so the next Bind on each unit does its whole work.
void GLTextureEngine::ResetBindCache() {
  for (int32_t unit = 0; unit <= MaxUnit; ++unit) BoundTextures[static_cast<size_t>(unit)] = nullptr;
}

// For use with multitexturing only: Init fetches this entry point just when the extension is
// there.
void GLTextureEngine::MultiTexCoord2(int32_t unit, float s, float t) {
  glMultiTexCoord2fARB(static_cast<GLenum>(GL_TEXTURE0_ARB + unit), s, t);
}

void GLTextureEngine::EnableAlphaTest(bool on) { EnableAlphaTest(on, AlphaReference); }

// Fragments whose alpha equals the reference pass. The reference is set even when the test is
// switched off.
void GLTextureEngine::EnableAlphaTest(bool on, float reference) {
  GLMain->EnableAlphaTest(on);
  glAlphaFunc(GL_GEQUAL, reference);
}

// Compression 0 means none, 2 means DXT5 whatever the pixel type, and any other value lets the
// driver choose a compressed format for the pixel type. With CompressionOn off, the value is
// ignored.
int32_t GLTextureEngine::InternalFormat(int32_t pixelType, int32_t compression) const {
  if (CompressionOn && compression == 2) return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
  if (CompressionOn && compression != 0) {
    switch (pixelType) {
      case ZRImage::PixelRGB: return GL_COMPRESSED_RGB_ARB;
      case ZRImage::PixelRGBA: return GL_COMPRESSED_RGBA_ARB;
      case ZRImage::PixelAlpha: return GL_COMPRESSED_ALPHA_ARB;
      default: return GL_RGB8;
    }
  }
  switch (pixelType) {
    case ZRImage::PixelRGB: return GL_RGB8;
    case ZRImage::PixelRGBA: return GL_RGBA;
    case ZRImage::PixelAlpha: return GL_ALPHA;
    default: return GL_RGB;
  }
}

void GLTextureEngine::UploadLevels(const ZRTexture* texture, int32_t internalFormat, int32_t width, int32_t height,
                                   uint32_t format, const void* data) {
  // The name is read back from the binding, so the list below records the texture that really
  // receives the pixels. The caller must have bound it on the selected unit.
  GLint name = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
  const auto glName = static_cast<uint32_t>(name);
  // A new upload replaces whatever was put off for this name, and the name must not stand in the
  // list twice.
  std::erase(FWithoutMipmaps, glName);
  // Only uncompressed textures: a compressed one's chain is made from its
  // texels before they are decoded, so it cannot be made later the same way.
  const bool uncompressed = internalFormat == GL_RGBA || internalFormat == GL_RGB8 || internalFormat == GL_ALPHA ||
                            internalFormat == GL_RGB || internalFormat == GL_LUMINANCE8_ALPHA8;
  if (!texture->Mipmaps && uncompressed && HasGenerateMipmap && GLMain->Shortcuts.MipmapsWhenSampled) {
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE, data);
    FWithoutMipmaps.push_back(glName);
    return;
  }
  if (HasAutoMipmap && AutoMipmapOn) {
    // The driver builds the smaller levels while level 0 is being specified, so this has to be on
    // before the upload. It goes off afterwards because KeepDecoded writes level 0 again, which
    // would otherwise rebuild the chain.
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP_SGIS, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE, data);
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP_SGIS, 0);
  } else {
    // GLU scales a picture whose sides are not powers of two, so the texture's size can differ
    // from the one passed in.
    gluBuild2DMipmaps(GL_TEXTURE_2D, internalFormat, width, height, format, GL_UNSIGNED_BYTE, data);
  }
  if (GLMain->SoftwareRenderer && GLMain->Shortcuts.DecodedTextures) KeepDecoded(internalFormat);
}

// Caps the filter at plain linear while the smaller levels are missing: a default of 3 becomes 1,
// a default of 0 stays 0. Passing 3 on would make SetFilter build the levels at once and undo the
// delay.
void GLTextureEngine::SetUploadFilter(const ZRTexture* texture) {
  const bool withoutMipmaps = std::find(FWithoutMipmaps.begin(), FWithoutMipmaps.end(), texture->GLId) !=
                              FWithoutMipmaps.end();
  SetFilter(texture->GLId, withoutMipmaps ? std::min(DefaultFilter, 1) : DefaultFilter);
}

void GLTextureEngine::KeepDecoded(int32_t internalFormat) {
  // The texels go through the compression once, as before, so they are the
  // very values the sampler would decode at every sample.
  GLenum format = 0;
  GLenum decoded = 0;
  int32_t bytes = 0;
  switch (internalFormat) {
    case GL_COMPRESSED_RGB_ARB: format = GL_RGB; decoded = GL_RGB8; bytes = 3; break;
    case GL_COMPRESSED_RGBA_ARB:
    case GL_COMPRESSED_RGBA_S3TC_DXT5_EXT: format = GL_RGBA; decoded = GL_RGBA8; bytes = 4; break;
    case GL_COMPRESSED_ALPHA_ARB: format = GL_ALPHA; decoded = GL_ALPHA8; bytes = 1; break;
    default: return;
  }
  GLint compressed = GL_FALSE;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED, &compressed);
  // The driver may answer a request for compression with an uncompressed format; then there is
  // nothing to decode.
  if (compressed != GL_TRUE) return;
  // The buffer is sized without padding. At the default alignment of 4, a row of two RGB pixels
  // would take 8 bytes instead of 6 and run past the end.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Every level is read before any is given its decoded texels: once a level
  // changes format, the renderer reads the other compressed levels wrongly
  // (llvmpipe hands out a corner of level 0 for level 1).
  struct TLevel {
    GLint Width = 0;
    GLint Height = 0;
    size_t Offset = 0;
  };
  std::vector<TLevel> levels;
  std::vector<uint8_t> texels;
  for (GLint level = 0;; ++level) {
    GLint w = 0;
    GLint h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
    // GL reports size 0 for a level that does not exist, which ends a chain that stops short of
    // 1x1.
    if (w <= 0 || h <= 0) break;
    // An offset is kept rather than a pointer because the resize below may move the buffer. For a
    // 4x4 RGBA texture the levels start at 0, 64 and 80, and the buffer ends up 84 bytes long.
    levels.push_back({w, h, texels.size()});
    texels.resize(texels.size() + static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(bytes));
    glGetTexImage(GL_TEXTURE_2D, level, format, GL_UNSIGNED_BYTE, texels.data() + levels.back().Offset);
    if (w == 1 && h == 1) break;
  }
  for (size_t level = 0; level < levels.size(); ++level) {
    const TLevel& l = levels[level];
    glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLint>(decoded), l.Width, l.Height, 0, format,
                 GL_UNSIGNED_BYTE, texels.data() + l.Offset);
  }
}

void GLTextureEngine::LoadTextureFile(const std::string& path, ZRTexture* texture) {
  // The steps below bind textures directly, after which the cache would name textures that the
  // unit no longer holds.
  ResetBindCache();
  ZOKFileSystem* files = Engine->FileSystem;
  const std::string name = files->RelativeName(path, false);
  const char* const extensions[] = {"bmp", "jpg", "png", "tga"};
  const char* found = nullptr;
  std::string filePath;
  // The first extension that exists wins, so a bmp is taken before a png of the same name.
  for (const char* extension : extensions) {
    filePath = files->MakePath(name, extension);
    if (files->Exists(filePath, false)) {
      found = extension;
      break;
    }
  }
  if (found == nullptr) {
    Engine->Error("ZK_FILE", "File \"" + name + "\" not found!");
    return;
  }
  if (std::strcmp(found, "bmp") == 0) {
    if (!files->Exists(filePath, true)) return;
    texture->PixelType = ZRImage::PixelRGB;
    const int32_t internalFormat = InternalFormat(texture->PixelType, texture->Compression);
    std::vector<uint8_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
    std::string error;
    if (!SdlBitmap::ReadBMP(HostPath(filePath), pixels, width, height, error)) {
      Engine->Error("ZR_IMAGE", "Could not read image file \"" + filePath + "\": " + error);
      return;
    }
    // GL takes the rows from the bottom up.
    ZRImage::ReverseRows(pixels, static_cast<size_t>(width) * 3, height);
    glGenTextures(1, &texture->GLId);
    glBindTexture(GL_TEXTURE_2D, texture->GLId);
    UploadLevels(texture, internalFormat, width, height, GL_BGR, pixels.data());
  } else {
    auto* image = new ZRImage(name, this);
    if (image->Loaded) {
      if (std::strcmp(found, "jpg") == 0) {
        image->FlipBitmap();
        UploadBitmap(image, texture);
      } else {
        // The TGA reader has reversed the rows already; PNG rows come top first.
        if (std::strcmp(found, "png") == 0) image->FlipRaw();
        UploadRaw(image->Pixels, texture, image->PixelType, image->RawHeight, image->RawWidth, true);
      }
    }
    delete image;
  }
  // The size is asked of GL because padding or GLU's scaling may have changed it, and because
  // UploadRaw does not set it.
  QuerySize(texture->GLId, texture->Width, texture->Height);
  SetUploadFilter(texture);
}

void GLTextureEngine::UploadBitmap(ZRImage* bitmap, ZRTexture* texture) {
  int32_t width = bitmap->BitmapWidth;
  int32_t height = bitmap->BitmapHeight;
  ZRImage* padded = nullptr;
  const std::vector<uint8_t>* rows = &bitmap->Bitmap;
  if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height)) {
    // The picture goes unscaled into the first rows and columns of a black
    // one; what does not fit into 4096 is cut.
    padded = new ZRImage(this);
    padded->CreateBitmap(NextPowerOfTwo(width), NextPowerOfTwo(height), 0, 0, 0);
    // A 300x200 picture goes into one of 512x256: each row copies 900 bytes, while rows start 1536
    // bytes apart in the target and 900 apart in the source.
    const size_t copyRow = static_cast<size_t>(std::min(width, padded->BitmapWidth)) * 3;
    const int32_t copyRows = std::min(height, padded->BitmapHeight);
    for (int32_t y = 0; y < copyRows; ++y) {
      std::memcpy(padded->Bitmap.data() + static_cast<size_t>(y) * static_cast<size_t>(padded->BitmapWidth) * 3,
                  bitmap->Bitmap.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3, copyRow);
    }
    width = padded->BitmapWidth;
    height = padded->BitmapHeight;
    rows = &padded->Bitmap;
  }
  // These are the padded sizes: a 300 pixel wide picture in a 512 wide texture ends at s =
  // 300/512.
  texture->Width = width;
  texture->Height = height;
  texture->PixelType = ZRImage::PixelRGB;
  const int32_t internalFormat = InternalFormat(texture->PixelType, texture->Compression);
  ResetBindCache();
  glGenTextures(1, &texture->GLId);
  glBindTexture(GL_TEXTURE_2D, texture->GLId);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  UploadLevels(texture, internalFormat, width, height, GL_BGR, rows->data());
  // The rows may point into the padded picture, so it is freed only once GL has taken its copy.
  delete padded;
  SetUploadFilter(texture);
}

// Height comes before width here, the reverse of UploadLevels. The texture's Width and Height are
// left to the caller.
void GLTextureEngine::UploadRaw(const std::vector<uint8_t>& pixels, ZRTexture* texture, int32_t pixelType,
                                int32_t height, int32_t width, bool picture) {
  ResetBindCache();
  GLenum format = GL_RGB;
  switch (pixelType) {
    case ZRImage::PixelRGB: format = GL_RGB; break;
    case ZRImage::PixelRGBA: format = GL_RGBA; break;
    case ZRImage::PixelAlpha: format = GL_ALPHA; break;
    default:
      // After the report the pixels are treated as RGB, three bytes each.
      GLMain->ReportError("Undefined texture format (" + ZOKConvert::IntToStr(pixelType) + ") !");
      break;
  }
  // GL reads width x height pixels of the format: never more than the buffer holds.
  const int32_t bytes = format == GL_RGBA ? 4 : format == GL_ALPHA ? 1 : 3;
  // Counted in 64 bits: 40000x40000 RGBA pixels need 6.4 billion bytes, which 32 bits cannot hold.
  // Even the largest sizes the parameters allow fit.
  const uint64_t needed = static_cast<uint64_t>(std::max(width, 0)) * static_cast<uint64_t>(std::max(height, 0)) *
                          static_cast<uint64_t>(bytes);
  if (width < 0 || height < 0 || needed > pixels.size()) return;
  texture->PixelType = pixelType;
  int32_t internalFormat = InternalFormat(pixelType, texture->Compression);
  // A grey picture (the font) as luminance and alpha: half the memory, and
  // sampling hands out the same red, green, blue and alpha. GL takes the
  // luminance from the red channel.
  if (picture && internalFormat == GL_RGBA && GLMain->Shortcuts.GreyPictures &&
      IsGrey(pixels, static_cast<size_t>(width) * static_cast<size_t>(height))) {
    internalFormat = GL_LUMINANCE8_ALPHA8;
  }
  glGenTextures(1, &texture->GLId);
  glBindTexture(GL_TEXTURE_2D, texture->GLId);
  // An empty buffer gets this far only when the width or the height is 0.
  UploadLevels(texture, internalFormat, width, height, format, pixels.empty() ? nullptr : pixels.data());
  SetUploadFilter(texture);
}

// Modes are 0 nearest, 1 linear, 2 linear within the nearest mipmap level, and 3 blended between
// two levels. Any other mode keeps the present filter, though the anisotropy is still set. The
// texture stays bound on the selected unit, without BoundTextures being told.
void GLTextureEngine::SetFilter(uint32_t glName, int32_t mode) {
  glBindTexture(GL_TEXTURE_2D, glName);
  static const GLint filters[4][2] = {{GL_NEAREST, GL_NEAREST},
                                      {GL_LINEAR, GL_LINEAR},
                                      {GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST},
                                      {GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR}};
  const auto withoutMipmaps = std::find(FWithoutMipmaps.begin(), FWithoutMipmaps.end(), glName);
  if (mode >= 2 && mode <= 3 && withoutMipmaps != FWithoutMipmaps.end()) {
    // The levels must exist before a mipmap filter is set: a texture with level 0 alone is
    // incomplete then, and GL draws as if it were not there.
    glGenerateMipmap(GL_TEXTURE_2D);
    FWithoutMipmaps.erase(withoutMipmaps);
  }
  if (mode >= 0 && mode <= 3) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filters[mode][0]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filters[mode][1]);
  }
  if (HasAnisotropy) {
    // A degree of 1 means no anisotropy; nearest filtering gets it too, so that its texels stay
    // unblended.
    const float degree = AnisotropyOn && mode > 0 ? std::floor(AnisotropyDegree) : 1.0f;
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, degree);
  }
}

// Clamping to the edge keeps linear samples at the border from mixing in texels of the opposite
// side, as repeating does.
void GLTextureEngine::SetWrap(ZRTexture* texture, bool clampS, bool clampT) {
  glBindTexture(GL_TEXTURE_2D, texture->GLId);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, clampS ? GL_CLAMP_TO_EDGE : GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, clampT ? GL_CLAMP_TO_EDGE : GL_REPEAT);
}

void GLTextureEngine::DeleteGLTexture(uint32_t glName) {
  // GL may hand the name out again, and a leftover entry would make SetFilter overwrite the
  // smaller levels of the new texture. The test below passes over 0 and names that are no
  // textures.
  std::erase(FWithoutMipmaps, glName);
  if (glIsTexture(glName)) glDeleteTextures(1, &glName);
}

void GLTextureEngine::QuerySize(uint32_t glName, int32_t& width, int32_t& height) {
  glBindTexture(GL_TEXTURE_2D, glName);
  GLint w = 0;
  GLint h = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
  width = w;
  height = h;
}

// Textures already loaded keep their degree until SetFilter runs on them again.
void GLTextureEngine::SetAnisotropy(bool on, float degree) {
  AnisotropyOn = on && HasAnisotropy;
  AnisotropyDegree = std::min(degree, MaxAnisotropy);
}

// Takes effect when Bind next binds a texture anew. With rgba off, Bind leaves the alpha test as
// it finds it.
void GLTextureEngine::SetAlphaTest(bool rgba, bool skipWhenBlending, float reference) {
  AlphaTestRGBA = rgba;
  NoAlphaTestWhenBlending = skipWhenBlending;
  AlphaReference = reference;
}

void GLTextureEngine::SetEnvironmentTextures(ZRTexture* sphere, ZRTexture* cube) {
  SphereEnvironment = sphere;
  CubeEnvironment = cube;
}
