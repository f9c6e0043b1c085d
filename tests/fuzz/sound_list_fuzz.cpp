// The sound list over arbitrary text, with one small valid sound
// "sounds/a.wav" for the list to name. No output device is opened: every
// listed file is still decoded, then refused for want of a device.

#include "fuzz_support.h"
#include "sound_main.h"
#include "zok_main.h"

#include <cstdint>
#include <vector>

namespace {

// A 16-bit mono PCM WAV file of `frames` silent frames at 8000 Hz.
std::vector<uint8_t> SilentWave(uint32_t frames) {
  const uint32_t bytes = frames * 2;
  std::vector<uint8_t> wave;
  const auto text = [&](const char* s) { wave.insert(wave.end(), s, s + 4); };
  const auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) wave.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  const auto u16 = [&](uint16_t v) {
    wave.push_back(static_cast<uint8_t>(v));
    wave.push_back(static_cast<uint8_t>(v >> 8));
  };
  text("RIFF");
  u32(36 + bytes);
  text("WAVE");
  text("fmt ");
  u32(16);
  u16(1);
  u16(1);
  u32(8000);
  u32(16000);
  u16(2);
  u16(16);
  text("data");
  u32(bytes);
  wave.resize(wave.size() + bytes, 0);
  return wave;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZOKEngine* engine = FuzzSupport::StartEngine();
  static const std::vector<uint8_t> wave = SilentWave(64);
  FuzzSupport::WriteFile("sounds/a.wav", wave.data(), wave.size());
  FuzzSupport::WriteFile("sounds/list.txt", data, size);
  auto* sound = new ZOKSound(engine);
  sound->AutoLoad = false;
  sound->LoadList("sounds\\list");
  delete sound;
  return 0;
}
