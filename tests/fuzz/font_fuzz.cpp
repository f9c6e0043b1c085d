// The font description over arbitrary text, beside a small valid glyph
// picture. A font loads its glyph picture as a texture, so the target needs a
// GL context; without a display it reads nothing.

#include "fuzz_support.h"
#include "resource_font.h"
#include "zok_main.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZOKEngine* engine = FuzzSupport::StartEngine();
  if (!FuzzSupport::StartGL()) return 0;
  static const bool glyphs = [] {
    // A 16 x 16 grey-scale TGA: one pixel per glyph.
    std::vector<uint8_t> tga(18 + 256, 0x80);
    const uint8_t header[18] = {0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 16, 0, 8, 0};
    std::copy(header, header + 18, tga.begin());
    FuzzSupport::WriteFile("fonts/f.tga", tga.data(), tga.size());
    return true;
  }();
  (void)glyphs;
  FuzzSupport::WriteFile("fonts/f.txt", data, size);
  delete new ZRFont("fonts\\f", engine);
  return 0;
}
