// The material script over arbitrary text. Texture imports load through the
// texture engine, so the target needs a GL context; without a display it
// reads nothing. A small valid texture "materials/t" is there to import.

#include "fuzz_support.h"
#include "resource_material.h"
#include "zok_main.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZOKEngine* engine = FuzzSupport::StartEngine();
  if (!FuzzSupport::StartGL()) return 0;
  static const bool texture = [] {
    // A 2 x 2 true-colour TGA.
    std::vector<uint8_t> tga(18 + 12, 0x40);
    const uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0};
    std::copy(header, header + 18, tga.begin());
    FuzzSupport::WriteFile("materials/t.tga", tga.data(), tga.size());
    return true;
  }();
  (void)texture;
  FuzzSupport::WriteFile("materials/m.txt", data, size);
  delete new ZRMaterial("materials\\m", engine);
  return 0;
}
