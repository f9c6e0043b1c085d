#pragma once
// What may stand where the game expects one of its files and is no regular
// file: a FIFO (opening one waits for its other end), a folder, links to
// /dev/zero (reads never end) and /dev/full (writes always fail), a UNIX
// socket. Each is made at a path for a test; a guard ends the test program
// when a step waits on one instead of going on.

#include <cstdint>
#include <string>
#include <vector>

struct TSpecialFile {
  const char* Name;
  // Makes it at the host path, with the folders above it.
  void (*Make)(const std::string& hostPath);
};

const std::vector<TSpecialFile>& SpecialFiles();

// Ends the test program with SIGALRM when it is still alive after the given
// seconds: a blocked open would otherwise hold the test until ctest's limit.
class HangGuard {
public:
  explicit HangGuard(unsigned seconds = 30);
  ~HangGuard();
  HangGuard(const HangGuard&) = delete;
  HangGuard& operator=(const HangGuard&) = delete;
};

// A file of the given size made of holes: huge, yet it costs no disk.
void MakeSparseFile(const std::string& hostPath, uint64_t bytes);
