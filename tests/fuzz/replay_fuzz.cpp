// The replay file over arbitrary bytes. A file that is read must be one the
// game could have written: written again, it reads back the same recording,
// its header reads alone the same, and playing it forward or seeking into it
// gives the same commands as looking them up.

#include "app_game_replay.h"
#include "file_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZAGReplay replay;
  try {
    replay = ZAGReplay::Decode(data, size);
  } catch (const EZKFileError&) {
    return 0;
  }
  const std::vector<uint8_t> bytes = replay.Encode();
  if (bytes.size() > size) std::abort();  // the game's own coding is never longer
  if (!(ZAGReplay::Decode(bytes.data(), bytes.size()) == replay)) std::abort();
  uint32_t steps = 0;
  TAGReplayHeader summary = ZAGReplay::DecodeSummary(data, size, steps);
  summary.Settings = replay.Header.Settings;
  if (steps != replay.StepCount() || !(summary == replay.Header)) std::abort();

  // The first steps played forward, and a seek to the last.
  ZAGReplayCursor cursor(replay);
  for (uint32_t step = 0; step < std::min<uint32_t>(replay.StepCount(), 4096); ++step, cursor.Next()) {
    for (const int32_t side : {1, 2}) {
      if (!(cursor.Command(side) == replay.Commands(step, side))) std::abort();
    }
  }
  if (replay.StepCount() > 0) {
    cursor.Seek(replay.StepCount() - 1);
    if (!(cursor.Command(2) == replay.Commands(replay.StepCount() - 1, 2))) std::abort();
    cursor.Next();
  }
  if (!cursor.AtEnd()) std::abort();
  return 0;
}
