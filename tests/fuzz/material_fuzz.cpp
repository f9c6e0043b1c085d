// The material script over arbitrary text. Texture imports load through the
// texture engine, so the target needs a GL context; without a display it
// reads nothing. A small valid texture "materials/t" is there to import.

#include "fuzz_support.h"
#include "resource_material.h"
#include "zok_main.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZOKEngine* engine = FuzzSupport::StartEngine();
  if (!FuzzSupport::StartGL()) return 0;
  FuzzSupport::WriteTga("materials/t.tga", 2, 24, 2, 2);
  FuzzSupport::WriteFile("materials/m.txt", data, size);
  delete new ZRMaterial("materials\\m", engine);
  return 0;
}
