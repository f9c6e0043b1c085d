// A start-up that fails ends the program: a line on stderr, the cause in the
// log, the window closed and a failure exit code, never a silent wait; and
// the player's high-score table stays as it was.

#include "file_file.h"
#include "main.h"
#include "test_engine.h"
#include "zok_console.h"
#include "zok_file.h"
#include "zok_main.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <new>
#include <stdexcept>
#include <string>

namespace {

// Makes the start-up fail at the first line that begins with the prefix, as
// an exception from any of its steps (a buffer that cannot be allocated, a
// file error) would.
struct FailingListener {
  std::string Prefix;
  bool Thrown = false;
  void AddLine(const std::string& line) {
    if (Thrown || line.rfind(Prefix, 0) != 0) return;
    Thrown = true;
    throw std::bad_alloc();
  }
};

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(StartUp, AFailedStartUpClosesTheWindowWithAFailureCodeAndKeepsTheTable) {
  // A table of a player's own: ten entries "P0".."P9", no default name in it.
  std::string table;
  for (int i = 0; i < 10; ++i) {
    table += std::string{2, 0, 'P', static_cast<char>('0' + i)};
    table += std::string{static_cast<char>(90 - i), 0, 0, 0};
  }
  // Before the settings are read, and once the devices run and the scene loads its pictures.
  for (const std::string prefix : {"Application Layer: Initializing...", "Creating Texture"}) {
    SCOPED_TRACE(prefix);
    FailingListener listener{prefix};
    TFormMain form({"tolvo"});
    FormMain = &form;
    const std::string tablePath = HostPath(Engine->FileSystem->Path.HighScores + "highscore.data");
    std::filesystem::create_directories(std::filesystem::path(tablePath).parent_path());
    WriteWholeFile(tablePath, table);
    Engine->Console->AddLineCallback(MakeLineCallback<&FailingListener::AddLine>(&listener));
    testing::internal::CaptureStderr();
    form.StartUpTimerTimer();
    // Returns once the window has closed and the game has shut down (a
    // start-up that only showed a box would wait here for ever).
    form.RunMessageLoop();
    const std::string err = testing::internal::GetCapturedStderr();
    FormMain = nullptr;
    EXPECT_TRUE(listener.Thrown);
    EXPECT_EQ(form.ExitCode(), 1);
    EXPECT_THAT(err, testing::HasSubstr("Tolvo: Start-up failed: std::bad_alloc"));
    // The log lives in the program's folder, here the test's own.
    const auto log = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "log.txt";
    EXPECT_THAT(ReadWholeFile(log.string()), testing::HasSubstr("  ERROR: Start-up failed: std::bad_alloc"));
    EXPECT_EQ(ReadWholeFile(tablePath), table);
    std::filesystem::remove(tablePath);
  }
}

}  // namespace
