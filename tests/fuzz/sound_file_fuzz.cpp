// One sound file through the sound system's loader: the input is written as
// "sounds/f.wav" and decoded as a listed sound would be. No output device is
// opened, so the decoded sound is refused afterwards for want of one.

#include "fuzz_support.h"
#include "resource_sound.h"
#include "sound_main.h"
#include "zok_main.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZOKEngine* engine = FuzzSupport::StartEngine();
  FuzzSupport::WriteFile("sounds/f.wav", data, size);
  auto* sound = new ZOKSound(engine);
  sound->AutoLoad = false;
  sound->AddSound("sounds\\f");
  delete sound;
  return 0;
}
