/*
 * Gives each test an engine working in a temporary folder that goes away with it. The constructor
 * makes the folder and points the engine there; the log queries reread log.txt from disk on each
 * call, so a missing log looks the same as one without errors.
 */
#include "test_engine.h"

#include "zok_console.h"
#include "zok_file.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

std::string ReadWholeFile(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TestEngine::TestEngine(bool open) {
  // mkdtemp overwrites the X's in place, so this must be a writable array.
  char pattern[] = "/tmp/tolvo-test-XXXXXX";
  const char* made = mkdtemp(pattern);
  FFolder = std::string(made != nullptr ? made : "/tmp") + "/";
  engine = new ZOKEngine();
  engine->ShowErrorMessages = false;
  engine->FileSystem->SetProgramFolder(FFolder);
  if (open) {
    engine->Console->Open(true);
  }
}

TestEngine::~TestEngine() {
  engine->CheckInstances = false;
  delete engine;
  // With an error code, remove_all reports failure without throwing out of the destructor.
  std::error_code error;
  std::filesystem::remove_all(FFolder, error);
}

std::vector<std::string> TestEngine::LogLines() const {
  std::vector<std::string> lines;
  std::istringstream in(ReadWholeFile(FFolder + "log.txt"));
  std::string line;
  while (std::getline(in, line)) {
    // The binary read keeps carriage returns: "abc\r\n" becomes "abc".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> TestEngine::ErrorLines() const {
  std::vector<std::string> errors;
  for (const std::string& line : LogLines()) {
    // Searching from position 0 matches only at the line's start.
    if (line.rfind("  ERROR: ", 0) == 0) errors.push_back(line);
  }
  return errors;
}

void TestEngine::WriteFile(const std::string& relative, const std::string& bytes) const {
  const std::filesystem::path path = FFolder + relative;
  // ofstream creates no folders, so "data/x.bin" needs "data" made first.
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string TestEngine::ReadFile(const std::string& relative) const { return ReadWholeFile(FFolder + relative); }
