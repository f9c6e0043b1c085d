#include "allocation_watch.h"
#include "file_file.h"
#include "special_files.h"
#include "test_engine.h"
#include "zok_file.h"
#include "zok_main.h"
#include "zok_script.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(fs.RelativeName("elsewhere\\ball.png", false), "elsewhere\\ball");
  EXPECT_EQ(fs.RelativeName("a.b\\c", false), "a");
  EXPECT_EQ(fs.RelativeName(".hidden", false), ".hidden");  // the scan stops before the first character
  EXPECT_EQ(ZOKFileSystem::FileNameOf("textures\\fonts\\emulator"), "emulator");
  EXPECT_EQ(ZOKFileSystem::FileNameOf("plain"), "plain");
  EXPECT_TRUE(ZOKFileSystem::IsSection("[LIST_SOUNDS]", "LIST_SOUNDS"));
  EXPECT_FALSE(ZOKFileSystem::IsSection("[LIST_SOUNDS] ", "LIST_SOUNDS"));
  EXPECT_TRUE(ZOKFileSystem::IsEmpty(""));
  EXPECT_FALSE(ZOKFileSystem::IsEmpty(" "));
}

TEST(File, BinaryRoundTripIsLittleEndianWithLengthPrefixedStrings) {
  TestEngine env;
  const std::string path = env.Folder() + "data\\x.bin";
  env.WriteFile("data/.keep", "");
  ZOKFile* out = Engine->FileSystem->OpenWrite(path, ZOKFile::ModeBinary);
  out->WriteString("abc");
  out->WriteInt(-2);
  out->WriteString("");
  delete out;
  EXPECT_EQ(env.ReadFile("data/x.bin"), std::string("\x03\x00" "abc" "\xFE\xFF\xFF\xFF" "\x00\x00", 11));

  ZOKFile* in = Engine->FileSystem->OpenRead(path, ZOKFile::ModeBinary);
  EXPECT_EQ(in->ReadString(), "abc");
  EXPECT_EQ(in->ReadInt(), -2);
  EXPECT_EQ(in->ReadString(), "");
  EXPECT_TRUE(in->Eof());
  EXPECT_THROW(in->ReadByte(), EZKFileError);  // reading past the end is an I/O error
  delete in;
}

TEST(File, TextLinesWithEitherLineEnding) {
  TestEngine env;
  env.WriteFile("a.txt", "one\r\ntwo\r\n");
  env.WriteFile("b.txt", "one\ntwo\n");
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
  ZOKFile* a = Engine->FileSystem->Open(env.Folder() + "d.txt", ZOKFile::ModeText, true, ZOKFile::AccessWrite);
  a->WriteLine("y");
  delete a;
  EXPECT_EQ(env.ReadFile("d.txt"), "x\r\ny\r\n");
}

TEST(File, MissingFileIsReportedAndLeftClosed) {
  TestEngine env;
  const std::string path = env.Folder() + "nothing\\here.txt";
  ZOKFile* f = Engine->FileSystem->OpenRead(path, ZOKFile::ModeText);
  EXPECT_TRUE(f->Eof());
  EXPECT_FALSE(f->IsOpen());
  delete f;
  EXPECT_EQ(env.ErrorLines(), (std::vector<std::string>{"  ERROR: ZK_FILE: File \"" + path + "\" not found!"}));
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
    std::vector<std::string> lines{"old"};
    ZKScript script;
    size_t largest = 0;
    {
      AllocationWatch watch;
      ZOKFile* f = Engine->FileSystem->OpenRead(path, ZOKFile::ModeText);
      EXPECT_EQ(f->ReadLines(lines, 100), c.Read);
      delete f;
      ZOKFile file(nullptr);
      EXPECT_EQ(file.LoadScript(path, script, 100), c.Read);
      largest = watch.Largest();
    }
    EXPECT_EQ(lines.size(), c.Read ? 2u : 0u);
    EXPECT_EQ(script.Last, c.Read ? 1 : -1);
    if (AllocationWatch::Available()) {
      EXPECT_LT(largest, size_t{64} * 1024);
    }
  }
}

}  // namespace
