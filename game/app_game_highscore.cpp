#include "app_game_highscore.h"

#include "file_file.h"
#include "zok_console.h"
#include "zok_file.h"
#include "zok_main.h"

#include <filesystem>
#include <memory>
#include <system_error>

namespace {

struct TFileDeleter {
  void operator()(ZOKFile* file) const { delete file; }
};
using TFilePtr = std::unique_ptr<ZOKFile, TFileDeleter>;

// Bytes of a table as it is written: per entry a 2-byte length, the name and a 4-byte score.
uintmax_t FileSize(const std::array<ZAGHighScore::TEntry, ZAGHighScore::EntryCount>& entries) {
  uintmax_t size = 0;
  for (const ZAGHighScore::TEntry& entry : entries) {
    size += 2 + entry.Name.size() + 4;
  }
  return size;
}

}  // namespace

ZAGHighScore::ZAGHighScore(ZOKObject* owner) : ZOKObject(owner, "Game Highscore") { Reset(); }

ZAGHighScore::~ZAGHighScore() {
  if (!Unreadable) {
    Save();
  }
}

std::string ZAGHighScore::Path() const { return Engine->FileSystem->Path.HighScores + "highscore.data"; }

int32_t ZAGHighScore::Rank(int32_t score) const {
  for (int32_t i = 0; i < EntryCount; ++i) {
    if (Entries[static_cast<size_t>(i)].Score <= score) {
      return i;
    }
  }
  return -1;
}

void ZAGHighScore::Place(const std::string& name, int32_t score) {
  const int32_t rank = Rank(score);
  if (rank == -1) {
    return;
  }
  for (int32_t i = EntryCount - 1; i > rank; --i) {
    Entries[static_cast<size_t>(i)] = Entries[static_cast<size_t>(i - 1)];
  }
  Entries[static_cast<size_t>(rank)] = TEntry{name, score};
}

void ZAGHighScore::Insert(const std::string& name, int32_t score) {
  if (Rank(score) == -1) {
    return;
  }
  Place(name, score);
  Unreadable = false;
  Save();
}

void ZAGHighScore::Reset() {
  for (TEntry& entry : Entries) {
    entry = TEntry{"empty", 0};
  }
  Place("Meister", 9999999);
  Place("HAL", 1);
}

void ZAGHighScore::Load() {
  const std::string path = Path();
  RemoveUnfinishedSave();
  if (!Engine->FileSystem->Exists(path, false)) {
    Reset();
    Loaded = true;
    // A table that could not be written stays in memory as it is.
    if (!Save()) {
      return;
    }
  }
  std::array<TEntry, EntryCount> read;
  try {
    TFilePtr file(Engine->FileSystem->OpenRead(path, ZOKFile::ModeBinary));
    for (TEntry& entry : read) {
      entry.Name = file->ReadString();
      entry.Score = file->ReadInt();
    }
  } catch (const EZKFileError& error) {
    Reset();
    Unreadable = true;
    Loaded = true;
    Engine->Error("ZK_FILE", "High score table \"" + path + "\" could not be read (" + error.what() +
                                 "); the default table is used");
    return;
  }
  Entries = read;
  Unreadable = false;
  Loaded = true;
}

void ZAGHighScore::RemoveUnfinishedSave() {
  // A save replaces the table only by renaming its finished temporary file,
  // so a temporary file still there is one whose save was cut short: the
  // table beside it is whole, the temporary file is not to be trusted.
  const std::string temporary = HostPath(Path() + ".tmp");
  std::error_code error;
  if (!std::filesystem::is_regular_file(temporary, error)) {
    return;
  }
  if (std::filesystem::remove(temporary, error)) {
    Engine->Console->Log("High score table: removed the unfinished save \"" + Path() + ".tmp\"");
  }
}

bool ZAGHighScore::Save() {
  const std::string path = Path();
  const std::string temporary = path + ".tmp";
  std::error_code ignored;
  if (!Loaded && std::filesystem::exists(HostPath(path), ignored)) {
    Engine->Console->Log("High score table: not saved, as \"" + path + "\" was never read");
    return false;
  }
  try {
    {
      // Always a new file: a leftover at the temporary name (a FIFO among
      // them) is removed rather than written through.
      TFilePtr file(Engine->FileSystem->Open(temporary, ZOKFile::ModeBinary, false, ZOKFile::AccessReplace));
      for (const TEntry& entry : Entries) {
        file->WriteString(entry.Name);
        file->WriteInt(entry.Score);
      }
      // The new table is on the disk before any name points at it.
      file->Sync();
    }
    // A short file means the disk refused part of it.
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(HostPath(temporary), error);
    if (error || size != FileSize(Entries)) {
      throw EZKFileError("Cannot write to \"" + temporary + "\"");
    }
    // The temporary file's entry is durable before it replaces the table, and
    // the replacement is durable before the save counts as done: after a power
    // cut the folder holds either the old table or the new one.
    SyncFolderOf(HostPath(temporary));
    std::filesystem::rename(HostPath(temporary), HostPath(path), error);
    if (error) {
      throw EZKFileError("Cannot replace \"" + path + "\": " + error.message());
    }
    SyncFolderOf(HostPath(path));
  } catch (const EZKFileError& error) {
    if (std::filesystem::is_regular_file(HostPath(temporary), ignored)) {
      std::filesystem::remove(HostPath(temporary), ignored);
    }
    Engine->Error("ZK_FILE", "High score table could not be saved (" + std::string(error.what()) + ")");
    return false;
  }
  return true;
}
