#pragma once
// A live engine root for tests: its program folder is a fresh temporary
// folder, its log is open, and errors are logged without message boxes.

#include "zok_main.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class TestEngine {
public:
  // open: start the log file as the engine's start-up does.
  explicit TestEngine(bool open = true);
  ~TestEngine();

  const std::string& Folder() const { return FFolder; }
  // Host path of a file below the program folder ("data/x.bin").
  std::string HostFile(const std::string& relative) const { return FFolder + relative; }
  std::vector<std::string> LogLines() const;
  // Lines of the log that begin with "  ERROR: ".
  std::vector<std::string> ErrorLines() const;
  void WriteFile(const std::string& relative, const std::string& bytes) const;
  std::string ReadFile(const std::string& relative) const;

  ZOKEngine* engine = nullptr;

private:
  std::string FFolder;
};

// Reads a host file whole; empty when missing.
std::string ReadWholeFile(const std::string& hostPath);
