/*
 * Keeps the score table in memory in falling order and moves it to and from its file. Load reads
 * the file or falls back to Reset, Insert places an entry and saves at once, and the destructor
 * saves again. Two flags guard the player's file: Loaded stops a table that was never read from
 * replacing an existing file, and Unreadable stops the destructor from writing the default table
 * over a file that could not be read.
 */
#include "app_game_highscore.h"

#include "file_atomic.h"
#include "file_file.h"
#include "zok_console.h"
#include "zok_file.h"
#include "zok_main.h"

#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace {

struct TFileDeleter {
  void operator()(ZOKFile* file) const { delete file; }
};
using TFilePtr = std::unique_ptr<ZOKFile, TFileDeleter>;

// The table as the file holds it: per entry a 16-bit little-endian name
// length, the name's bytes and a 32-bit little-endian score.
std::vector<uint8_t> TableBytes(const std::array<ZAGHighScore::TEntry, ZAGHighScore::EntryCount>& entries) {
  std::vector<uint8_t> bytes;
  for (const ZAGHighScore::TEntry& entry : entries) {
    // The length is cut to 16 bits and exactly that many bytes follow, so the entries after a
    // longer name still line up: 70000 bytes would be stored as 4464. The entry "HAL" with score 1
    // becomes 3, 0, H, A, L, 1, 0, 0, 0.
    const auto length = static_cast<uint16_t>(entry.Name.size());
    bytes.push_back(static_cast<uint8_t>(length & 0xFF));
    bytes.push_back(static_cast<uint8_t>(length >> 8));
    bytes.insert(bytes.end(), entry.Name.begin(), entry.Name.begin() + length);
    const auto score = static_cast<uint32_t>(entry.Score);
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>((score >> shift) & 0xFF));
  }
  return bytes;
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
  // Relies on the falling order of the entries. With the default scores 9999999, 1, 0 and on, a
  // score of 5 gives index 1 and a score of 0 gives index 2, the first of the zeros.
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
  // Moves entries down from the bottom up, so that each is copied before it is overwritten.
  for (int32_t i = EntryCount - 1; i > rank; --i) {
    Entries[static_cast<size_t>(i)] = Entries[static_cast<size_t>(i - 1)];
  }
  Entries[static_cast<size_t>(rank)] = TEntry{name, score};
}

void ZAGHighScore::Insert(const std::string& name, int32_t score) {
  // Checked before anything changes: a score that makes no entry must not clear Unreadable, or the
  // destructor would write over the file that was kept.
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
  // Read into a separate table first, so that a file that breaks off halfway leaves no mix of old
  // and new entries.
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
  std::error_code ignored;
  if (!Loaded && std::filesystem::exists(HostPath(path), ignored)) {
    Engine->Console->Log("High score table: not saved, as \"" + path + "\" was never read");
    return false;
  }
  const std::vector<uint8_t> bytes = TableBytes(Entries);
  std::string error;
  if (!WriteFileAtomically(HostPath(path), bytes.data(), bytes.size(), error)) {
    Engine->Error("ZK_FILE", "High score table could not be saved (" + error + ")");
    return false;
  }
  return true;
}
