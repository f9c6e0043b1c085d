/*
 * Checks which folders Locate chooses for data, settings, high scores and the log, and what
 * Prepare then creates in them. Each test gets a fresh folder tree from SetUp and hands Locate its
 * variables through Env, so the real environment of the process has no influence. Locate comes
 * first, as Prepare works on its result.
 */
#include "program_folders.h"
#include "test_engine.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

// A temporary folder with a self-contained program folder "portable/" (its
// textures beside the executable) and an install tree "usr/bin" + "usr/share/tolvo".
class ProgramFoldersTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The textures folder beside the executable is what sets this tree apart from usr/bin, whose
    // data lies in usr/share/tolvo.
    env.WriteFile("portable/textures/a.png", "");
    env.WriteFile("usr/share/tolvo/tolvo.ini", "[DISPLAY]\nWidth=800\n");
    env.WriteFile("usr/bin/.keep", "");
  }
  ProgramFolders::TGetEnv Env(std::map<std::string, std::string> vars) {
    // The returned function hands out pointers into this map, so the map has to live in the
    // fixture. A further call of Env replaces the variables for functions returned earlier too.
    FVars = std::move(vars);
    return [this](const char* name) -> const char* {
      const auto it = FVars.find(name);
      // An unset variable gives null, as getenv does, while a variable set to nothing gives empty
      // text.
      return it == FVars.end() ? nullptr : it->second.c_str();
    };
  }
  TestEngine env{false};
  std::map<std::string, std::string> FVars;
};

TEST_F(ProgramFoldersTest, WhereEachFileLives) {
  const std::string root = env.Folder();
  const std::string home = root + "home";
  struct Case {
    const char* What;
    std::string Exe;
    std::map<std::string, std::string> Vars;
    TProgramFolders Expected;
  };
  // Program and XDG folders are passed both with and without a closing slash, but each expected
  // folder ends in exactly one. In the first row the XDG variables are set and still ignored,
  // because the portable folder is writable.
  const Case cases[] = {
      {"writable self-contained folder keeps everything beside the executable", root + "portable",
       {{"HOME", home}, {"XDG_CONFIG_HOME", root + "cfg"}},
       {root + "portable/", root + "portable/", root + "portable/data/", root + "portable/", true}},
      {"installed game with the XDG variables set", root + "usr/bin/",
       {{"HOME", home}, {"XDG_CONFIG_HOME", root + "cfg"}, {"XDG_DATA_HOME", root + "dat/"},
        {"XDG_STATE_HOME", root + "st"}},
       {root + "usr/share/tolvo/", root + "cfg/tolvo/", root + "dat/tolvo/", root + "st/tolvo/", false}},
      {"installed game with the XDG defaults under HOME", root + "usr/bin",
       {{"HOME", home}},
       {root + "usr/share/tolvo/", home + "/.config/tolvo/", home + "/.local/share/tolvo/",
        home + "/.local/state/tolvo/", false}},
      {"relative XDG paths are invalid and fall back to the defaults", root + "usr/bin",
       {{"HOME", home}, {"XDG_CONFIG_HOME", "cfg"}, {"XDG_DATA_HOME", ""}, {"XDG_STATE_HOME", "./st"}},
       {root + "usr/share/tolvo/", home + "/.config/tolvo/", home + "/.local/share/tolvo/",
        home + "/.local/state/tolvo/", false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const TProgramFolders found = ProgramFolders::Locate(c.Exe, Env(c.Vars));
    EXPECT_EQ(found.Data, c.Expected.Data);
    EXPECT_EQ(found.Settings, c.Expected.Settings);
    EXPECT_EQ(found.HighScores, c.Expected.HighScores);
    EXPECT_EQ(found.Log, c.Expected.Log);
    EXPECT_EQ(found.Portable, c.Expected.Portable);
  }
}

TEST_F(ProgramFoldersTest, AReadOnlySelfContainedFolderUsesTheUserFolders) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write into any folder";
  const std::string root = env.Folder();
  // Write permission is taken from owner, group and others, so the folder is read-only whichever
  // of them applies to the user running the test.
  fs::permissions(root + "portable", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const TProgramFolders found = ProgramFolders::Locate(root + "portable", Env({{"HOME", root + "home"}}));
  // Given back before the checks, because files in a read-only folder cannot be deleted.
  fs::permissions(root + "portable", fs::perms::owner_write, fs::perm_options::add);
  EXPECT_FALSE(found.Portable);
  // Only the written files move to the user's folders; the game data is still read beside the
  // executable.
  EXPECT_EQ(found.Data, root + "portable/");
  EXPECT_EQ(found.Settings, root + "home/.config/tolvo/");
}

TEST_F(ProgramFoldersTest, FirstStartCopiesTheShippedSettingsAndLaterStartsKeepTheUsersOwn) {
  const std::string root = env.Folder();
  const TProgramFolders folders = ProgramFolders::Locate(root + "usr/bin", Env({{"HOME", root + "home"}}));
  // Nothing exists below home yet, so Prepare has to create the parent folders as well before it
  // copies tolvo.ini.
  ProgramFolders::Prepare(folders);
  EXPECT_EQ(env.ReadFile("home/.config/tolvo/tolvo.ini"), "[DISPLAY]\nWidth=800\n");
  EXPECT_TRUE(fs::is_directory(folders.HighScores));
  EXPECT_TRUE(fs::is_directory(folders.Log));
  env.WriteFile("home/.config/tolvo/tolvo.ini", "[DISPLAY]\nWidth=1024\n");
  // The copy is made only when the user has no settings file: a second run must leave the width at
  // 1024.
  ProgramFolders::Prepare(folders);
  EXPECT_EQ(env.ReadFile("home/.config/tolvo/tolvo.ini"), "[DISPLAY]\nWidth=1024\n");
}

TEST_F(ProgramFoldersTest, AFolderThatCannotBeMadeIsReportedByName) {
  const std::string root = env.Folder();
  // A plain file in the place of a parent folder stops even root, so this test needs no skip.
  env.WriteFile("blocked", "a file where the state folder should go");
  const TProgramFolders folders =
      ProgramFolders::Locate(root + "usr/bin", Env({{"HOME", root + "home"}, {"XDG_STATE_HOME", root + "blocked"}}));
  try {
    ProgramFolders::Prepare(folders);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    // The message has to contain the folder itself, so that the user can tell which one failed.
    EXPECT_NE(std::string(e.what()).find(root + "blocked/tolvo/"), std::string::npos) << e.what();
  }
}

}  // namespace
