/*
 * Checks how IniFile looks up, edits and saves settings. Lookups and edits work on text held in
 * memory, loaded from a string or a file, and the disk changes only on SaveAtomically. The save
 * tests then compare the file's raw bytes.
 */
#include "ini_file.h"
#include "test_engine.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(IniFile, ProfileSemantics) {
  IniFile ini;
  ini.LoadFromText(
      "; comment\r\n"
      "[Display]\r\n"
      "  width =  800  \r\n"
      "WIDTH=1024\r\n"
      "[display]\r\n"
      "Height=600\r\n");
  // Spaces around both key and value are removed, so "  width =  800  " gives "800", and the later
  // WIDTH=1024 is ignored.
  EXPECT_EQ(ini.Read("DISPLAY", "Width"), "800");  // case-insensitive, trimmed, first match wins
  EXPECT_EQ(ini.Read("display", "Height"), std::nullopt);  // only the first section of a name is read
  EXPECT_EQ(ini.Read("SOUND", "Volume"), std::nullopt);
  EXPECT_EQ(ini.ReadString("SOUND", "Volume", "d"), "d");
}

TEST(IniFile, WritingKeepsEveryOtherLine) {
  IniFile ini;
  const std::string text =
      "; keep me\n"
      "[DISPLAY]\n"
      "Width=640\n"
      "Unknown=yes\n"
      "\n"
      "[OTHER]\n"
      "x=1\n";
  ini.LoadFromText(text);
  // The replaced line takes the caller's spelling of the key, while the section header keeps its
  // own.
  ini.Write("display", "WIDTH", "800");
  // A new key goes after the section's last filled line, ahead of the blank line that separates
  // the next section.
  ini.Write("DISPLAY", "Height", "600");
  ini.Write("SOUND", "Volume", "1.00");
  EXPECT_EQ(ini.ToText(),
            "; keep me\n"
            "[DISPLAY]\n"
            "WIDTH=800\n"
            "Unknown=yes\n"
            "Height=600\n"
            "\n"
            "[OTHER]\n"
            "x=1\n"
            "\n"
            "[SOUND]\n"
            "Volume=1.00\n");
  IniFile unchanged;
  unchanged.LoadFromText(text);
  EXPECT_EQ(unchanged.ToText(), text);
}

TEST(IniFile, AtomicSaveLeavesTheOldFileWhenTheFolderIsReadOnly) {
  if (geteuid() == 0) {
    GTEST_SKIP() << "root writes into read-only folders";
  }
  TestEngine env(false);
  env.WriteFile("ro/tolvo.ini", "[A]\nx=1\n");
  // Without write permission on the folder no file can be created or replaced in it, though the
  // existing one stays readable.
  chmod((env.Folder() + "ro").c_str(), 0555);
  IniFile ini;
  std::string error;
  ASSERT_EQ(ini.LoadFromFile(env.Folder() + "ro/tolvo.ini", error), RegularFile::TReadResult::Read) << error;
  ini.Write("A", "x", "2");
  EXPECT_FALSE(ini.SaveAtomically(env.Folder() + "ro/tolvo.ini", error));
  EXPECT_NE(error, "");
  // Write permission is restored so that the folder's contents can be deleted again.
  chmod((env.Folder() + "ro").c_str(), 0755);
  EXPECT_EQ(env.ReadFile("ro/tolvo.ini"), "[A]\nx=1\n");
}

TEST(IniFile, AtomicSaveReplacesTheFile) {
  TestEngine env(false);
  IniFile ini;
  ini.Write("A", "x", "2");
  std::string error;
  ASSERT_TRUE(ini.SaveAtomically(env.Folder() + "new.ini", error)) << error;
  EXPECT_EQ(env.ReadFile("new.ini"), "[A]\nx=2\n");
}

}  // namespace
