// The high-score file over arbitrary bytes. A table that loads is saved and
// loaded again and must come back unchanged; a file that does not load must
// stay as it was (the player's scores are never overwritten by the default).

#include "app_game_highscore.h"
#include "fuzz_support.h"
#include "zok_file.h"
#include "zok_main.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string FileBytes(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZOKEngine* engine = FuzzSupport::StartEngine();
  FuzzSupport::WriteFile("data/highscore.data", data, size);
  const std::string hostPath = engine->FileSystem->ProgramFolder() + "data/highscore.data";
  auto* table = new ZAGHighScore(engine);
  table->Load();
  if (table->Unreadable) {
    delete table;
    if (FileBytes(hostPath) != std::string(reinterpret_cast<const char*>(data), size)) std::abort();
    return 0;
  }
  const auto entries = table->Entries;
  if (!table->Save()) std::abort();
  table->Load();
  for (size_t i = 0; i < entries.size(); ++i) {
    if (table->Entries[i].Name != entries[i].Name || table->Entries[i].Score != entries[i].Score) std::abort();
  }
  delete table;
  return 0;
}
