#pragma once
// The folder of recorded matches, "replays/" beside the high-score table.
// Each recording is named after the time its match began,
// "2026-12-30_23-40-12.tolvoreplay", with "_2", "_3" and so on added when
// two matches began in the same second, so that the names sort by time. Only
// regular files named so are the folder's: others are neither listed nor
// removed. What is kept is counted by name, so a recording this game cannot
// read (one a newer version made, say) keeps its place until newer ones
// push it out.

#include "app_game_replay.h"

#include <cstdint>
#include <string>
#include <vector>

// One recording in the folder, as a listing shows it.
struct TAGReplayListing {
  std::string Path;        // host path
  TAGReplayHeader Header;  // without the settings
  uint32_t StepCount = 0;
};

class ZAGReplayFolder {
public:
  static constexpr const char* Extension = ".tolvoreplay";
  // At most this many names for matches that began in one second.
  static constexpr int32_t MaxNamesPerSecond = 1000;

  // hostFolder ends with "/".
  explicit ZAGReplayFolder(std::string hostFolder);
  // The folder of this game's user: "replays/" in the high-score folder.
  static std::string DefaultFolder();
  const std::string& Folder() const { return FFolder; }

  // The readable recordings, newest first, read no further than their
  // headers; other files, links, folders and unreadable recordings are
  // passed over.
  std::vector<TAGReplayListing> List() const;
  // Writes a finished recording under a new name (making the folder when
  // needed); once it is safely there, removes the oldest recordings so that
  // keep are left, the new one among them, and the temporary files of saves
  // that were cut short. keep 0 (or less) writes nothing and removes
  // nothing. Answers the host path written, empty when none. Raises
  // EZKFileError when the recording cannot be written; the folder's
  // recordings are then as they were.
  std::string Store(const ZAGReplay& replay, int32_t keep) const;
  // The file name of a recording whose match began at a time
  // ("YYYY-MM-DD HH:MM:SS") and was the first to begin in that second;
  // empty when the time is not of that form.
  static std::string NameFor(const std::string& began);

private:
  // The folder's recordings by file name, newest first.
  std::vector<std::string> Names() const;

  std::string FFolder;
};
