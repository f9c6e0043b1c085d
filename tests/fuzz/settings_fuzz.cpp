// The settings reader over an arbitrary tolvo.ini.

#include "app_ini.h"
#include "fuzz_support.h"
#include "zok_main.h"

#include <cstdint>

// Each input replaces tolvo.ini and is loaded by a new ZAIni, so no settings object outlives its
// input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZOKEngine* engine = FuzzSupport::StartEngine();
  FuzzSupport::WriteFile("tolvo.ini", data, size);
  auto* ini = new ZAIni(engine);
  ini->LoadDefault();
  delete ini;
  return 0;
}
