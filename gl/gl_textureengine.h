#pragma once
// Everything the renderer knows about GL textures: the texture extensions of
// the driver, how picture files become GL textures (probing, formats,
// mipmaps, filtering, anisotropy, compression), which texture is bound on
// which unit (the bind cache) and the alpha test that goes with RGBA textures.
//
// Entry points carry their GL names; libepoxy's header maps each name to a
// symbol of its own, so these members hold exactly what was fetched here.

#include "zok_object.h"

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class ZRTexture;
class ZRImage;

class GLTextureEngine : public ZOKObject {
public:
  static constexpr int32_t MaxUnits = 8;

  explicit GLTextureEngine(ZOKObject* device);
  const char* ClassName() const override { return "GLTextureEngine"; }

  void Init();

  // Smallest power of two >= n, never below 4 nor above 4096.
  static int32_t NextPowerOfTwo(int32_t n);
  static bool IsPowerOfTwo(int32_t n) { return n == NextPowerOfTwo(n); }

  void Bind(ZRTexture* texture, int32_t unit);
  void BindSingle(ZRTexture* texture);
  void DisableUnit(int32_t unit);
  void DisableAll();
  // Unit 0 takes the texture's colour and alpha as the fragment's (on) or
  // multiplies them by the fragment's (off, the usual way).
  void ReplaceColour(bool on);
  void ResetBindCache();
  void MultiTexCoord2(int32_t unit, float s, float t);
  void EnableAlphaTest(bool on);
  void EnableAlphaTest(bool on, float reference);

  void LoadTextureFile(const std::string& path, ZRTexture* texture);
  // A 24-bit blue-green-red picture (an image's bitmap form), padded with
  // black to power-of-two sides.
  void UploadBitmap(ZRImage* bitmap, ZRTexture* texture);
  // Pixels of the given type; `picture` for a picture read from a file, which
  // is kept as luminance and alpha when its colour channels agree everywhere
  // (see TDrawShortcuts::GreyPictures).
  void UploadRaw(const std::vector<uint8_t>& pixels, ZRTexture* texture, int32_t pixelType, int32_t height,
                 int32_t width, bool picture = false);
  // Filter modes 0 nearest, 1 linear, 2 and 3 with mipmaps; a texture
  // uploaded without its mipmap chain gets it when a mode with mipmaps is set.
  void SetFilter(uint32_t glName, int32_t mode);
  void SetWrap(ZRTexture* texture, bool clampS, bool clampT);
  void DeleteGLTexture(uint32_t glName);
  // Width and height of level 0 of a GL texture.
  void QuerySize(uint32_t glName, int32_t& width, int32_t& height);
  // Replaces every mipmap level of the bound texture, when the driver keeps
  // it compressed, with the texels it decodes to, in the uncompressed format
  // of the same base.
  void KeepDecoded(int32_t internalFormat);
  // The internal format of a texture of this pixel type and compression.
  int32_t InternalFormat(int32_t pixelType, int32_t compression) const;

  void SetCompression(bool on) { CompressionOn = on && HasCompression; }
  void SetAnisotropy(bool on, float degree);
  void SetAlphaTest(bool rgba, bool skipWhenBlending, float reference);
  void SetDefaultFilter(int32_t mode) { DefaultFilter = mode; }
  void SetEnvironmentTextures(ZRTexture* sphere, ZRTexture* cube);

  PFNGLMULTITEXCOORD1FARBPROC glMultiTexCoord1fARB = nullptr;
  PFNGLMULTITEXCOORD2FARBPROC glMultiTexCoord2fARB = nullptr;
  PFNGLMULTITEXCOORD3FARBPROC glMultiTexCoord3fARB = nullptr;
  PFNGLMULTITEXCOORD4FARBPROC glMultiTexCoord4fARB = nullptr;
  PFNGLMULTITEXCOORD2FVARBPROC glMultiTexCoord2fvARB = nullptr;
  PFNGLACTIVETEXTUREARBPROC glActiveTextureARB = nullptr;
  PFNGLCLIENTACTIVETEXTUREARBPROC glClientActiveTextureARB = nullptr;
  PFNGLTEXIMAGE3DPROC glTexImage3D = nullptr;
  int32_t MaxUnit = 0;
  bool Has3D = false;
  bool HasCompression = false;
  bool CompressionOn = false;
  bool HasAnisotropy = false;
  float MaxAnisotropy = 0;
  bool AnisotropyOn = false;
  float AnisotropyDegree = 0;
  bool HasAutoMipmap = false;
  bool AutoMipmapOn = false;
  // glGenerateMipmap exists: a mipmap chain can be made after the upload.
  bool HasGenerateMipmap = false;
  int32_t DefaultFilter = 0;
  ZRTexture* SphereEnvironment = nullptr;
  ZRTexture* CubeEnvironment = nullptr;
  bool AlphaTestRGBA = true;
  bool NoAlphaTestWhenBlending = true;
  float AlphaReference = 0.5f;
  std::array<ZRTexture*, MaxUnits> BoundTextures{};
  bool TexturingOn = true;

protected:
  // The extension test; a seam for trying the engine on other drivers.
  virtual bool HasExtension(const std::string& name);

private:
  void SelectUnit(int32_t unit);
  // Level 0 and the mipmap chain of the bound texture; a texture sampled
  // without mipmaps gets level 0 alone (see TDrawShortcuts::MipmapsWhenSampled).
  void UploadLevels(const ZRTexture* texture, int32_t internalFormat, int32_t width, int32_t height,
                    uint32_t format, const void* data);
  // The default filter, without mipmaps for a texture uploaded without them.
  void SetUploadFilter(const ZRTexture* texture);
  // GL names of textures uploaded without their mipmap chain.
  std::vector<uint32_t> FWithoutMipmaps;
};
