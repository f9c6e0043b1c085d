// A start-up that fails ends the program: a line on stderr, the cause in the
// log, the window closed and a failure exit code, never a silent wait.

#include "main.h"
#include "test_engine.h"
#include "zok_console.h"
#include "zok_main.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

// Makes the start-up fail at its first line, as an exception from any of its
// steps (a buffer that cannot be allocated, a file error) would.
struct FailingListener {
  void AddLine(const std::string& line) {
    if (line == "Application Layer: Initializing...") throw std::length_error("vector::_M_default_append");
  }
};

TEST(StartUp, AFailedStartUpClosesTheWindowWithAFailureCode) {
  FailingListener listener;
  TFormMain form({"tolvo"});
  FormMain = &form;
  Engine->Console->AddLineCallback(MakeLineCallback<&FailingListener::AddLine>(&listener));
  testing::internal::CaptureStderr();
  form.StartUpTimerTimer();
  // Returns once the window has closed (a start-up that only showed a box
  // would wait here for ever).
  form.RunMessageLoop();
  const std::string err = testing::internal::GetCapturedStderr();
  FormMain = nullptr;
  EXPECT_EQ(form.ExitCode(), 1);
  EXPECT_THAT(err, testing::HasSubstr("Tolvo: Start-up failed: vector::_M_default_append"));
  // The log lives in the program's folder, here the test's own.
  const auto log = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "log.txt";
  EXPECT_THAT(ReadWholeFile(log.string()), testing::HasSubstr("  ERROR: Start-up failed: vector::_M_default_append"));
}

}  // namespace
