/*
 * Loads sounds from list files and by name from a temporary game folder, and checks which sounds
 * exist afterwards, which can play and which errors were logged. Each test writes its files
 * through the test engine, calls LoadList or PlayByName, and compares the sound object's list and
 * the engine's log with what it expects. Error lines pile up during a test, so those that run
 * several cases note the count beforehand and look at what was added. File names passed to the
 * sound code use backslashes and have no extension, while the files are written with slashes.
 */
#include "allocation_watch.h"
#include "file_limits.h"
#include "resource_sound.h"
#include "sound_main.h"
#include "sound_support.h"
#include "special_files.h"
#include "test_engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace sound_test;

namespace {

// Gives each test a fresh folder with an empty "sounds" directory and an initialized sound object.
// The object is deleted in TearDown, before the engine member goes.
class SoundList : public ::testing::Test {
protected:
  void SetUp() override {
    WaveOutput();
    std::filesystem::create_directories(env.Folder() + "sounds");
    sound = new ZOKSound(nullptr);
    sound->Initialize(nullptr, false, false, true, 44100, 1.0f, 32);
  }
  // Deleting null does nothing, so a test may delete the object itself, provided that it sets the
  // pointer to null.
  void TearDown() override { delete sound; }

  void Tone(const std::string& relative) { WriteSine(env.HostFile(relative), 22050, 440.0f, 0.05f, 0.3f); }
  // The names in the order of loading, with duplicates kept.
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (const ZRSound* s : sound->Sounds) keys.push_back(s->FileName);
    return keys;
  }
  // Counts lines equal to the whole text, so a longer line that merely contains it does not count.
  long CountLog(const std::string& line) const {
    const auto lines = env.LogLines();
    return std::count(lines.begin(), lines.end(), line);
  }

  TestEngine env;
  ZOKSound* sound = nullptr;
};

// A valid 16-bit PCM header for 4 samples, with single fields made absurd.
std::string Wav(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t dataBytes) {
  std::string bytes;
  // Writes the lowest byte first, as WAV files require: 44100 is 0xAC44 and becomes 44 AC 00 00.
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xFF); };
  auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xFF); };
  bytes += "RIFF";
  // Covers the 36 header bytes after this field and the 8 data bytes. It stays at 44 even when
  // dataBytes claims another size.
  u32(36 + 8);
  bytes += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(channels);
  u32(rate);
  // Unsigned arithmetic that wraps: the rate 0x7FFFFFFF with 16 bits gives 0x1FFFFFFE here,
  // without undefined behaviour.
  u32(rate * channels * bits / 8);
  u16(static_cast<uint16_t>(channels * bits / 8));
  u16(bits);
  bytes += "data";
  u32(dataBytes);
  // Eight bytes follow whatever dataBytes says, so a caller can make the header and the contents
  // disagree.
  bytes += std::string(8, '\x10');
  return bytes;
}

}  // namespace

TEST_F(SoundList, LoadsEveryListBlockAndReportsMissingFiles) {
  Tone("sounds/wallimpact.wav");
  Tone("sounds/paddleimpact.wav");
  Tone("sounds/score.wav");
  // Two blocks between other lines; the last entry ends the file without a line break.
  env.WriteFile("sounds/sounds.txt",
                "; sounds of the game\r\n"
                "[LIST_SOUNDS]\r\n"
                "sounds\\wallimpact\r\n"
                "sounds\\paddleimpact\r\n"
                "\r\n"
                "sounds\\score\r\n"
                "[OTHER]\r\n"
                "[LIST_SOUNDS]\r\n"
                "sounds\\missing\r\n"
                "sounds\\wallimpact\r\n"
                "sounds\\score");
  sound->LoadList("sounds\\sounds");

  // The blank line ends the first block, so the "score" after it is not loaded; the one in the
  // second block is. A name listed twice gets two entries, and a missing file keeps its place in
  // the list.
  EXPECT_THAT(Keys(), testing::ElementsAre("sounds\\wallimpact", "sounds\\paddleimpact", "sounds\\missing",
                                           "sounds\\wallimpact", "sounds\\score"));
  EXPECT_EQ(CountLog("Creating Sound: \"sounds\\wallimpact\""), 2);
  EXPECT_EQ(CountLog("Creating Sound: \"sounds\\score\""), 1);
  EXPECT_TRUE(sound->Sounds[0]->IsLoaded());
  EXPECT_FALSE(sound->Sounds[2]->IsLoaded());
  EXPECT_EQ(sound->Sounds[2]->Sample, 0u);
  // With two entries of the same name, the search returns the first.
  EXPECT_EQ(sound->FindSound("sounds\\wallimpact"), sound->Sounds[0]);
  EXPECT_THAT(SoundErrors(env.ErrorLines()),
              testing::ElementsAre("  ERROR: ZK_FILE: File \"" + env.Folder() +
                                   "sounds\\missing.wav\" not found! (nor a .mp3 or .ogg file of that name)"));

  // Deleted early so that the lines logged on shutdown can be checked; the null keeps TearDown
  // from deleting it again.
  delete sound;
  sound = nullptr;
  EXPECT_EQ(CountLog("Deleting Sound: \"sounds\\wallimpact\""), 2);
  EXPECT_THAT(env.LogLines(), testing::IsSupersetOf({"ZOK Sound: Shut down...", "ZOK Sound: Shutting down BASS"}));
}

// No list is written here. The single error shows that LoadList adds ".txt" to the name it is
// given.
TEST_F(SoundList, AMissingListIsReported) {
  sound->LoadList("sounds\\sounds");
  EXPECT_TRUE(sound->Sounds.empty());
  EXPECT_THAT(SoundErrors(env.ErrorLines()),
              testing::ElementsAre("  ERROR: ZK_FILE: File \"" + env.Folder() + "sounds\\sounds.txt\" not found!"));
}

// Damaged sound data is reported with the file it is about; what can still
// play plays.
TEST_F(SoundList, DamagedSoundFilesAreReportedByName) {
  Tone("sounds/half.wav");
  const std::string whole = ReadWholeFile(env.HostFile("sounds/half.wav"));
  // The header still counts the full length while half the bytes are gone, which is how the loader
  // can tell that the file was cut.
  env.WriteFile("sounds/half.wav", whole.substr(0, whole.size() / 2));
  const struct {
    const char* Name;
    const char* List;  // the sound list's text
    bool Loads;        // the listed sound loads all the same
    std::string Error;
  } cases[] = {
      {"half-size wav", "[LIST_SOUNDS]\r\nsounds\\half\r\n", true,
       "  ERROR: ZOK_Sound: The sound file \"" + env.Folder() + "sounds\\half.wav\" is cut short: it holds " +
           std::to_string(whole.size() / 2) + " of the " + std::to_string(whole.size()) + " bytes its header counts"},
      {"deleted wav", "[LIST_SOUNDS]\r\nsounds\\gone\r\n", false,
       "  ERROR: ZK_FILE: File \"" + env.Folder() + "sounds\\gone.wav\" not found! (nor a .mp3 or .ogg file of that name)"},
      {"empty list", "", false,
       "  ERROR: ZOK_Sound: The sound list \"" + env.Folder() + "sounds\\sounds.txt\" names no sounds"},
      {"list header only", "[LIST_SOUNDS]\r\n\r\n", false,
       "  ERROR: ZOK_Sound: The sound list \"" + env.Folder() + "sounds\\sounds.txt\" names no sounds"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Clears the sounds of the case before, so that entry 0 below belongs to this one.
    sound->DeleteSounds(sound);
    env.WriteFile("sounds/sounds.txt", c.List);
    const size_t before = SoundErrors(env.ErrorLines()).size();
    sound->LoadList("sounds\\sounds");
    const auto errors = SoundErrors(env.ErrorLines());
    ASSERT_EQ(errors.size(), before + 1);
    EXPECT_EQ(errors.back(), c.Error);
    // A case without any sound counts as not loaded; the size is tested first because entry 0 does
    // not exist then.
    EXPECT_EQ(!sound->Sounds.empty() && sound->Sounds[0]->IsLoaded(), c.Loads);
  }
}

TEST_F(SoundList, PlayByNameLoadsWavOnDemandButNotOgg) {
  Tone("sounds/menuselect.wav");
  // The contents are those of a working WAV file, so it is the .ogg name that keeps this sound
  // from being loaded.
  env.WriteFile("sounds/music.ogg", ReadWholeFile(env.HostFile("sounds/menuselect.wav")));

  EXPECT_NE(sound->PlayByName("sounds\\menuselect"), 0u);
  // The second call finds the sound made by the first, hence one "Creating" line and one entry.
  EXPECT_NE(sound->PlayByName("sounds\\menuselect"), 0u);
  EXPECT_EQ(CountLog("Creating Sound: \"sounds\\menuselect\""), 1);
  EXPECT_THAT(Keys(), testing::ElementsAre("sounds\\menuselect"));

  EXPECT_EQ(sound->PlayByName("sounds\\music"), 0u);
  EXPECT_EQ(sound->PlayByName("sounds\\nothing"), 0u);
  EXPECT_EQ(sound->LastSound, 0);
  // Switching playing off silences even a sound that is loaded and has just played.
  sound->PlayingEnabled = false;
  EXPECT_EQ(sound->PlayByName("sounds\\menuselect"), 0u);
  // A name without a file is no error when played by name, in contrast to a name in a list.
  EXPECT_TRUE(SoundErrors(env.ErrorLines()).empty());
}

TEST_F(SoundList, BrokenSoundFilesAreReportedAndStaySilent) {
  const struct {
    const char* Name;
    std::string Bytes;
  } cases[] = {
      {"garbage", "this is not a sound file at all, only text"},
      {"empty", ""},
      {"nochannels", Wav(0, 44100, 16, 8)},
      {"manychannels", Wav(300, 44100, 16, 8)},
      {"norate", Wav(1, 0, 16, 8)},
      {"hugerate", Wav(1, 0x7FFFFFFF, 16, 8)},
      {"nobits", Wav(1, 44100, 0, 8)},
      {"nodata", Wav(1, 44100, 16, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    env.WriteFile(std::string("sounds/") + c.Name + ".wav", c.Bytes);
    const size_t before = SoundErrors(env.ErrorLines()).size();
    const std::string name = std::string("sounds\\") + c.Name;
    EXPECT_EQ(sound->PlayByName(name), 0u);
    // A file that fails to load still leaves an entry behind, not loaded, and playing that entry
    // gives 0.
    ZRSound* loaded = sound->FindSound(name);
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(loaded->IsLoaded());
    EXPECT_EQ(sound->Play(loaded, 1.0f, 1.0f), 0u);
    const auto errors = SoundErrors(env.ErrorLines());
    // Counted after both attempts to play: the failed load is reported once, and playing the
    // silent entry adds nothing.
    ASSERT_EQ(errors.size(), before + 1);
    // The reason after the colon differs with the damage, so the comparison stops there.
    EXPECT_THAT(errors.back(), testing::StartsWith("  ERROR: ZOK_Sound: Could not load the sound file \"" +
                                                   env.Folder() + "sounds\\" + c.Name + ".wav\": "));
  }
}

// A sound list or sound file whose name is taken by something that is no
// regular file is a missing one; a list beyond its bound is reported by name
// and not read; a sound whose header counts more samples than a sound may
// hold is refused before any of it is decoded.
TEST_F(SoundList, SpecialOversizedAndEndlessFilesAreRefusedAtOnce) {
  HangGuard guard;
  const std::string listPath = env.Folder() + "sounds\\sounds.txt";
  int index = 0;
  for (const TSpecialFile& special : SpecialFiles()) {
    SCOPED_TRACE(special.Name);
    // Builds the names s0, s1 and so on, a new one for each kind, so that no sound or file of an
    // earlier round gets in the way.
    std::string name(1, 's');
    name += std::to_string(index++);
    special.Make(env.HostFile("sounds/" + name + ".txt"));
    special.Make(env.HostFile("sounds/" + name + ".wav"));
    env.WriteFile("sounds/sounds.txt", "[LIST_SOUNDS]\r\nsounds\\" + name + "\r\n");
    const size_t before = SoundErrors(env.ErrorLines()).size();
    // The special file is first taken as a list itself; the ordinary list after it then names the
    // special .wav. That gives the two errors below, in this order.
    sound->LoadList("sounds\\" + name);
    sound->LoadList("sounds\\sounds");
    const auto errors = SoundErrors(env.ErrorLines());
    EXPECT_THAT(std::vector<std::string>(errors.begin() + static_cast<long>(before), errors.end()),
                testing::ElementsAre("  ERROR: ZK_FILE: File \"" + env.Folder() + "sounds\\" + name + ".txt\" not found!",
                                     "  ERROR: ZK_FILE: File \"" + env.Folder() + "sounds\\" + name +
                                         ".wav\" not found! (nor a .mp3 or .ogg file of that name)"));
  }

  // One byte beyond the bound is the smallest size that must be refused, the gigabyte a far larger
  // one. The files are sparse, so they take up little disk space.
  for (const uint64_t size : {FileLimits::SoundList + 1, uint64_t{1} << 30}) {
    SCOPED_TRACE(size);
    sound->DeleteSounds(sound);
    MakeSparseFile(env.HostFile("sounds/sounds.txt"), size);
    sound->LoadList("sounds\\sounds");
    EXPECT_TRUE(sound->Sounds.empty());
    EXPECT_EQ(SoundErrors(env.ErrorLines()).back(),
              "  ERROR: ZOK_Sound: File \"" + listPath + "\" is larger than 16384 bytes!");
  }

  // A gigabyte of silence behind a true header.
  const uint32_t bytes = uint32_t{1} << 30;
  // The header takes 44 bytes, so the data size is the gigabyte less 44 and matches the file once
  // it has been extended.
  env.WriteFile("sounds/endless.wav", Wav(1, 44100, 16, bytes - 44));
  // Extending a file this way fills it with zeros, which are silence in 16-bit samples.
  std::filesystem::resize_file(env.HostFile("sounds/endless.wav"), bytes);
  size_t largest = 0;
  {
    AllocationWatch watch;
    EXPECT_EQ(sound->PlayByName("sounds\\endless"), 0u);
    // Read inside the block, while the watch still exists; the checks that follow lie outside it.
    largest = watch.Largest();
  }
  if (AllocationWatch::Available()) {
    // No single allocation reaches one megabyte, so neither the file nor its decoded samples can
    // have been held in one piece.
    EXPECT_LT(largest, size_t{1} << 20);
  }
  EXPECT_EQ(SoundErrors(env.ErrorLines()).back(), "  ERROR: ZOK_Sound: Could not load the sound file \"" +
                                                      env.Folder() + "sounds\\endless.wav\": the decoded sound is too long");
}
