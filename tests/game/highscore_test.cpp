#include "app_game_highscore.h"
#include "special_files.h"
#include "test_engine.h"

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The calls by which a save reaches the disk, in order, while RecordDisk is
// set: "sync <name>" for a file or folder handed to fsync and
// "rename <from> <to>".
bool RecordDisk = false;
std::vector<std::string> DiskCalls;

std::string LastComponent(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

// Stand in for the C library's calls so that the test sees them; both go on
// to the kernel unchanged.
extern "C" int fsync(int handle) {
  if (RecordDisk) {
    std::error_code error;
    const auto target = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(handle), error);
    DiskCalls.push_back("sync " + target.filename().string());
  }
  return static_cast<int>(syscall(SYS_fsync, handle));
}

extern "C" int rename(const char* from, const char* to) {
  if (RecordDisk) DiskCalls.push_back("rename " + LastComponent(from) + " " + LastComponent(to));
  return static_cast<int>(syscall(SYS_rename, from, to));
}

namespace {

struct HighScoreTest : testing::Test {
  TestEngine env;
  void SetUp() override { env.WriteFile("data/.keep", ""); }
  std::vector<std::string> Names(const ZAGHighScore& table) const {
    std::vector<std::string> names;
    for (const auto& entry : table.Entries) names.push_back(entry.Name);
    return names;
  }
  static std::string Entry(const std::string& name, int32_t score) {
    std::string bytes;
    bytes += static_cast<char>(name.size() & 0xFF);
    bytes += static_cast<char>(name.size() >> 8);
    bytes += name;
    const auto u = static_cast<uint32_t>(score);
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((u >> shift) & 0xFF);
    return bytes;
  }
};

TEST_F(HighScoreTest, RankAndInsertOnTheDefaultTable) {
  ZAGHighScore table(nullptr);
  EXPECT_EQ(table.Entry(0).Name, "Meister");
  EXPECT_EQ(table.Entry(0).Score, 9999999);
  EXPECT_EQ(table.Entry(1).Name, "HAL");
  EXPECT_EQ(table.Entry(1).Score, 1);
  EXPECT_EQ(table.Entry(9).Name, "empty");

  struct Case {
    int32_t score;
    int32_t rank;
  };
  for (const Case& c : {Case{0, 2}, Case{1, 1}, Case{2, 1}, Case{9999999, 0}, Case{10000000, 0}, Case{-1, -1}}) {
    EXPECT_EQ(table.Rank(c.score), c.rank) << c.score;
  }

  table.Insert("Top", 10000000);
  EXPECT_EQ(Names(table)[0], "Top");
  EXPECT_EQ(Names(table)[1], "Meister");
  table.Insert("Nobody", -5);  // no place: nothing changes
  EXPECT_EQ(Names(table)[9], "empty");

  // Ten more entries of 0 push the old ones of 0 off the end one by one.
  for (int i = 0; i < 8; ++i) table.Insert("Zero" + std::to_string(i), 0);
  EXPECT_EQ(Names(table),
            (std::vector<std::string>{"Top", "Meister", "HAL", "Zero7", "Zero6", "Zero5", "Zero4", "Zero3", "Zero2",
                                      "Zero1"}));
}

TEST_F(HighScoreTest, FreshInstallWritesTheDefaultFileByteForByte) {
  {
    ZAGHighScore table(nullptr);
    table.Load();
    std::string expected = Entry("Meister", 9999999) + Entry("HAL", 1);
    for (int i = 0; i < 8; ++i) expected += Entry("empty", 0);
    EXPECT_EQ(env.ReadFile("data/highscore.data"), expected);
  }
  EXPECT_TRUE(env.ErrorLines().empty());
  EXPECT_FALSE(std::filesystem::exists(env.HostFile("data/highscore.data.tmp")));
}

TEST_F(HighScoreTest, EveryInsertIsOnDiskAtOnceAndReadsBackUnchanged) {
  const std::string name25 = "ABCDEFGHIJKLMNOPQRSTUVWXY";
  std::string before;
  {
    ZAGHighScore table(nullptr);
    table.Load();
    table.Insert(name25, 77);
    // A crash now loses nothing: the file already holds the entry.
    before = env.ReadFile("data/highscore.data");
    EXPECT_NE(before.find(Entry(name25, 77)), std::string::npos);
  }
  EXPECT_EQ(env.ReadFile("data/highscore.data"), before);
  ZAGHighScore again(nullptr);
  again.Load();
  EXPECT_EQ(again.Entry(1).Name, name25);
  EXPECT_EQ(again.Entry(1).Score, 77);
  EXPECT_TRUE(env.ErrorLines().empty());
}

// A game that fails before it loads its table (start-up ran out of memory, a
// settings file could not be read) must not put the default table in place
// of the player's.
TEST_F(HighScoreTest, ATableThatWasNeverLoadedNeverReplacesTheFile) {
  std::string players;
  for (int i = 0; i < 10; ++i) players += Entry(std::string{'Q', static_cast<char>('0' + i)}, 500 - i);
  env.WriteFile("data/highscore.data", players);
  {
    ZAGHighScore table(nullptr);
    EXPECT_FALSE(table.Save());
    table.Insert("Early", 9);
  }
  EXPECT_EQ(env.ReadFile("data/highscore.data"), players);
  EXPECT_TRUE(env.ErrorLines().empty());
  // Once loaded, the same table saves as always.
  ZAGHighScore table(nullptr);
  table.Load();
  table.Insert("Later", 499);
  EXPECT_NE(env.ReadFile("data/highscore.data").find(Entry("Later", 499)), std::string::npos);
}

TEST_F(HighScoreTest, BrokenFilesGiveTheDefaultTableAndAReport) {
  std::string full;
  for (int i = 0; i < 10; ++i) full += Entry(std::string{'P', static_cast<char>('0' + i)}, 100 - i);
  const std::string cases[] = {
      "",                             // empty
      full.substr(0, full.size() - 1),  // the last score cut short
      full.substr(0, 40),             // ends in the middle of an entry
      std::string("\xff\xff", 2) + "abc",  // a name length far past the end
  };
  for (const std::string& bytes : cases) {
    env.WriteFile("data/highscore.data", bytes);
    const size_t errorsBefore = env.ErrorLines().size();
    {
      ZAGHighScore table(nullptr);
      table.Load();
      EXPECT_EQ(table.Entry(0).Name, "Meister");
      EXPECT_EQ(table.Entry(1).Name, "HAL");
      EXPECT_EQ(env.ErrorLines().size(), errorsBefore + 1);
      EXPECT_NE(env.ErrorLines().back().find("High score table"), std::string::npos);
    }
    // Left as it was, in case it can still be rescued.
    EXPECT_EQ(env.ReadFile("data/highscore.data"), bytes);
  }
  // A new entry after a failed load writes a whole new table.
  ZAGHighScore table(nullptr);
  table.Load();
  table.Insert("New", 5);
  ZAGHighScore reread(nullptr);
  reread.Load();
  EXPECT_EQ(reread.Entry(1).Name, "New");
}

TEST_F(HighScoreTest, AFailedSaveKeepsTheOldFileAndIsReported) {
  {
    ZAGHighScore table(nullptr);
    table.Load();
    table.Insert("Kept", 50);
  }
  const std::string old = env.ReadFile("data/highscore.data");
  // The temporary file cannot be made: a folder stands in its place.
  std::filesystem::create_directory(env.HostFile("data/highscore.data.tmp"));
  {
    ZAGHighScore table(nullptr);
    table.Load();
    table.Insert("Lost", 60);
    EXPECT_EQ(table.Entry(1).Name, "Lost");  // the game goes on with it in memory
  }
  EXPECT_EQ(env.ReadFile("data/highscore.data"), old);
  EXPECT_EQ(env.ErrorLines().size(), 2u);  // the insert and the shutdown
  for (const auto& line : env.ErrorLines()) {
    EXPECT_EQ(line.rfind("  ERROR: ZK_FILE: High score table could not be saved", 0), 0u) << line;
  }
}

// The temporary file of a save is always made afresh: a FIFO, a socket or a
// link left at its name is removed, never opened (a FIFO would hold the save,
// and the game's shutdown, for ever), and the save goes through. A folder
// there is the failed save above.
TEST(HighScoreSpecialFiles, ATemporaryNameTakenByAnythingButAFolderNeverHoldsUpASave) {
  HangGuard guard;
  for (const TSpecialFile& special : SpecialFiles()) {
    if (std::string(special.Name) == "folder") continue;
    SCOPED_TRACE(special.Name);
    TestEngine env;
    special.Make(env.HostFile("data/highscore.data.tmp"));
    {
      ZAGHighScore table(nullptr);
      table.Load();
      table.Insert("Saved", 40);
    }
    ZAGHighScore again(nullptr);
    again.Load();
    EXPECT_EQ(again.Entry(1).Name, "Saved");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(env.HostFile("data/highscore.data.tmp"))));
    EXPECT_TRUE(env.ErrorLines().empty());
  }
}

TEST_F(HighScoreTest, ASaveIsOnTheDiskBeforeAndAfterItReplacesTheTable) {
  ZAGHighScore table(nullptr);
  table.Load();
  DiskCalls.clear();
  RecordDisk = true;
  table.Insert("Durable", 70);
  RecordDisk = false;
  EXPECT_EQ(DiskCalls, (std::vector<std::string>{"sync highscore.data.tmp", "sync data",
                                                 "rename highscore.data.tmp highscore.data", "sync data"}));
}

TEST_F(HighScoreTest, ATemporaryFileLeftByAKilledSaveIsRemovedAtTheNextStart) {
  {
    ZAGHighScore table(nullptr);
    table.Load();
    table.Insert("Whole", 80);
  }
  const std::string whole = env.ReadFile("data/highscore.data");
  env.WriteFile("data/highscore.data.tmp", Entry("Half", 90).substr(0, 5));
  ZAGHighScore table(nullptr);
  table.Load();
  EXPECT_FALSE(std::filesystem::exists(env.HostFile("data/highscore.data.tmp")));
  EXPECT_EQ(table.Entry(1).Name, "Whole");
  EXPECT_EQ(env.ReadFile("data/highscore.data"), whole);
  EXPECT_TRUE(env.ErrorLines().empty());
}

TEST_F(HighScoreTest, MissingDataFolderIsReportedAndTheTableStaysInMemory) {
  std::filesystem::remove_all(env.HostFile("data"));
  ZAGHighScore table(nullptr);
  table.Load();
  EXPECT_EQ(table.Entry(0).Name, "Meister");
  ASSERT_EQ(env.ErrorLines().size(), 1u);
  table.Insert("Still", 3);
  EXPECT_EQ(table.Entry(1).Name, "Still");
  EXPECT_EQ(env.ErrorLines().size(), 2u);
}

}  // namespace
