/*
 * Turns a match's per-step commands into runs and back, and moves them between memory, bytes and
 * disk. Append and Decode both feed AddSteps, which builds each side's list of runs; Encode writes
 * those lists through TReplayWriter, and TReplayReader checks the fields again on the way in. Save
 * and Load wrap this with file access, while the summary calls stop before the settings. Each run
 * stores the step where it ends, which lets RunAt search by step and lets the cursor walk forward
 * by comparing one number per side.
 */
#include "app_game_replay.h"

#include "file_atomic.h"
#include "file_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifndef TOLVO_VERSION
#error "TOLVO_VERSION names the game's version"
#endif

namespace {

// The keys of a command as a run's byte keeps them; the top bit of the byte
// in the file says that the stick's position follows.
constexpr uint8_t KeyUp = 1 << 0;
constexpr uint8_t KeyDown = 1 << 1;
constexpr uint8_t KeyPause = 1 << 2;
constexpr uint8_t KeyQuit = 1 << 3;
constexpr uint8_t KeyHelp = 1 << 4;
constexpr uint8_t KeyHint = 1 << 5;
constexpr uint8_t KeyComputer = 1 << 6;
// Exists only in the file's byte: Encode adds it and Decode masks it off, so a run's Keys in
// memory can be compared directly.
constexpr uint8_t StickMoved = 1 << 7;

// Sticks are compared and stored as bits, not as floats, so 0.0 and -0.0 count as different
// positions and playback gets back the exact value recorded.
uint32_t FloatBits(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

float BitsFloat(uint32_t bits) {
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Appends the file's fields to its bytes.
class TReplayWriter {
public:
  explicit TReplayWriter(std::vector<uint8_t>& out) : FOut(out) {}

  void U8(uint8_t value) { FOut.push_back(value); }
  void U16(uint16_t value) {
    U8(static_cast<uint8_t>(value));
    U8(static_cast<uint8_t>(value >> 8));
  }
  void U32(uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) U8(static_cast<uint8_t>(value >> shift));
  }
  // Seven bits a byte, lowest first; the top bit says another byte follows.
  void Count(uint32_t value) {
    // The cast drops the bits above the low eight, and the shift keeps them for the next round.
    // 300 (0x12C) gives 0xAC, then 300 >> 7 = 2 gives 0x02.
    while (value >= 0x80) {
      U8(static_cast<uint8_t>(value | 0x80));
      value >>= 7;
    }
    U8(static_cast<uint8_t>(value));
  }
  void Text(const std::string& text) {
    // Checked before the size is narrowed to 16 bits, and against the same bound the reader uses,
    // so a text that gets written can also be read back.
    if (text.size() > ZAGReplay::MaxTextBytes) {
      throw EZKFileError("a text of the recording is longer than " + std::to_string(ZAGReplay::MaxTextBytes) +
                         " bytes");
    }
    U16(static_cast<uint16_t>(text.size()));
    FOut.insert(FOut.end(), text.begin(), text.end());
  }

private:
  std::vector<uint8_t>& FOut;
};

// Reads the file's fields from its bytes, never past their end: a field the
// bytes do not hold raises EZKFileError with the reason.
class TReplayReader {
public:
  TReplayReader(const uint8_t* data, size_t size) : FData(data), FSize(size) {}

  uint8_t U8() {
    Need(1);
    return FData[FPosition++];
  }
  uint16_t U16() {
    // The low byte is read in a statement of its own because C++ does not fix which operand of |
    // is evaluated first.
    const uint8_t low = U8();
    return static_cast<uint16_t>(low | (U8() << 8));
  }
  uint32_t U32() {
    uint32_t value = 0;
    // Each byte is widened before the shift; as a plain int, a high byte shifted by 24 could reach
    // the sign bit.
    for (int shift = 0; shift < 32; shift += 8) value |= uint32_t{U8()} << shift;
    return value;
  }
  uint32_t Count() {
    uint32_t value = 0;
    for (int shift = 0; shift < 35; shift += 7) {
      const uint8_t byte = U8();
      // The fifth byte has room for bits 28 to 31 only. Anything above 0x0F would overflow 32 bits
      // or announce a sixth byte, so it ends in the error below.
      if (shift == 28 && byte > 0x0F) break;
      value |= uint32_t{byte & 0x7Fu} << shift;
      if ((byte & 0x80) == 0) return value;
    }
    throw EZKFileError("a run of commands has a malformed length");
  }
  std::string Text() {
    const uint16_t size = U16();
    if (size > ZAGReplay::MaxTextBytes) {
      throw EZKFileError("a text is longer than " + std::to_string(ZAGReplay::MaxTextBytes) + " bytes");
    }
    // The whole length is checked before the string is built, so the constructor cannot read past
    // the buffer.
    Need(size);
    std::string text(reinterpret_cast<const char*>(FData + FPosition), size);
    FPosition += size;
    return text;
  }
  // Sets the position outright instead of advancing it, so it has to be the first read. The size
  // is tested first to keep memcmp inside the data.
  bool Magic() {
    if (FSize < sizeof ZAGReplay::Magic || std::memcmp(FData, ZAGReplay::Magic, sizeof ZAGReplay::Magic) != 0) {
      return false;
    }
    FPosition = sizeof ZAGReplay::Magic;
    return true;
  }
  size_t Remaining() const { return FSize - FPosition; }

private:
  void Need(size_t bytes) const {
    // FPosition does not pass FSize, so this subtraction cannot wrap, whereas adding bytes to the
    // position could.
    if (FSize - FPosition < bytes) throw EZKFileError("it ends early");
  }

  const uint8_t* FData;
  size_t FSize;
  size_t FPosition = 0;
};

// Everything up to the settings: the fields a listing shows.
TAGReplayHeader ReadSummary(TReplayReader& in, uint32_t& steps) {
  if (!in.Magic()) throw EZKFileError("it is not a Tolvo replay");
  // The format is judged before any later field is read, since a newer format may lay those fields
  // out differently.
  const uint16_t format = in.U16();
  if (format > ZAGReplay::FormatVersion) {
    throw EZKFileError("it was made by a newer version of Tolvo (replay format " + std::to_string(format) +
                       "; this version reads up to format " + std::to_string(ZAGReplay::FormatVersion) + ")");
  }
  if (format == 0) throw EZKFileError("it is not a Tolvo replay (format 0)");
  TAGReplayHeader header;
  header.GameVersion = in.Text();
  header.Began = in.Text();
  header.Names[0] = in.Text();
  header.Names[1] = in.Text();
  header.Seed = in.U32();
  steps = in.U32();
  if (steps > ZAGReplay::MaxSteps) {
    throw EZKFileError("it has more than " + std::to_string(ZAGReplay::MaxSteps) + " steps");
  }
  header.Score[0] = static_cast<int32_t>(in.U32());
  header.Score[1] = static_cast<int32_t>(in.U32());
  return header;
}

// Raises EZKFileError naming the file, with the reason.
[[noreturn]] void Refuse(const std::string& hostPath, const std::string& reason) {
  // Being noreturn, it lets Load and LoadSummary end in a catch block without returning a value.
  throw EZKFileError("Replay \"" + hostPath + "\" could not be read: " + reason);
}

// Up to most bytes from the beginning of a regular file. Opened without
// waiting, so that a FIFO or a device at the name cannot stall the game; a
// file larger than most is refused unless prefix is set.
std::vector<uint8_t> ReadFileStart(const std::string& hostPath, size_t most, bool prefix) {
  const int handle = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (handle < 0) Refuse(hostPath, std::string("it cannot be opened (") + std::strerror(errno) + ")");
  // Closes the handle on every way out, including the exceptions Refuse throws.
  struct TCloser {
    int Handle;
    ~TCloser() { ::close(Handle); }
  } closer{handle};
  struct stat status {};
  // Asks about the open handle, not the path, so the file checked is the one read even if the name
  // is replaced meanwhile.
  if (::fstat(handle, &status) != 0) Refuse(hostPath, std::string("it cannot be read (") + std::strerror(errno) + ")");
  if (!S_ISREG(status.st_mode)) Refuse(hostPath, "it is not a regular file");
  const auto size = static_cast<unsigned long long>(status.st_size);
  if (!prefix && size > most) Refuse(hostPath, "it is larger than " + std::to_string(most) + " bytes");
  std::vector<uint8_t> bytes(static_cast<size_t>(std::min<unsigned long long>(size, most)));
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t read = ::read(handle, bytes.data() + got, bytes.size() - got);
    // A signal interrupted the read before it delivered anything; try again.
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) Refuse(hostPath, std::string("it cannot be read (") + std::strerror(errno) + ")");
    if (read == 0) break;  // it shrank since: the decoder finds it short
    got += static_cast<size_t>(read);
  }
  bytes.resize(got);
  return bytes;
}

}  // namespace

ZAGReplay::ZAGReplay() {
  Header.GameVersion = ThisGameVersion();
  // A few minutes of two humans' play before a side's runs first grow.
  for (std::vector<TRun>& runs : FRuns) runs.reserve(4096);
}

const char* ZAGReplay::ThisGameVersion() { return TOLVO_VERSION; }

// Leaves End at 0; AddSteps sets it once the run's place in the list is known.
ZAGReplay::TRun ZAGReplay::RunOf(const TAGCommand& command) {
  TRun run;
  run.AxisBits = FloatBits(command.AxisY);
  run.Keys = static_cast<uint8_t>((command.Up ? KeyUp : 0) | (command.Down ? KeyDown : 0) |
                                  (command.Pause ? KeyPause : 0) | (command.Quit ? KeyQuit : 0) |
                                  (command.Help ? KeyHelp : 0) | (command.Hint ? KeyHint : 0) |
                                  (command.Computer ? KeyComputer : 0));
  return run;
}

TAGCommand ZAGReplay::CommandOf(const TRun& run) {
  TAGCommand command;
  command.Up = (run.Keys & KeyUp) != 0;
  command.Down = (run.Keys & KeyDown) != 0;
  command.AxisY = BitsFloat(run.AxisBits);
  command.Pause = (run.Keys & KeyPause) != 0;
  command.Quit = (run.Keys & KeyQuit) != 0;
  command.Help = (run.Keys & KeyHelp) != 0;
  command.Hint = (run.Keys & KeyHint) != 0;
  command.Computer = (run.Keys & KeyComputer) != 0;
  return command;
}

// End is a running total. After a run ending at 10, five more steps of the same command move its
// End to 15; three steps of another command then add a run ending at 18. Decode comes through here
// too, so equal neighbouring runs in a file merge as they would while recording.
void ZAGReplay::AddSteps(int32_t side, const TRun& command, uint32_t length) {
  std::vector<TRun>& runs = Runs(side);
  if (!runs.empty() && runs.back().Keys == command.Keys && runs.back().AxisBits == command.AxisBits) {
    runs.back().End += length;
    return;
  }
  TRun run = command;
  run.End = (runs.empty() ? 0 : runs.back().End) + length;
  runs.push_back(run);
}

bool ZAGReplay::Append(const TAGCommand& one, const TAGCommand& two) {
  // Tested before either side is touched, so both sides keep covering the same number of steps.
  if (FSteps >= MaxSteps) return false;
  AddSteps(1, RunOf(one), 1);
  AddSteps(2, RunOf(two), 1);
  ++FSteps;
  return true;
}

size_t ZAGReplay::RunAt(const std::vector<TRun>& runs, uint32_t step) {
  // Finds the first run whose End lies above the step, which relies on the Ends rising strictly.
  // With Ends 10 and 15, step 9 gives run 0, step 10 gives run 1 and step 15 gives 2, past the
  // last.
  const auto run = std::upper_bound(runs.begin(), runs.end(), step,
                                    [](uint32_t at, const TRun& r) { return at < r.End; });
  return static_cast<size_t>(run - runs.begin());
}

TAGCommand ZAGReplay::Commands(uint32_t step, int32_t side) const {
  const std::vector<TRun>& runs = Runs(side);
  const size_t run = RunAt(runs, step);
  return run < runs.size() ? CommandOf(runs[run]) : TAGCommand{};
}

std::vector<uint8_t> ZAGReplay::Encode() const {
  if (Header.Settings.size() > MaxSettings) {
    throw EZKFileError("the recording has more than " + std::to_string(MaxSettings) + " settings");
  }
  std::vector<uint8_t> bytes;
  // Six bytes a run is a one-byte count, the keys and a moved stick. It is only an estimate:
  // settings or longer counts may make the vector grow.
  bytes.reserve(MaxSummaryBytes + (FRuns[0].size() + FRuns[1].size()) * 6);
  TReplayWriter out(bytes);
  for (const char c : Magic) bytes.push_back(static_cast<uint8_t>(c));
  out.U16(FormatVersion);
  out.Text(Header.GameVersion);
  out.Text(Header.Began);
  out.Text(Header.Names[0]);
  out.Text(Header.Names[1]);
  out.U32(Header.Seed);
  out.U32(FSteps);
  out.U32(static_cast<uint32_t>(Header.Score[0]));
  out.U32(static_cast<uint32_t>(Header.Score[1]));
  out.U16(static_cast<uint16_t>(Header.Settings.size()));
  for (const auto& [key, value] : Header.Settings) {
    out.Text(key);
    out.Text(value);
  }
  for (const std::vector<TRun>& runs : FRuns) {
    uint32_t end = 0;
    uint32_t axis = FloatBits(0.0f);
    for (const TRun& run : runs) {
      // The file holds lengths, not ends: Ends 10 and 15 are written as 10 and 5.
      out.Count(run.End - end);
      end = run.End;
      // Compared with the side's previous run, starting from 0.0, just as Decode starts each side
      // with AxisBits 0. The two must agree, or a stick left out here would be read back wrongly.
      const bool moved = run.AxisBits != axis;
      out.U8(static_cast<uint8_t>(run.Keys | (moved ? StickMoved : 0)));
      if (moved) out.U32(run.AxisBits);
      axis = run.AxisBits;
    }
  }
  return bytes;
}

TAGReplayHeader ZAGReplay::DecodeSummary(const uint8_t* data, size_t size, uint32_t& steps) {
  TReplayReader in(data, size);
  return ReadSummary(in, steps);
}

ZAGReplay ZAGReplay::Decode(const uint8_t* data, size_t size) {
  if (size > MaxFileBytes) throw EZKFileError("it is larger than " + std::to_string(MaxFileBytes) + " bytes");
  TReplayReader in(data, size);
  ZAGReplay replay;
  uint32_t steps = 0;
  replay.Header = ReadSummary(in, steps);
  const uint16_t settings = in.U16();
  if (settings > MaxSettings) throw EZKFileError("it has more than " + std::to_string(MaxSettings) + " settings");
  // Each pair takes at least its two lengths.
  replay.Header.Settings.reserve(std::min<size_t>(settings, in.Remaining() / 4));
  for (uint16_t i = 0; i < settings; ++i) {
    // Read into a variable first: as two arguments of one call, key and value could be read in
    // either order.
    std::string key = in.Text();
    replay.Header.Settings.emplace_back(std::move(key), in.Text());
  }
  for (int32_t side = 1; side <= 2; ++side) {
    uint32_t covered = 0;
    // Declared outside the loop so that a run without the stick bit inherits the position of the
    // run before it, and inside the side's loop so that side 2 starts at 0 again.
    TRun command;
    while (covered < steps) {
      const uint32_t length = in.Count();
      // An empty run would repeat the previous End and break the strict order RunAt searches by.
      if (length == 0) throw EZKFileError("a run of commands is empty");
      // Compared against what is left, because covered + length could wrap around 32 bits.
      if (length > steps - covered) throw EZKFileError("a run of commands goes past the last step");
      const uint8_t keys = in.U8();
      command.Keys = static_cast<uint8_t>(keys & ~StickMoved);
      if ((keys & StickMoved) != 0) {
        command.AxisBits = in.U32();
        const float axis = BitsFloat(command.AxisBits);
        // Written as a negated range so that NaN, which fails both comparisons, is refused too.
        if (!(axis >= -1.0f && axis <= 1.0f)) throw EZKFileError("a stick position lies outside -1 to 1");
      }
      replay.AddSteps(side, command, length);
      covered += length;
    }
  }
  if (in.Remaining() != 0) throw EZKFileError("bytes follow the last command");
  // AddSteps does not count steps, so the total is set here, once both sides are known to cover it
  // exactly.
  replay.FSteps = steps;
  return replay;
}

void ZAGReplay::Save(const std::string& hostPath) const {
  std::vector<uint8_t> bytes;
  try {
    // Encoded in full before the disk is touched, so a recording that breaks a limit leaves an
    // existing file alone.
    bytes = Encode();
  } catch (const EZKFileError& error) {
    throw EZKFileError("Replay \"" + hostPath + "\" could not be written: " + error.what());
  }
  std::string error;
  if (!WriteFileAtomically(hostPath, bytes.data(), bytes.size(), error)) throw EZKFileError(error);
}

ZAGReplay ZAGReplay::Load(const std::string& hostPath) {
  // Stays outside the try: its errors already name the file, and catching them would name it
  // twice.
  const std::vector<uint8_t> bytes = ReadFileStart(hostPath, MaxFileBytes, false);
  try {
    return Decode(bytes.data(), bytes.size());
  } catch (const EZKFileError& error) {
    Refuse(hostPath, error.what());
  }
}

TAGReplayHeader ZAGReplay::LoadSummary(const std::string& hostPath, uint32_t& steps) {
  const std::vector<uint8_t> bytes = ReadFileStart(hostPath, MaxSummaryBytes, true);
  try {
    return DecodeSummary(bytes.data(), bytes.size(), steps);
  } catch (const EZKFileError& error) {
    Refuse(hostPath, error.what());
  }
}

ZAGReplayCursor::ZAGReplayCursor(const ZAGReplay& replay) : FReplay(&replay) { Seek(0); }

// Decodes the command once on entering a run, so Command can hand out a reference at each step
// without further work.
void ZAGReplayCursor::Enter(size_t side, size_t run) {
  FRun[side] = run;
  FCommand[side] = ZAGReplay::CommandOf(FReplay->FRuns[side][run]);
}

void ZAGReplayCursor::Seek(uint32_t step) {
  FStep = std::min(step, FReplay->StepCount());
  for (size_t side = 0; side < 2; ++side) {
    const std::vector<ZAGReplay::TRun>& runs = FReplay->FRuns[side];
    if (runs.empty()) continue;
    // At the end RunAt answers one past the last run; the clamp keeps FRun a valid index.
    Enter(side, std::min(ZAGReplay::RunAt(runs, FStep), runs.size() - 1));
  }
}

void ZAGReplayCursor::Next() {
  // Also covers an empty recording, whose run lists have no element for the loop to look at.
  if (AtEnd()) return;
  ++FStep;
  for (size_t side = 0; side < 2; ++side) {
    const std::vector<ZAGReplay::TRun>& runs = FReplay->FRuns[side];
    // Each run holds at least one step, so a single step forward crosses at most one boundary per
    // side. At the end the cursor stays on the last run.
    if (FStep >= runs[FRun[side]].End && FRun[side] + 1 < runs.size()) Enter(side, FRun[side] + 1);
  }
}
