#include "regular_file.h"

#include "allocation_watch.h"
#include "special_files.h"
#include "test_engine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

using RegularFile::TAccess;
using RegularFile::TReadResult;

// Whatever stands at the path, reading, writing and appending end at once
// with a refusal, and nothing is read from or written into it. Replacing
// puts a new regular file in its place; only a folder is left standing.
TEST(RegularFile, OnlyARegularFileIsOpenedAndNoOpenWaits) {
  HangGuard guard;
  TestEngine env(false);
  int index = 0;
  for (const TSpecialFile& special : SpecialFiles()) {
    SCOPED_TRACE(special.Name);
    const std::string path = env.HostFile("case" + std::to_string(index++));
    special.Make(path);
    const bool folder = std::string(special.Name) == "folder";
    for (const TAccess access : {TAccess::Read, TAccess::Write, TAccess::Append}) {
      std::string error;
      EXPECT_LT(RegularFile::OpenDescriptor(path, access, error), 0);
      // A folder refuses writers with its own cause.
      if (!folder || access == TAccess::Read) {
        EXPECT_EQ(error, RegularFile::NotRegular);
      }
    }
    std::string bytes, error;
    EXPECT_EQ(RegularFile::ReadAll(path, 1024, bytes, error), TReadResult::Missing);

    const int made = RegularFile::OpenDescriptor(path, TAccess::Replace, error);
    struct stat status {};
    ASSERT_EQ(lstat(path.c_str(), &status), 0);
    if (folder) {
      EXPECT_LT(made, 0);
      EXPECT_TRUE(S_ISDIR(status.st_mode));
    } else {
      EXPECT_GE(made, 0) << error;
      EXPECT_TRUE(S_ISREG(status.st_mode));
      EXPECT_EQ(write(made, "new", 3), 3);
      close(made);
      EXPECT_EQ(env.ReadFile("case" + std::to_string(index - 1)), "new");
    }
  }
}

// A file is read whole up to its bound and not at all beyond it, however
// large it claims to be.
TEST(RegularFile, ReadAllHoldsAFileToItsBound) {
  TestEngine env(false);
  struct Case {
    const char* Name;
    uint64_t Size;
    uint64_t Bound;
    TReadResult Result;
  } const cases[] = {
      {"empty", 0, 100, TReadResult::Read},
      {"at the bound", 100, 100, TReadResult::Read},
      {"a byte over", 101, 100, TReadResult::TooLarge},
      {"a gigabyte", uint64_t{1} << 30, 64 * 1024, TReadResult::TooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    MakeSparseFile(env.HostFile("file"), c.Size);
    std::string bytes = "old", error;
    size_t largest = 0;
    {
      AllocationWatch watch;
      EXPECT_EQ(RegularFile::ReadAll(env.HostFile("file"), c.Bound, bytes, error), c.Result);
      largest = watch.Largest();
    }
    EXPECT_EQ(bytes.size(), c.Result == TReadResult::Read ? c.Size : 0);
    if (AllocationWatch::Available()) {
      EXPECT_LE(largest, c.Bound + 4096);
    }
  }
  std::string bytes, error;
  EXPECT_EQ(RegularFile::ReadAll(env.HostFile("missing"), 100, bytes, error), TReadResult::Missing);
  EXPECT_EQ(RegularFile::TooLarge("sounds\\sounds.txt", 16384), "File \"sounds\\sounds.txt\" is larger than 16384 bytes!");
}

}  // namespace
