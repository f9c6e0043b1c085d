#pragma once
// A named GL texture made from a picture file of the data folders, or an
// empty RGBA texture used as a render target. The texture owns its GL name.

#include "resource_main.h"

#include <cstdint>
#include <string>

class ZRTexture : public ZOKResource {
public:
  ZRTexture();
  explicit ZRTexture(ZOKObject* owner);
  ZRTexture(const std::string& name, ZOKObject* owner);
  ~ZRTexture() override;
  const char* ClassName() const override { return "ZRTexture"; }

  void Load(const std::string& name) override;
  void Unload() override;

  void CreateEmptyRGBA(int32_t width, int32_t height, uint8_t fillByte);
  void SetWrap(bool clampS, bool clampT);
  void SetFilter(int32_t mode);
  // 0 = never compress, 2 = DXT5, others = the generic compressed format;
  // takes effect at the next upload.
  void SetCompression(int32_t mode) { Compression = mode; }
  void SetEnvironment(int32_t texGen, int32_t source);
  // False for a texture sampled without mipmaps (render targets, fonts); takes
  // effect at the next upload.
  void SetMipmaps(bool on) { Mipmaps = on; }

  uint32_t GLId = 0;
  uint32_t BindId = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t PixelType = 0;
  int32_t Compression = -1;
  bool Mipmaps = true;
  int32_t TexGen = 0;
  int32_t EnvSource = 0;
  bool ClampS = false;
  bool ClampT = false;
  int32_t Index = 0;
};
