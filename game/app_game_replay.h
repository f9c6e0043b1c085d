#pragma once
// A recorded match: what it was played with (the game's version, the rule
// settings, the seed of the rules' random sequence, when it began, who
// played) and how it ended, and every step's command of both sides, from
// which the match plays again step for step.
//
// In memory and in the file the commands are kept as runs: a side's command
// changes a few times a second while the rules take 256 steps a second, so a
// run (how many steps, the keys, the stick when it moved) is a handful of
// bytes for many steps. A recording's memory grows with its runs, never with
// what a file claims, so a hostile file cannot make the game allocate more
// than its own size warrants.
//
// The file, all numbers little-endian:
//   "TOLVORPL", u16 format version,
//   texts (u16 byte count, the bytes): game version, began, left name, right name,
//   u32 seed, u32 step count, i32 left score, i32 right score,
//   u16 settings count, that many (key text, value text),
//   the runs of side 1 covering every step, then those of side 2, and nothing after.
// A run is a LEB128 step count (1 or more), a byte of keys (bit 0 up, 1 down,
// 2 pause, 3 quit, 4 help, 5 hint, 6 computer, 7: the stick moved) and, when
// bit 7 is set, the stick's 32-bit float as it was, bit for bit. Each side's
// stick starts at 0. A reader refuses a text, a count or a file beyond the
// bounds below and a stick outside -1 to 1.
//
// A file whose format version is newer than this game's is refused; an older
// or equal one is read whatever game version wrote it.

#include "app_game_command.h"
#include "app_game_stepclock.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct TAGReplayHeader {
  // The version text of the game that recorded the match ("1.0.0").
  std::string GameVersion;
  // The rule settings of the match as (key, value) texts, in the recorder's order.
  std::vector<std::pair<std::string, std::string>> Settings;
  // The seed the rules' random sequence began from.
  uint32_t Seed = 0;
  // When the match began, local time: "YYYY-MM-DD HH:MM:SS".
  std::string Began;
  // The players of side 1 (left) and side 2 (right).
  std::array<std::string, 2> Names;
  // The score at the end, left and right.
  std::array<int32_t, 2> Score{};

  bool operator==(const TAGReplayHeader&) const = default;
};

class ZAGReplay {
public:
  static constexpr uint16_t FormatVersion = 1;
  static constexpr char Magic[8] = {'T', 'O', 'L', 'V', 'O', 'R', 'P', 'L'};
  // Four hours of play.
  static constexpr uint32_t MaxSteps = uint32_t{ZAGStepClock::StepsPerSecond} * 60 * 60 * 4;
  static constexpr size_t MaxSettings = 256;
  static constexpr size_t MaxTextBytes = 256;
  // The longest header: the fixed fields, four texts and the settings.
  static constexpr size_t MaxHeaderBytes =
      8 + 2 + 4 * (2 + MaxTextBytes) + 4 + 4 + 4 + 4 + 2 + MaxSettings * 2 * (2 + MaxTextBytes);
  // The beginning of a file up to the settings, all a listing reads.
  static constexpr size_t MaxSummaryBytes = 8 + 2 + 4 * (2 + MaxTextBytes) + 16;
  // The largest file a recording of MaxSteps can make: a new run on every
  // step of both sides, each a one-byte count, the keys and the stick.
  static constexpr size_t MaxFileBytes = MaxHeaderBytes + size_t{MaxSteps} * 2 * (1 + 1 + 4);

  // An empty recording of this game's version.
  ZAGReplay();
  // The version text of this build of the game.
  static const char* ThisGameVersion();

  // Records the commands of the next step, side 1's and side 2's. The stick
  // lies within -1 to 1, as every command source gives it. False, and
  // nothing recorded, once MaxSteps are there.
  bool Append(const TAGCommand& one, const TAGCommand& two);
  uint32_t StepCount() const { return FSteps; }
  // The command of the side (1 or 2) at a step below StepCount. Playing
  // forward is faster with a ZAGReplayCursor.
  TAGCommand Commands(uint32_t step, int32_t side) const;
  // How many runs the side's commands make (what the file's size grows with).
  size_t RunCount(int32_t side) const { return Runs(side).size(); }

  // The file's bytes.
  std::vector<uint8_t> Encode() const;
  // A recording from a file's bytes; raises EZKFileError with the reason the
  // bytes are not a recording this game reads.
  static ZAGReplay Decode(const uint8_t* data, size_t size);
  // The header of a file from its first bytes (at least the first
  // MaxSummaryBytes, or the whole file when shorter), without the settings;
  // steps receives the step count. Raises EZKFileError as Decode does.
  static TAGReplayHeader DecodeSummary(const uint8_t* data, size_t size, uint32_t& steps);

  // Writes the file at a host path whole or not at all (see file_atomic.h).
  // Raises EZKFileError.
  void Save(const std::string& hostPath) const;
  // Reads the file at a host path. Raises EZKFileError with one text that
  // names the file and says what is wrong with it.
  static ZAGReplay Load(const std::string& hostPath);
  // Reads no more of the file than its header needs, as DecodeSummary does;
  // raises EZKFileError as Load does.
  static TAGReplayHeader LoadSummary(const std::string& hostPath, uint32_t& steps);

  bool operator==(const ZAGReplay&) const = default;

  TAGReplayHeader Header;

private:
  friend class ZAGReplayCursor;

  // Steps up to End (exclusive, counted from the first step) of one side.
  struct TRun {
    uint32_t End = 0;
    uint32_t AxisBits = 0;
    uint8_t Keys = 0;
    bool operator==(const TRun&) const = default;
  };
  static TRun RunOf(const TAGCommand& command);
  static TAGCommand CommandOf(const TRun& run);
  // The index of the run that holds a step; runs.size() past the last.
  static size_t RunAt(const std::vector<TRun>& runs, uint32_t step);
  std::vector<TRun>& Runs(int32_t side) { return FRuns[side == 2 ? 1 : 0]; }
  const std::vector<TRun>& Runs(int32_t side) const { return FRuns[side == 2 ? 1 : 0]; }
  // Adds length steps of a command to the side, lengthening its last run
  // when the command is the same.
  void AddSteps(int32_t side, const TRun& command, uint32_t length);

  std::array<std::vector<TRun>, 2> FRuns;
  uint32_t FSteps = 0;
};

// Plays a recording forward step by step, each step in constant time, and
// moves to any step without going through the ones before it. The recording
// outlives the cursor and gets no new steps while it is read.
class ZAGReplayCursor {
public:
  // At the first step.
  explicit ZAGReplayCursor(const ZAGReplay& replay);

  // Moves to a step; StepCount or beyond puts the cursor at the end.
  void Seek(uint32_t step);
  uint32_t Step() const { return FStep; }
  bool AtEnd() const { return FStep >= FReplay->StepCount(); }
  // The command of the side (1 or 2) at the current step; not at the end.
  const TAGCommand& Command(int32_t side) const { return FCommand[side == 2 ? 1 : 0]; }
  // On to the next step.
  void Next();

private:
  void Enter(size_t side, size_t run);

  const ZAGReplay* FReplay;
  uint32_t FStep = 0;
  std::array<size_t, 2> FRun{};
  std::array<TAGCommand, 2> FCommand{};
};
