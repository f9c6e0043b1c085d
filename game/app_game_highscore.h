#pragma once
// The ten best scores with their names, best first, kept in the file
// "data\highscore.data" of the program folder: ten entries and nothing else,
// each a 16-bit name length, the name's bytes and a 32-bit score, all
// little-endian.
//
// The table is written after every insert and again at shutdown, always to a
// temporary file in the same folder that is synced to the disk and then
// replaces the old one, so a crash, a power cut or a full disk never leaves a
// half-written table behind; a temporary file left by a killed save is
// removed when the table is next loaded. A file that
// cannot be read in full gives the default table and a report, and is left
// untouched until a new entry is made; a folder that cannot be written is
// reported and the game goes on. Until the table has been loaded it is the
// default one, and it never replaces a file it was not read from: a game
// whose start-up fails leaves the player's table as it was.

#include "zok_object.h"

#include <array>
#include <cstdint>
#include <string>

class ZAGHighScore : public ZOKObject {
public:
  static constexpr int32_t EntryCount = 10;

  struct TEntry {
    std::string Name;
    int32_t Score = 0;
  };

  explicit ZAGHighScore(ZOKObject* owner);
  ~ZAGHighScore() override;
  const char* ClassName() const override { return "ZAGHighScore"; }

  // The first index whose score is less than or equal to the score, so a tie
  // goes before the older entry; -1 when the score makes no entry.
  int32_t Rank(int32_t score) const;
  // Enters the name at its rank (the last entry drops off) and saves.
  void Insert(const std::string& name, int32_t score);
  void Reset();
  void Load();
  // False when the file could not be written (reported), or when a table
  // that was never loaded would replace an existing file (logged).
  bool Save();

  const TEntry& Entry(int32_t index) const { return Entries[static_cast<size_t>(index)]; }
  std::string Path() const;

  std::array<TEntry, EntryCount> Entries;
  // The file could not be read: the table in memory is the default one, and
  // the file is kept as it is until an entry is inserted.
  bool Unreadable = false;
  // Load has looked at the file: read it, made it, or found it unreadable.
  bool Loaded = false;

private:
  void Place(const std::string& name, int32_t score);
  // Deletes the temporary file of a save that was killed before it finished.
  void RemoveUnfinishedSave();
};
