// The font description over arbitrary text, beside a small valid glyph
// picture. A font loads its glyph picture as a texture, so the target needs a
// GL context; without a display it reads nothing.

#include "fuzz_support.h"
#include "resource_font.h"
#include "zok_main.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZOKEngine* engine = FuzzSupport::StartEngine();
  if (!FuzzSupport::StartGL()) return 0;
  // A 16 x 16 grey-scale glyph picture: one pixel per glyph.
  FuzzSupport::WriteTga("fonts/f.tga", 3, 8, 16, 16);
  FuzzSupport::WriteFile("fonts/f.txt", data, size);
  delete new ZRFont("fonts\\f", engine);
  return 0;
}
