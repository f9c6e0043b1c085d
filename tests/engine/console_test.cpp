#include "special_files.h"
#include "test_engine.h"
#include "zok_console.h"
#include "zok_main.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Listener {
  std::vector<std::string> Lines;
  void AddLine(const std::string& line) { Lines.push_back(line); }
  void Other(const std::string& line) { Lines.push_back("other:" + line); }
};

TEST(Console, OpenStartsAFreshFileWithTwoLines) {
  TestEngine env(false);
  env.WriteFile("log.txt", "left over from an earlier run\r\n");
  Engine->Console->Open(true);
  EXPECT_EQ(env.ReadFile("log.txt"), "Console created!\r\n \r\n");
  Engine->Console->Separator();
  EXPECT_EQ(env.LogLines().back(), std::string(42, '-'));
}

TEST(Console, DisabledConsoleTouchesNothing) {
  Listener listener;  // outlives the engine, which logs its shutdown to it
  TestEngine env(false);
  env.WriteFile("log.txt", "old\r\n");
  Engine->Console->AddLineCallback(MakeLineCallback<&Listener::AddLine>(&listener));
  Engine->Console->Open(false);
  Engine->Console->Log("line");
  EXPECT_EQ(env.ReadFile("log.txt"), "old\r\n");
  EXPECT_TRUE(listener.Lines.empty());
}

TEST(Console, ListenersHolesAndOrder) {
  Listener first, second;
  TestEngine env;
  ZOKConsole* console = Engine->Console;
  console->AddLineCallback(MakeLineCallback<&Listener::AddLine>(&first));
  console->AddLineCallback(MakeLineCallback<&Listener::AddLine>(&first));
  console->Log("a");
  EXPECT_EQ(first.Lines, (std::vector<std::string>{"a", "a"}));

  // Removing the method drops both registrations, whatever object they are bound to.
  console->RemoveLineCallback(LineCallbackKey<&Listener::AddLine>());
  console->AddLineCallback(MakeLineCallback<&Listener::Other>(&second));
  console->Log("b");
  EXPECT_EQ(first.Lines.size(), 2u);
  EXPECT_EQ(second.Lines, (std::vector<std::string>{"other:b"}));
  EXPECT_EQ(console->Settings.Callbacks.Last, 2);  // holes stay, the new one comes after them
}

TEST(Console, MissingLogFileStillReachesListenersWithoutReport) {
  Listener listener;
  TestEngine env(false);
  Engine->Console->AddLineCallback(MakeLineCallback<&Listener::AddLine>(&listener));
  Engine->Console->Log("no file yet");
  EXPECT_EQ(listener.Lines, (std::vector<std::string>{"no file yet"}));
  EXPECT_EQ(env.ReadFile("log.txt"), "");
}

TEST(Console, OwnFileObjectsAreNeverLogged) {
  TestEngine env;
  Engine->LogObjects = true;
  Engine->Console->Log("plain");
  EXPECT_TRUE(Engine->LogObjects);
  Engine->LogObjects = false;
  EXPECT_EQ(env.LogLines().back(), "plain");
  EXPECT_EQ(env.LogLines().size(), 3u);
}

// A log that cannot be written (here something that is no regular file
// stands where log.txt belongs; the full disk and the read-only folder are
// run against the game) is given up with one message on stderr at once,
// without waiting on a FIFO; logging goes on for the listeners and never
// throws, also from destructors at shutdown.
TEST(Console, UnwritableLogIsTurnedOffWithOneMessage) {
  HangGuard guard;
  for (const TSpecialFile& special : SpecialFiles()) {
    SCOPED_TRACE(special.Name);
    Listener listener;
    std::string stderrText;
    {
      TestEngine env(false);
      special.Make(env.HostFile("log.txt"));
      Engine->Console->AddLineCallback(MakeLineCallback<&Listener::AddLine>(&listener));
      testing::internal::CaptureStderr();
      EXPECT_NO_THROW(Engine->Console->Open(true));
      EXPECT_NO_THROW(Engine->Console->Log("after"));
      stderrText = testing::internal::GetCapturedStderr();
      EXPECT_TRUE(Engine->Console->FileOff());
      Engine->Console->ClearLineCallbacks();
    }
    EXPECT_EQ(listener.Lines, (std::vector<std::string>{"Console created!", " ", "after"}));
    const size_t first = stderrText.find("Tolvo: the log file cannot be written");
    ASSERT_NE(first, std::string::npos) << stderrText;
    EXPECT_EQ(stderrText.find("Tolvo: ", first + 1), std::string::npos) << stderrText;
  }
}

}  // namespace
