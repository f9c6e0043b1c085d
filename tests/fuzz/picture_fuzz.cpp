// One picture format through the public loader: the input is written as
// "pictures/x.<PICTURE_EXTENSION>" and read as an image and, where a GL
// context can be had, as a texture (the texture engine has its own BMP path
// and its own padding and flipping of the other formats).

#include "fuzz_support.h"
#include "resource_image.h"
#include "resource_texture.h"
#include "zok_main.h"

#include <cstdint>

#ifndef PICTURE_EXTENSION
#error "PICTURE_EXTENSION names the picture format of this target"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZOKEngine* engine = FuzzSupport::StartEngine();
  const bool gl = FuzzSupport::StartGL();
  FuzzSupport::WriteFile("pictures/x." PICTURE_EXTENSION, data, size);
  auto* image = new ZRImage("pictures\\x", engine);
  if (image->Loaded) {
    image->FlipBitmap();
    image->FlipRaw();
  }
  delete image;
  if (gl) delete new ZRTexture("pictures\\x", engine);
  return 0;
}
