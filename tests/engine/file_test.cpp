/*
 * Exercises the engine's file layer at two levels: path helpers and ZOKFile objects reached
 * through Engine->FileSystem, and WriteFileAtomically, which is given host paths directly. A fresh
 * TestEngine supplies the program folder, helpers that plant and read back raw bytes, and the
 * error lines logged so far. Opening a missing file for reading yields a closed object and an
 * error line, while a refused open for writing throws, so the tests check the two sides
 * differently. Objects returned by the file system belong to the caller, and a writer is deleted
 * before its bytes are compared.
 */
#include "allocation_watch.h"
#include "file_atomic.h"
#include "file_file.h"
#include "special_files.h"
#include "test_engine.h"
#include "zok_file.h"
#include "zok_main.h"
#include "zok_script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace {

TEST(FileSystem, PathsAndNames) {
  TestEngine env;
  ZOKFileSystem& fs = *Engine->FileSystem;
  const std::string folder = fs.ProgramFolder();
  EXPECT_EQ(fs.MakePath("sounds\\crystal1", "wav"), folder + "sounds\\crystal1.wav");
  EXPECT_EQ(fs.Path.Textures, folder + "textures\\");
  EXPECT_EQ(fs.RelativeName(folder + "textures\\objects\\ball.png", false), "textures\\objects\\ball");
  EXPECT_EQ(fs.RelativeName(folder + "textures\\objects\\ball.png", true), "textures\\objects\\ball.png");
  // A path outside the program folder keeps its folders and loses just the extension.
  EXPECT_EQ(fs.RelativeName("elsewhere\\ball.png", false), "elsewhere\\ball");
  // The search for the extension does not stop at a backslash, so a dot in a folder name cuts off
  // everything after it, the file name included.
  EXPECT_EQ(fs.RelativeName("a.b\\c", false), "a");
  EXPECT_EQ(fs.RelativeName(".hidden", false), ".hidden");  // the scan stops before the first character
  EXPECT_EQ(ZOKFileSystem::FileNameOf("textures\\fonts\\emulator"), "emulator");
  EXPECT_EQ(ZOKFileSystem::FileNameOf("plain"), "plain");
  EXPECT_TRUE(ZOKFileSystem::IsSection("[LIST_SOUNDS]", "LIST_SOUNDS"));
  // The whole line must match, so a single trailing space already makes it something other than a
  // section header.
  EXPECT_FALSE(ZOKFileSystem::IsSection("[LIST_SOUNDS] ", "LIST_SOUNDS"));
  EXPECT_TRUE(ZOKFileSystem::IsEmpty(""));
  EXPECT_FALSE(ZOKFileSystem::IsEmpty(" "));
}

TEST(File, BinaryRoundTripIsLittleEndianWithLengthPrefixedStrings) {
  TestEngine env;
  const std::string path = env.Folder() + "data\\x.bin";
  // Planting a file creates the data folder; OpenWrite does not make missing folders and would
  // throw.
  env.WriteFile("data/.keep", "");
  ZOKFile* out = Engine->FileSystem->OpenWrite(path, ZOKFile::ModeBinary);
  out->WriteString("abc");
  out->WriteInt(-2);
  out->WriteString("");
  delete out;
  // Two length bytes, three characters, four bytes for -2 and two zero bytes for the empty string
  // make 11. The length is passed because the literal contains NULs and would otherwise end after
  // its first byte. The literal is split before "abc" because those letters are hex digits and
  // would be absorbed into the \x00 escape.
  EXPECT_EQ(env.ReadFile("data/x.bin"), std::string("\x03\x00" "abc" "\xFE\xFF\xFF\xFF" "\x00\x00", 11));

  ZOKFile* in = Engine->FileSystem->OpenRead(path, ZOKFile::ModeBinary);
  EXPECT_EQ(in->ReadString(), "abc");
  EXPECT_EQ(in->ReadInt(), -2);
  EXPECT_EQ(in->ReadString(), "");
  // Eof is already true once the last byte has been consumed; no failed read is needed to set it.
  EXPECT_TRUE(in->Eof());
  EXPECT_THROW(in->ReadByte(), EZKFileError);  // reading past the end is an I/O error
  delete in;
}

TEST(File, TextLinesWithEitherLineEnding) {
  TestEngine env;
  env.WriteFile("a.txt", "one\r\ntwo\r\n");
  env.WriteFile("b.txt", "one\ntwo\n");
  // A carriage return inside a line is dropped, so "o\rne" reads as "one". The byte 0x1A ends the
  // text: "two" is complete without a line ending and "ignored" is never seen.
  env.WriteFile("c.txt", "o\rne\ntwo\x1Aignored");
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
    ZOKFile* f = Engine->FileSystem->OpenRead(env.Folder() + name, ZOKFile::ModeText);
    EXPECT_EQ(f->ReadLine(), "one") << name;
    EXPECT_EQ(f->ReadLine(), "two") << name;
    EXPECT_TRUE(f->Eof()) << name;
    delete f;
  }
  ZOKFile* w = Engine->FileSystem->OpenWrite(env.Folder() + "d.txt", ZOKFile::ModeText);
  w->WriteLine("x");
  delete w;
  // With the third argument true, a write open appends: the "x" line written before stays in front
  // of "y".
  ZOKFile* a = Engine->FileSystem->Open(env.Folder() + "d.txt", ZOKFile::ModeText, true, ZOKFile::AccessWrite);
  a->WriteLine("y");
  delete a;
  EXPECT_EQ(env.ReadFile("d.txt"), "x\r\ny\r\n");
}

TEST(File, MissingFileIsReportedAndLeftClosed) {
  TestEngine env;
  const std::string path = env.Folder() + "nothing\\here.txt";
  // A failed read open still returns an object, so the caller can ask for Eof without a null check
  // and must delete it as usual.
  ZOKFile* f = Engine->FileSystem->OpenRead(path, ZOKFile::ModeText);
  EXPECT_TRUE(f->Eof());
  EXPECT_FALSE(f->IsOpen());
  delete f;
  EXPECT_EQ(env.ErrorLines(), (std::vector<std::string>{"  ERROR: ZK_FILE: File \"" + path + "\" not found!"}));
  // This query adds no error line of its own, which is why the count below is still one.
  EXPECT_FALSE(Engine->FileSystem->Exists(path, false));
  EXPECT_EQ(env.ErrorLines().size(), 1u);
  // Appending needs the file; creating one in a missing folder fails loudly.
  EXPECT_THROW(Engine->FileSystem->Open(path, ZOKFile::ModeText, true, ZOKFile::AccessWrite), EZKFileError);
  EXPECT_THROW(Engine->FileSystem->OpenWrite(path, ZOKFile::ModeBinary), EZKFileError);
}

// What is no regular file reads as a missing file, with the same report,
// and is never written through: opening it for writing fails at once.
TEST(File, AnythingButARegularFileReadsAsMissingAndRefusesWrites) {
  HangGuard guard;
  int index = 0;
  for (const TSpecialFile& special : SpecialFiles()) {
    SCOPED_TRACE(special.Name);
    TestEngine env;
    const std::string name = "data\\case" + std::to_string(index++);
    const std::string path = env.Folder() + name;
    // The engine takes paths with backslashes, whereas the special file is made by host calls and
    // needs the converted path.
    special.Make(HostPath(path));
    ZOKFile* f = Engine->FileSystem->OpenRead(path, ZOKFile::ModeBinary);
    EXPECT_TRUE(f->Eof());
    delete f;
    EXPECT_EQ(env.ErrorLines(), (std::vector<std::string>{"  ERROR: ZK_FILE: File \"" + path + "\" not found!"}));
    EXPECT_THROW(Engine->FileSystem->OpenWrite(path, ZOKFile::ModeBinary), EZKFileError);
    EXPECT_THROW(Engine->FileSystem->Open(path, ZOKFile::ModeText, true, ZOKFile::AccessWrite), EZKFileError);
  }
}

// Text is read whole only up to the bound the loader gives; a larger file,
// however large, gives no lines and costs no more than the bound.
TEST(File, TextReadsStopAtTheirBound) {
  TestEngine env;
  const std::string path = env.Folder() + "x.txt";
  // Both readers get a bound of 100 bytes. The first text has 90 + 2 + 8 = 100 bytes in two lines
  // and is accepted; 101 newlines are one byte too many; the sparse file claims 2^30 bytes without
  // holding text.
  struct Case {
    const char* Name;
    std::string Text;
    uint64_t Sparse;  // bytes of holes instead of the text
    bool Read;
  } const cases[] = {
      {"at the bound", std::string(90, 'a') + "\r\n" + std::string(8, 'b'), 0, true},
      {"a byte over", std::string(101, '\n'), 0, false},
      {"a gigabyte", "", uint64_t{1} << 30, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Sparse != 0) {
      MakeSparseFile(HostPath(path), c.Sparse);
    } else {
      env.WriteFile("x.txt", c.Text);
    }
    // The stale entry shows that ReadLines clears its output even when it refuses the file: the
    // size must be 0 then, not 1.
    std::vector<std::string> lines{"old"};
    ZKScript script;
    size_t largest = 0;
    {
      // The watch starts after the case's file has been made, so the test's own preparation does
      // not count towards the largest allocation.
      AllocationWatch watch;
      ZOKFile* f = Engine->FileSystem->OpenRead(path, ZOKFile::ModeText);
      EXPECT_EQ(f->ReadLines(lines, 100), c.Read);
      delete f;
      ZOKFile file(nullptr);
      EXPECT_EQ(file.LoadScript(path, script, 100), c.Read);
      largest = watch.Largest();
    }
    EXPECT_EQ(lines.size(), c.Read ? 2u : 0u);
    // Last is the index of the last line, not a count: 1 for two lines and -1 when nothing was
    // loaded.
    EXPECT_EQ(script.Last, c.Read ? 1 : -1);
    if (AllocationWatch::Available()) {
      // The limit leaves room for ordinary buffers above the 100-byte bound, yet is far below the
      // gigabyte that sizing a buffer from the file's length would take.
      EXPECT_LT(largest, size_t{64} * 1024);
    }
  }
}

// Whatever stands at the temporary file's name is replaced, never written
// through: a killed save's leftover, a FIFO (which would stall an open for
// writing), a link to a file elsewhere.
TEST(AtomicWrite, ReplacesTheFileWhateverStandsAtTheTemporaryName) {
  TestEngine env;
  env.WriteFile("elsewhere.txt", "not yours");
  const std::string target = env.HostFile("data/table.data");
  // This must match the name WriteFileAtomically derives itself, or the obstacles below would
  // stand where nothing looks.
  const std::string temporary = target + ".tmp";
  // The lambdas capture nothing so that they convert to a plain function pointer; what they need
  // comes in as arguments.
  struct Case {
    const char* what;
    void (*make)(const std::string& temporary, const TestEngine& env);
  };
  const Case cases[] = {
      {"nothing", [](const std::string&, const TestEngine&) {}},
      {"a leftover", [](const std::string&, const TestEngine& e) { e.WriteFile("data/table.data.tmp", "half"); }},
      {"a FIFO", [](const std::string& t, const TestEngine&) { ASSERT_EQ(::mkfifo(t.c_str(), 0600), 0); }},
      {"a link", [](const std::string& t, const TestEngine& e) {
         // If the save wrote through this link, elsewhere.txt would change, which the check after
         // the loop would catch.
         std::filesystem::create_symlink(e.HostFile("elsewhere.txt"), t);
       }},
  };
  env.WriteFile("data/table.data", "old");
  for (const Case& c : cases) {
    c.make(temporary, env);
    // The bytes differ per case, so a save that silently did nothing would leave the previous
    // case's text and fail the comparison.
    const std::string bytes = std::string("new ") + c.what;
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(target, bytes.data(), bytes.size(), error)) << c.what << ": " << error;
    EXPECT_EQ(env.ReadFile("data/table.data"), bytes) << c.what;
    // symlink_status looks at the name itself instead of following a link, so even a dangling link
    // would count as left behind.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(temporary))) << c.what;
  }
  EXPECT_EQ(env.ReadFile("elsewhere.txt"), "not yours");
  std::string error;
  // Zero bytes are valid content: the file becomes empty instead of keeping its old text.
  ASSERT_TRUE(WriteFileAtomically(target, "", 0, error)) << error;
  EXPECT_EQ(env.ReadFile("data/table.data"), "");
}

TEST(AtomicWrite, AFailedWriteKeepsTheOldFileAndNamesWhatFailed) {
  TestEngine env;
  env.WriteFile("data/table.data", "old");
  const std::string target = env.HostFile("data/table.data");
  struct Case {
    const char* what;
    std::string path;
    std::string named;
  };
  // A folder at the temporary name cannot be removed; one at the file's own
  // name cannot be replaced; a missing folder cannot hold the temporary file.
  std::filesystem::create_directory(env.HostFile("data/blocked.tmp"));
  // The inner folder makes the target non-empty, and its survival is checked at the end.
  std::filesystem::create_directories(env.HostFile("data/folder/inside"));
  const Case cases[] = {
      {"folder at the temporary name", env.HostFile("data/blocked"), "Cannot remove \"" + env.HostFile("data/blocked.tmp")},
      {"folder at the name", env.HostFile("data/folder"), "Cannot replace \"" + env.HostFile("data/folder") + "\""},
      {"missing folder", env.HostFile("missing/table.data"), "Cannot open \"" + env.HostFile("missing/table.data.tmp")},
  };
  for (const Case& c : cases) {
    std::string error;
    // A plain branch instead of an assertion lets the remaining cases run and reads the error only
    // after a failure.
    if (WriteFileAtomically(c.path, "new", 3, error)) {
      ADD_FAILURE() << c.what << ": no error";
    } else {
      // rfind with position 0 can match only at the start, so this tests for a prefix and leaves
      // the system's cause after it open.
      EXPECT_EQ(error.rfind(c.named, 0), 0u) << c.what << ": " << error;
    }
  }
  EXPECT_EQ(env.ReadFile("data/table.data"), "old");
  // The temporary file a failed save made is gone; the folder that blocked one stays.
  EXPECT_FALSE(std::filesystem::exists(env.HostFile("data/folder.tmp")));
  EXPECT_TRUE(std::filesystem::is_directory(env.HostFile("data/blocked.tmp")));
  EXPECT_TRUE(std::filesystem::is_directory(env.HostFile("data/folder/inside")));
}

}  // namespace
