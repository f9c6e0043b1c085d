#pragma once
// Every file the game and Config open, for reading or for writing, is opened
// here, and used only when it is a regular file. A FIFO, a device, a socket
// or a folder where a settings, log, score or data file belongs (or a
// symbolic link to one) is refused without waiting on it: opening a FIFO
// blocks until its other end is opened, reading /dev/zero never ends, and
// writing /dev/full always fails. Callers treat a refused file as a missing
// one when reading and as an unwritable one when writing.
//
// Paths are in the host's form.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace RegularFile {

enum class TAccess {
  Read,     // an existing file, from its start
  Write,    // created, or emptied when it is there
  Append,   // an existing file, written at its end
  Replace,  // always a new file: whatever is at the path, a folder excepted, is removed first
};

// The cause given for anything at the path that is not a regular file.
extern const char* const NotRegular;

// Opens the file as a descriptor (close-on-exec, blocking reads and writes),
// or gives -1 with the cause in error.
int OpenDescriptor(const std::string& hostPath, TAccess access, std::string& error);

struct TCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using TStream = std::unique_ptr<std::FILE, TCloser>;

// The same as a binary stream; empty with the cause in error.
TStream Open(const std::string& hostPath, TAccess access, std::string& error);

// Bytes the open file holds now.
uint64_t Size(std::FILE* file);

enum class TReadResult {
  Read,
  Missing,   // not there, or not a regular file
  TooLarge,  // larger than the bound it was read with
  Failed,    // there, but the system refused to read it
};

// Reads a whole file of at most maxBytes bytes; bytes stays empty unless it is read.
TReadResult ReadAll(const std::string& hostPath, uint64_t maxBytes, std::string& bytes, std::string& error);

// The report of a file larger than its kind may be; path as the caller names the file.
std::string TooLarge(const std::string& path, uint64_t maxBytes);

}  // namespace RegularFile
