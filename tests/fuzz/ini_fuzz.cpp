// The INI unit over arbitrary text: reading any key, writing one and reading
// the written text back must give the written value.

#include "ini_file.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  IniFile file;
  file.LoadFromText(std::string(reinterpret_cast<const char*>(data), size));
  for (const char* key : {"Width", "Height", "Volume", "PlayerName"}) {
    file.ReadString("DISPLAY", key, "fallback");
    file.Read("PLAYER1", key);
  }
  file.Write("DISPLAY", "Width", "640");
  file.Write("NEW SECTION", "Key", "value");
  IniFile again;
  again.LoadFromText(file.ToText());
  if (again.Read("DISPLAY", "Width") != "640" || again.Read("NEW SECTION", "Key") != "value") std::abort();
  return 0;
}
