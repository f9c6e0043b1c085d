/*
 * Checks a recording on its whole way: commands are appended step by step, encoded, saved, loaded
 * in full or as a summary, walked with a cursor and kept in a folder. ScriptedMatch supplies the
 * good recordings, and its seed fixes their commands, so a failure repeats. Bad input is either
 * such a recording cut or changed, or a file put together with TFile, and Refusal turns the
 * decoder's exception into a text to compare. The folder tests run in the replay folder of the
 * fixture's own TestEngine and judge by file names which recordings stay, so the order of the
 * saves within a test matters.
 */
#include "allocation_watch.h"
#include "app_game_replay.h"
#include "app_game_replayfolder.h"
#include "file_file.h"
#include "test_engine.h"
#include "zok_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Compares stick positions by representation: -0.0f == 0.0f holds for floats, yet their bits
// differ, and a recording must keep that difference.
uint32_t Bits(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Two humans playing: each side changes its keys every 150 to 400 ms; side 2
// holds a pad whose stick moves for a quarter of the time (a new position
// every frame of 60 Hz, on the pad's 16-bit steps) and rests otherwise; now
// and then a side pauses or asks for a hint.
ZAGReplay ScriptedMatch(uint32_t seconds, uint32_t seed) {
  ZAGReplay replay;
  replay.Header.Seed = seed;
  replay.Header.Began = "2026-12-30 23:40:12";
  replay.Header.Names = {"Ada", "Grace"};
  replay.Header.Settings = {{"BallSpeed", "1.5"}, {"PowerUps", "1"}, {"Crystals", "12"}};
  std::minstd_rand random(seed);
  // Both ends are included. The remainder is taken by hand because the standard fixes the output
  // of minstd_rand but not that of its distributions, so a seed gives the same match with every
  // library.
  const auto between = [&](uint32_t low, uint32_t high) { return low + random() % (high - low + 1); };
  std::array<TAGCommand, 2> command{};
  std::array<uint32_t, 2> nextKeys{0, 0};
  const uint32_t steps = seconds * ZAGStepClock::StepsPerSecond;
  for (uint32_t step = 0; step < steps; ++step) {
    for (size_t side = 0; side < 2; ++side) {
      // Pause and Hint last one step: they are cleared here and can be set again only on a step
      // that draws new keys.
      command[side].Pause = command[side].Hint = false;
      if (step >= nextKeys[side]) {
        // 1 is up and 2 is down; 0 and 3 both mean no key, so about half of the draws let the
        // paddle rest.
        const uint32_t keys = between(0, 3);
        command[side].Up = keys == 1;
        command[side].Down = keys == 2;
        command[side].Pause = between(0, 200) == 0;
        command[side].Hint = between(0, 200) == 0;
        // At 256 steps a second, 150 ms is 38 steps and 400 ms is 102, both rounded down. Each
        // such stretch of unchanged keys can become one run in the file.
        nextKeys[side] = step + between(150, 400) * ZAGStepClock::StepsPerSecond / 1000;
      }
    }
    const uint32_t second = step / ZAGStepClock::StepsPerSecond;
    // True in seconds 0 to 4 of every 20.
    const bool stickMoves = second % 20 < 5;
    if (!stickMoves) {
      command[1].AxisY = 0.0f;
    } else if (step * 60 / ZAGStepClock::StepsPerSecond != (step + 1) * 60 / ZAGStepClock::StepsPerSecond) {
      // Reached only on the last step before a 60 Hz frame boundary: at step 4, 240 / 256 is 0 and
      // 300 / 256 is 1. On the steps between, the old position stays, as a pad read once a frame
      // would give it. The raw value runs from 2767 to 62767, so the position stays within about
      // 0.92 of the centre.
      const int raw = static_cast<int>(32767 + 30000 * std::sin(static_cast<float>(step) * 0.01f));
      command[1].AxisY = static_cast<float>(raw - 32767) / 32767.0f;
    }
    replay.Append(command[0], command[1]);
  }
  // Fixed numbers, not the outcome of the commands: these tests store the score but never play the
  // match.
  replay.Header.Score = {7, 5};
  return replay;
}

std::vector<uint8_t> ReadBytes(const std::string& hostPath) {
  const std::string text = ReadWholeFile(hostPath);
  return std::vector<uint8_t>(text.begin(), text.end());
}

void WriteBytes(const std::string& hostPath, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path());
  std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The reason Decode gives, empty when the bytes are a recording.
std::string Refusal(const std::vector<uint8_t>& bytes) {
  // Only EZKFileError counts as a refusal. Any other exception leaves this function and fails the
  // test that called it.
  try {
    ZAGReplay::Decode(bytes.data(), bytes.size());
  } catch (const EZKFileError& error) {
    return error.what();
  }
  return "";
}

// A file built field by field, for the files the game never writes.
struct TFile {
  // Each writer returns the file itself, so that fields can be chained in the order they have on
  // disk.
  std::vector<uint8_t> Bytes;
  TFile& U8(uint8_t v) {
    Bytes.push_back(v);
    return *this;
  }
  // Low byte first: U16(257) appends 1, 1 and U32(9) appends 9, 0, 0, 0.
  TFile& U16(uint16_t v) { return U8(static_cast<uint8_t>(v)).U8(static_cast<uint8_t>(v >> 8)); }
  TFile& U32(uint32_t v) { return U16(static_cast<uint16_t>(v)).U16(static_cast<uint16_t>(v >> 16)); }
  // A 16-bit length, then the bytes without a terminator. The length is not held to the decoder's
  // limit, so a test can write a text that is too long.
  TFile& Text(const std::string& s) {
    U16(static_cast<uint16_t>(s.size()));
    Bytes.insert(Bytes.end(), s.begin(), s.end());
    return *this;
  }
  // Magic, format 1, texts, seed 9, the step count, a score of 1:2.
  static TFile Summary(uint32_t steps, uint16_t format = 1) {
    // Ends before the count of settings: a caller must add that and the runs of both sides to get
    // a complete file.
    TFile f;
    for (const char c : ZAGReplay::Magic) f.U8(static_cast<uint8_t>(c));
    f.U16(format).Text("1.0.0").Text("2026-01-02 03:04:05").Text("L").Text("R").U32(9).U32(steps).U32(1).U32(2);
    return f;
  }
};

struct ReplayTest : testing::Test {
  TestEngine env;
  // Ends in a slash, so file names are appended directly. It only names the folder; a test creates
  // it where it needs it.
  std::string Folder() const { return env.HostFile("data/replays/"); }
};

TEST_F(ReplayTest, ARecordingComesBackBitForBitFromItsFile) {
  ZAGReplay replay = ScriptedMatch(3, 42);
  replay.Header.GameVersion = "0.9.1";  // another game version of the same format reads the same
  // One name has a character of more than one byte, the other is exactly as long as a text may be.
  replay.Header.Names = {"Zoë", std::string(ZAGReplay::MaxTextBytes, 'n')};
  replay.Header.Score = {-1, 2147483647};
  // Stick positions whose bits a float comparison would confuse or lose.
  const float axes[] = {-0.0f, 1.0f, -1.0f, std::numeric_limits<float>::denorm_min(), 0.1f, 0.1f, 0.0f};
  // Each position becomes one more step after the 768 scripted ones, 775 in all. 0.1 stands twice,
  // so two neighbouring steps are also alike.
  for (const float axis : axes) {
    TAGCommand one;
    one.AxisY = axis;
    one.Computer = true;
    TAGCommand two;
    // ScriptedMatch never sets Quit, Help or Computer, so these steps are what tests that they
    // survive.
    two.Quit = two.Help = two.Down = true;
    replay.Append(one, two);
  }
  const std::string path = Folder() + "round.tolvoreplay";
  std::filesystem::create_directories(Folder());
  replay.Save(path);
  const ZAGReplay back = ZAGReplay::Load(path);

  EXPECT_EQ(back.Header, replay.Header);
  ASSERT_EQ(back.StepCount(), replay.StepCount());
  EXPECT_EQ(back, replay);
  ZAGReplayCursor cursor(back);
  // The cursor advances together with the loop, so after the last step it must stand at the end.
  for (uint32_t step = 0; step < replay.StepCount(); ++step, cursor.Next()) {
    ASSERT_EQ(cursor.Step(), step);
    for (const int32_t side : {1, 2}) {
      const TAGCommand want = replay.Commands(step, side);
      ASSERT_EQ(cursor.Command(side), want) << step << " " << side;
      // The bits are compared as well, since equality of the commands alone could let -0.0f pass
      // for 0.0f.
      ASSERT_EQ(Bits(cursor.Command(side).AxisY), Bits(want.AxisY)) << step << " " << side;
    }
  }
  EXPECT_TRUE(cursor.AtEnd());
  const uint32_t last = replay.StepCount() - 1;
  // Seven steps were appended, so last - 6 is the first of them, with -0.0f, and last - 5 holds
  // 1.0f.
  EXPECT_EQ(Bits(back.Commands(last - 6, 1).AxisY), Bits(-0.0f));
  EXPECT_EQ(back.Commands(last, 2).Quit, true);

  // A seek lands on the same command as playing up to the step did.
  for (const uint32_t step : {0u, 1u, 700u, last - 6, last, last + 1, 0xFFFFFFFFu}) {
    cursor.Seek(step);
    // A seek past the end stops at the step count, where no command can be read; hence the check
    // against last below.
    EXPECT_EQ(cursor.Step(), std::min(step, replay.StepCount()));
    if (step <= last) {
      EXPECT_EQ(cursor.Command(1), replay.Commands(step, 1)) << step;
      EXPECT_EQ(Bits(cursor.Command(1).AxisY), Bits(replay.Commands(step, 1).AxisY)) << step;
      EXPECT_EQ(cursor.Command(2), replay.Commands(step, 2)) << step;
    }
  }
  // After a seek, Next must go on from the new place: from -0.0f to the 1.0f that follows it.
  cursor.Seek(last - 6);
  cursor.Next();
  EXPECT_EQ(Bits(cursor.Command(1).AxisY), Bits(1.0f));

  // An empty recording is a file too.
  ZAGReplay empty;
  // A new recording carries the version of the running game without being told, unlike the one
  // above, which was given another.
  EXPECT_EQ(empty.Header.GameVersion, ZAGReplay::ThisGameVersion());
  const std::vector<uint8_t> bytes = empty.Encode();
  EXPECT_EQ(ZAGReplay::Decode(bytes.data(), bytes.size()), empty);
  EXPECT_TRUE(ZAGReplayCursor(empty).AtEnd());
}

TEST_F(ReplayTest, TwoHumansTakeLessThanEightKilobytesAMinute) {
  const uint32_t minutes = 10;
  const ZAGReplay replay = ScriptedMatch(minutes * 60, 7);
  const std::vector<uint8_t> bytes = replay.Encode();
  // Ten minutes are averaged so that the header, written once, hardly counts.
  const double perMinute = static_cast<double>(bytes.size()) / minutes;
  std::printf("A scripted two-human match: %zu bytes for %u minutes, %.0f bytes a minute (%zu and %zu runs)\n",
              bytes.size(), minutes, perMinute, replay.RunCount(1), replay.RunCount(2));
  // A minute has 15360 steps for each side, so the limit leaves about half a byte a step and only
  // runs can meet it. The stick is the main cost: 15 moving seconds give some 900 positions, each
  // a run of about six bytes (length, keys, four bytes of float), or 5400 bytes.
  EXPECT_LE(perMinute, 8192.0);
  EXPECT_EQ(ZAGReplay::Decode(bytes.data(), bytes.size()), replay);
}

TEST_F(ReplayTest, AFileCutShortAnywhereOrWithBytesAfterItIsRefused) {
  const std::vector<uint8_t> whole = ScriptedMatch(2, 3).Encode();
  // The whole file must be readable first, or the refusals below would prove nothing about the
  // cut.
  ASSERT_EQ(Refusal(whole), "");
  // Every shorter length is tried, from the empty file to one byte missing, so a cut falls inside
  // each field and between fields.
  for (size_t size = 0; size < whole.size(); ++size) {
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_NE(Refusal(cut), "") << size;
  }
  std::vector<uint8_t> longer = whole;
  longer.push_back(0);
  EXPECT_EQ(Refusal(longer), "bytes follow the last command");
}

// Any byte of a file changed gives a refusal or another recording, never a
// crash, and never an allocation beyond what the recording itself needs.
TEST_F(ReplayTest, ChangedBytesAreRefusedOrReadAsAnotherRecording) {
  const std::vector<uint8_t> whole = ScriptedMatch(1, 5).Encode();
  // Made after the original is encoded, so that the watch covers only the copies, the decoding and
  // the encoding again.
  const AllocationWatch watch;
  size_t refused = 0;
  for (size_t at = 0; at < whole.size(); ++at) {
    // The lowest bit, a middle one, the highest and all eight. None of the masks is zero, so the
    // byte always changes.
    for (const uint8_t flip : {0x01, 0x10, 0x80, 0xFF}) {
      std::vector<uint8_t> bytes = whole;
      bytes[at] ^= flip;
      try {
        const ZAGReplay replay = ZAGReplay::Decode(bytes.data(), bytes.size());
        const std::vector<uint8_t> again = replay.Encode();
        // What was accepted must itself be a sound recording. Recordings are compared instead of
        // bytes, because a changed file may hold neighbouring runs alike, which decoding joins, so
        // it can be encoded differently.
        EXPECT_EQ(ZAGReplay::Decode(again.data(), again.size()), replay) << at;
      } catch (const EZKFileError&) {
        ++refused;
      }
    }
  }
  EXPECT_GT(refused, 0u);
  // A side's runs as reserved for a new recording, and the file's copy.
  if (AllocationWatch::Available()) {
    // The bound grows with the size of the file, not with the numbers written in it: a changed
    // step count or run length must not lead to a large reservation.
    EXPECT_LE(watch.Largest(), 4096 * 12 + whole.size() * 4);
  }
}

TEST_F(ReplayTest, FilesTheGameNeverWritesAreRefusedWithTheirReason) {
  // Takes the file by value, so a case never alters the one it builds on. The length is a single
  // byte here, which suffices below 128.
  const auto run = [](TFile f, uint32_t length, uint8_t keys) {
    return f.U8(static_cast<uint8_t>(length)).U8(keys);
  };
  const auto noSettings = [](uint32_t steps) { return TFile::Summary(steps).U16(0); };
  TFile badMagic = noSettings(0);
  // Everything after the first byte stays valid, so only the magic can be the reason.
  badMagic.Bytes[0] = 'X';
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::string reason;  // empty: read
  };
  // After the settings come the runs of side 1 until they fill the step count, then those of side
  // 2. A run is a length, a keys byte and, if the keys have 0x80, a stick position. Lengths hold
  // seven bits a byte, lowest first, with 0x80 meaning that more follow: 80 80 E1 01 is 97 x 16384
  // + 1 x 2097152 = 3686400 steps, which is 4 hours at 256 a second.
  const Case cases[] = {
      {"empty", {}, "it is not a Tolvo replay"},
      {"another magic", badMagic.Bytes, "it is not a Tolvo replay"},
      {"format 0", TFile::Summary(0, 0).U16(0).Bytes, "it is not a Tolvo replay (format 0)"},
      {"a newer format", TFile::Summary(0, 2).U16(0).Bytes,
       "it was made by a newer version of Tolvo (replay format 2; this version reads up to format 1)"},
      {"no steps", noSettings(0).Bytes, ""},
      {"the longest match, one run a side", noSettings(ZAGReplay::MaxSteps)
                                                .U8(0x80).U8(0x80).U8(0xE1).U8(0x01).U8(0)  // 4 hours
                                                .U8(0x80).U8(0x80).U8(0xE1).U8(0x01).U8(0x40).Bytes, ""},
      {"more steps than four hours", noSettings(ZAGReplay::MaxSteps + 1).Bytes, "it has more than 3686400 steps"},
      {"a long text", TFile::Summary(0).U16(1).Text(std::string(257, 'k')).Text("v").Bytes,
       "a text is longer than 256 bytes"},
      {"a text past the end", TFile::Summary(0).U16(1).U16(200).Bytes, "it ends early"},
      {"too many settings", TFile::Summary(0).U16(257).Bytes, "it has more than 256 settings"},
      {"settings it does not hold", TFile::Summary(0).U16(256).Bytes, "it ends early"},
      {"an empty run", noSettings(2).U8(0).U8(0).Bytes, "a run of commands is empty"},
      {"a run past the last step", run(noSettings(2), 3, 0).Bytes, "a run of commands goes past the last step"},
      {"side 2 missing", run(noSettings(2), 2, 0).Bytes, "it ends early"},
      {"a length of six bytes", noSettings(2).U8(0x81).U8(0x80).U8(0x80).U8(0x80).U8(0x80).U8(0).Bytes,
       "a run of commands has a malformed length"},
      {"a stick beyond 1", run(noSettings(1), 1, 0x80).U32(Bits(1.5f)).Bytes, "a stick position lies outside -1 to 1"},
      {"a stick not a number", run(noSettings(1), 1, 0x80).U32(0x7FC00000u).Bytes,
       "a stick position lies outside -1 to 1"},
      {"two runs alike", run(run(run(noSettings(2), 1, 1), 1, 1), 2, 2).Bytes, ""},
  };
  for (const Case& c : cases) {
    const AllocationWatch watch;
    EXPECT_EQ(Refusal(c.bytes), c.reason) << c.what;
    if (AllocationWatch::Available()) {
      // A file of a few dozen bytes can announce 256 settings or 3686400 steps; the count alone
      // must not reserve memory for them.
      EXPECT_LE(watch.Largest(), 64u * 1024) << c.what;
    }
  }
  // The longest match is full: it takes no further step.
  const std::vector<uint8_t>& longest = cases[5].bytes;
  // Cases are picked by their position in the table, here and for the two runs alike below, so a
  // case inserted before them shifts both numbers.
  ZAGReplay full = ZAGReplay::Decode(longest.data(), longest.size());
  EXPECT_EQ(full.StepCount(), ZAGReplay::MaxSteps);
  // The single run of side 2 has keys 0x40, the computer flag, and must reach up to the very last
  // step.
  EXPECT_TRUE(full.Commands(ZAGReplay::MaxSteps - 1, 2).Computer);
  // A full recording answers false and stays unchanged, so the caller can tell that the step was
  // not kept.
  EXPECT_FALSE(full.Append(TAGCommand{}, TAGCommand{}));
  EXPECT_EQ(full.StepCount(), ZAGReplay::MaxSteps);
  // Runs alike are one run, as the recorder would have made them.
  const std::vector<uint8_t>& alike = cases[17].bytes;
  EXPECT_EQ(ZAGReplay::Decode(alike.data(), alike.size()).RunCount(1), 1u);
}

TEST_F(ReplayTest, ABadFileGivesOneTextThatNamesIt) {
  std::vector<uint8_t> newer = ScriptedMatch(1, 1).Encode();
  // The low byte of the format number, right after the eight bytes of magic.
  newer[8] = 2;
  const std::string path = Folder() + "newer.tolvoreplay";
  WriteBytes(path, newer);
  std::filesystem::create_directories(Folder() + "folder.tolvoreplay");
  // Opening a pipe for reading normally waits for a writer. None ever comes here, so a loader that
  // opened it that way would hang instead of giving its reason.
  ASSERT_EQ(::mkfifo((Folder() + "fifo.tolvoreplay").c_str(), 0600), 0);
  struct Case {
    std::string name;
    std::string text;
  };
  const Case cases[] = {
      {"newer.tolvoreplay", "could not be read: it was made by a newer version of Tolvo (replay format 2;"},
      {"missing.tolvoreplay", "could not be read: it cannot be opened (No such file or directory)"},
      {"folder.tolvoreplay", "could not be read: it is not a regular file"},
      {"fifo.tolvoreplay", "could not be read: it is not a regular file"},
  };
  for (const Case& c : cases) {
    // The full load and the summary must refuse with the same text.
    for (const bool summary : {false, true}) {
      try {
        uint32_t steps = 0;
        // Both results are cast to void to give the two branches one type; only the exception
        // matters.
        summary ? (void)ZAGReplay::LoadSummary(Folder() + c.name, steps) : (void)ZAGReplay::Load(Folder() + c.name);
        ADD_FAILURE() << c.name << " was read";
      } catch (const EZKFileError& error) {
        // rfind from position 0 finds the text only at the start, so this is a test for a prefix.
        // The first case needs it, as its text stops in the middle of the message.
        EXPECT_EQ(std::string(error.what()).rfind("Replay \"" + Folder() + c.name + "\" " + c.text, 0), 0u)
            << error.what();
      }
    }
  }
}

TEST_F(ReplayTest, TheFolderKeepsTheNewestRecordings) {
  const auto recording = [](const std::string& began) {
    ZAGReplay replay = ScriptedMatch(1, 2);
    replay.Header.Began = began;
    return replay;
  };
  // Oldest first. Within one second the name with _2 is the later recording.
  const std::vector<std::string> older = {"2026-01-01_10-00-00.tolvoreplay", "2026-01-01_10-00-01.tolvoreplay",
                                          "2026-01-01_10-00-01_2.tolvoreplay", "2026-01-02_08-00-00.tolvoreplay"};
  struct Case {
    int32_t keep;
    std::vector<std::string> left;  // newest first
  };
  // The name that Store makes from "2026-01-03 09:30:00": the space becomes an underscore and the
  // colons become hyphens.
  const std::string made = "2026-01-03_09-30-00.tolvoreplay";
  const Case cases[] = {
      {0, {older[3], older[2], older[1], older[0]}},
      {1, {made}},
      {3, {made, older[3], older[2]}},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(Folder());
    std::filesystem::create_directories(Folder());
    // All four carry the same beginning in their headers, and none matches its name, so the order
    // expected below can only come from the names.
    for (const std::string& name : older) recording("2026-01-01 00:00:00").Save(Folder() + name);
    const ZAGReplayFolder folder(Folder());
    // The new recording counts towards the number kept: with 3, it and the two newest old ones
    // stay and two go. With 0, nothing is stored, the path is empty and nothing is removed.
    const std::string path = folder.Store(recording("2026-01-03 09:30:00"), c.keep);
    EXPECT_EQ(path, c.keep > 0 ? Folder() + made : "") << c.keep;
    std::vector<std::string> left;
    for (const TAGReplayListing& entry : folder.List()) {
      left.push_back(std::filesystem::path(entry.Path).filename().string());
    }
    EXPECT_EQ(left, c.left) << c.keep;
  }
  // A clock set back never costs the new recording its place.
  const ZAGReplayFolder folder(Folder());
  // The last case left three recordings of 2026. This one is named for 2020 and would sort last,
  // yet with one to keep it is the one that stays.
  const std::string early = folder.Store(recording("2020-05-05 05:05:05"), 1);
  ASSERT_EQ(folder.List().size(), 1u);
  EXPECT_EQ(folder.List()[0].Path, early);
  // The file name is made from the beginning, so a text that is no date and time cannot be stored.
  EXPECT_THROW(folder.Store(recording("yesterday"), 3), EZKFileError);
}

TEST_F(ReplayTest, TheListingIsNewestFirstAndPassesOverWhatIsNoRecording) {
  const ZAGReplayFolder folder(Folder());
  ZAGReplay replay = ScriptedMatch(2, 4);
  replay.Header.Began = "2026-12-30 23:40:12";
  // Twelve matches in one second, then one a second later.
  for (int i = 0; i < 12; ++i) folder.Store(replay, 100);
  replay.Header.Began = "2026-12-30 23:40:13";
  replay.Header.Score = {3, 9};
  folder.Store(replay, 100);
  // What the folder does not count as its recordings.
  WriteBytes(Folder() + "2026-12-31_00-00-00.tolvoreplay", {'n', 'o'});
  WriteBytes(Folder() + "notes.txt", {'x'});
  WriteBytes(Folder() + "mine.tolvoreplay", replay.Encode());
  // Numbers are written without a leading zero, as in _2 to _12, so _02 is not a name the folder
  // gives, though the content is a good recording.
  WriteBytes(Folder() + "2026-12-31_00-00-00_02.tolvoreplay", replay.Encode());
  std::filesystem::create_directories(Folder() + "2026-12-31_00-00-01.tolvoreplay");
  // The link leads to a good recording under a proper name and must still be passed over, as must
  // the directory above.
  std::filesystem::create_symlink(Folder() + "mine.tolvoreplay", Folder() + "2026-12-31_00-00-02.tolvoreplay");

  const std::vector<TAGReplayListing> listing = folder.List();
  std::vector<std::string> names;
  for (const TAGReplayListing& entry : listing) names.push_back(std::filesystem::path(entry.Path).filename().string());
  std::vector<std::string> expected = {"2026-12-30_23-40-13.tolvoreplay"};
  // The suffix is ordered as a number, 12 before 11 and so on down to 2; ordered as text, _2 would
  // come ahead of _12. The first recording of the second has no suffix and is the oldest.
  for (int n = 12; n >= 2; --n) expected.push_back("2026-12-30_23-40-12_" + std::to_string(n) + ".tolvoreplay");
  expected.push_back("2026-12-30_23-40-12.tolvoreplay");
  EXPECT_EQ(names, expected);
  ASSERT_FALSE(listing.empty());
  EXPECT_EQ(listing[0].Header.Began, "2026-12-30 23:40:13");
  EXPECT_EQ(listing[0].Header.Names, replay.Header.Names);
  EXPECT_EQ(listing[0].Header.Score, (std::array<int32_t, 2>{3, 9}));
  EXPECT_EQ(listing[0].StepCount, replay.StepCount());
  // The listing reads summaries only, so the three settings in the file are absent here.
  EXPECT_TRUE(listing[0].Header.Settings.empty());
  // Keeping five removes only the folder's own recordings; one it cannot
  // read (made by a newer game, say) keeps its place by its name.
  folder.Store(replay, 5);
  // The unreadable file has the newest proper name and takes one of the five places. The other
  // four go to _13_2, just stored, _13, _12_12 and _12_11, and only these can be listed.
  EXPECT_EQ(folder.List().size(), 4u);
  for (const char* other : {"2026-12-31_00-00-00.tolvoreplay", "notes.txt", "mine.tolvoreplay",
                            "2026-12-31_00-00-00_02.tolvoreplay", "2026-12-31_00-00-01.tolvoreplay",
                            "2026-12-31_00-00-02.tolvoreplay"}) {
    // symlink_status looks at the link itself, where a plain exists would answer for the file it
    // leads to.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(Folder() + other))) << other;
  }
  // A folder that does not exist is an empty list, not an error.
  EXPECT_TRUE(ZAGReplayFolder(Folder() + "nothing/").List().empty());
  EXPECT_EQ(ZAGReplayFolder::DefaultFolder(), Engine->FileSystem->Path.HighScores + "replays/");
}

// A save cut short, by a crash or by a disk that refuses it, leaves the older
// recordings as they were.
TEST_F(ReplayTest, ASaveCutShortLeavesTheOlderRecordings) {
  const ZAGReplayFolder folder(Folder());
  ZAGReplay replay = ScriptedMatch(1, 6);
  for (const char* began : {"2026-02-01 10:00:00", "2026-02-01 11:00:00"}) {
    replay.Header.Began = began;
    folder.Store(replay, 2);
  }
  const std::string older = Folder() + "2026-02-01_10-00-00.tolvoreplay";
  // Taken before the failed save, to show afterwards that the content is untouched and not merely
  // the name.
  const std::vector<uint8_t> olderBytes = ReadBytes(older);

  // A killed save left half a file behind; the listing does not see it.
  std::vector<uint8_t> half = replay.Encode();
  half.resize(half.size() / 2);
  WriteBytes(Folder() + "2026-02-01_12-00-00.tolvoreplay.tmp", half);
  EXPECT_EQ(folder.List().size(), 2u);

  // The next save cannot make its temporary file: nothing is removed.
  std::filesystem::create_directories(Folder() + "2026-02-01_13-00-00.tolvoreplay.tmp/x");
  // Its temporary name is now taken by a directory with something in it, which can neither be
  // opened for writing nor be removed like a file.
  replay.Header.Began = "2026-02-01 13:00:00";
  // Keeping one would mean removing both older recordings, so this shows that old ones are removed
  // only once the new one is saved.
  EXPECT_THROW(folder.Store(replay, 1), EZKFileError);
  EXPECT_EQ(folder.List().size(), 2u);
  EXPECT_EQ(ReadBytes(older), olderBytes);
  EXPECT_FALSE(std::filesystem::exists(Folder() + "2026-02-01_13-00-00.tolvoreplay"));

  // One that succeeds removes the old ones and the leftover.
  replay.Header.Began = "2026-02-01 14:00:00";
  folder.Store(replay, 1);
  ASSERT_EQ(folder.List().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(older));
  EXPECT_FALSE(std::filesystem::exists(Folder() + "2026-02-01_12-00-00.tolvoreplay.tmp"));
}

// Writes the fuzz target's seed files into the folder TOLVO_REPLAY_SEEDS names.
TEST_F(ReplayTest, SeedFilesForTheFuzzer) {
  const char* folder = std::getenv("TOLVO_REPLAY_SEEDS");
  // An ordinary run skips this, since it writes outside the test's own folders.
  if (folder == nullptr) GTEST_SKIP() << "TOLVO_REPLAY_SEEDS names no folder";
  ZAGReplay empty;
  empty.Header.Began = "2026-01-01 00:00:00";
  ZAGReplay stick = ScriptedMatch(1, 8);
  stick.Header.Settings.clear();
  for (uint32_t step = 0; step < 6; ++step) {
    TAGCommand one;
    // Gives -0.0 at step 0, as zero is divided by a negative number, then about -0.17 down to
    // -0.83: six different positions for the fuzzer to start from.
    one.AxisY = static_cast<float>(step) / -6.0f;
    stick.Append(one, TAGCommand{});
  }
  // Pointers are listed because an initializer list would copy the recordings.
  for (const auto& [name, replay] : {std::pair<const char*, const ZAGReplay*>{"empty.tolvoreplay", &empty},
                                     {"stick.tolvoreplay", &stick}}) {
    WriteBytes(std::string(folder) + "/" + name, replay->Encode());
  }
  ZAGReplay keys = ScriptedMatch(2, 9);
  // Adds a fourth setting, so the seeds cover files with settings and, through the two above,
  // files without.
  keys.Header.Settings.push_back({"KeepReplays", "3"});
  WriteBytes(std::string(folder) + "/keys.tolvoreplay", keys.Encode());
}

}  // namespace
