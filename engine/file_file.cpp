/*
 * Wraps one stdio stream that is read and written as binary values or as lines of text. OpenHandle
 * closes what was open, records the request in Settings and opens the new stream. The binary
 * values all pass through ReadBlock and WriteBlock, which turn a closed file or a short transfer
 * into EZKFileError. Text is read character by character, with Eof asked before each ReadLine, and
 * LoadScript joins these steps into one call.
 */
#include "file_file.h"

#include "zok_file.h"
#include "zok_main.h"
#include "zok_script.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

std::string HostPath(const std::string& path) {
  std::string host = path;
  for (char& c : host) {
    if (c == '\\') {
      c = '/';
    }
  }
  return host;
}

ZOKFile::ZOKFile(ZOKObject* owner) : ZOKObject(owner, "ZOK File") {}

ZOKFile::ZOKFile(ZOKObject* owner, const std::string& path, int32_t mode, int32_t access) : ZOKFile(owner) {
  Open(path, mode, false, access);
}

ZOKFile::~ZOKFile() { Close(); }

// The reason is added only when errno is set. Callers that can fail without a system error, such
// as a read past the end, set errno to 0 first so that no stale reason is shown.
void ZOKFile::Fail(const std::string& what) const {
  throw EZKFileError(what + " \"" + Settings.FileName + "\"" + (errno != 0 ? std::string(": ") + std::strerror(errno) : ""));
}

std::FILE* ZOKFile::Handle() const {
  if (!FHandle) {
    throw EZKFileError("File not open");
  }
  return FHandle.get();
}

// A file that Exists does not find is no error when opened for reading: the call returns before
// anything changes, so callers ask IsOpen afterwards.
void ZOKFile::Open(const std::string& path, int32_t mode, bool append, int32_t access) {
  if (access == AccessRead && !append && !Engine->FileSystem->Exists(path, true)) {
    return;
  }
  OpenHandle(path, mode, append, access);
}

void ZOKFile::OpenHandle(const std::string& path, int32_t mode, bool append, int32_t access) {
  Close();
  Settings.FileName = path;
  Settings.Mode = mode;
  Settings.Access = access;
  Settings.Append = append;

  using RegularFile::TAccess;
  // Appending counts in text mode only, and there it wins over access; in binary mode access alone
  // decides.
  const bool appending = mode == ModeText && append;
  TAccess how = TAccess::Read;
  if (appending) {
    how = TAccess::Append;
  } else if (access == AccessWrite) {
    how = TAccess::Write;
  }
  std::string error;
  FHandle = RegularFile::Open(HostPath(path), how, error);
  if (!FHandle) {
    // Settings were filled in before the attempt, so the mode goes back to closed here to keep
    // IsOpen in step with the empty handle.
    Settings.Mode = ModeClosed;
    throw EZKFileError(std::string(appending ? "Cannot append to" : "Cannot open") + " \"" + path + "\": " + error);
  }
}

void ZOKFile::Close() {
  if (Settings.Mode == ModeClosed) {
    return;
  }
  FHandle.reset();
  Settings.Mode = ModeClosed;
}

// Peeks at one character and puts it back, so the read position stays where it was. A closed file
// counts as ended, and in binary mode character 26 is ordinary data.
bool ZOKFile::Eof() {
  if (!FHandle) {
    return true;
  }
  std::FILE* f = FHandle.get();
  const int c = std::fgetc(f);
  if (c == EOF) {
    return true;
  }
  if (Settings.Mode == ModeText && c == 26) {
    // Character 26 ends a text file; leave it unread so Eof stays true.
    std::ungetc(c, f);
    return true;
  }
  std::ungetc(c, f);
  return false;
}

void ZOKFile::ReadBlock(void* buffer, size_t count) {
  if (count == 0) {
    return;
  }
  errno = 0;
  if (std::fread(buffer, 1, count, Handle()) != count) {
    Fail("Read beyond end of file");
  }
}

void ZOKFile::WriteBlock(const void* buffer, size_t count) {
  if (count == 0) {
    return;
  }
  errno = 0;
  if (std::fwrite(buffer, 1, count, Handle()) != count) {
    Fail("Cannot write to");
  }
}

void ZOKFile::Sync() {
  std::FILE* f = Handle();
  errno = 0;
  // The order matters: fflush hands stdio's buffer to the system, and only then can fsync wait for
  // those bytes to reach the disk.
  if (std::fflush(f) != 0 || ::fsync(fileno(f)) != 0) {
    Fail("Cannot write to");
  }
}

uint8_t ZOKFile::ReadByte() {
  uint8_t b[1];
  ReadBlock(b, 1);
  return b[0];
}

uint16_t ZOKFile::ReadWord() {
  uint8_t b[2];
  ReadBlock(b, 2);
  // Low byte first: the bytes 44 and 1 give 44 + 1 * 256 = 300.
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

int32_t ZOKFile::ReadInt() {
  uint8_t b[4];
  ReadBlock(b, 4);
  // Each byte is widened to unsigned before the shift, as a top byte of 128 or more would not fit
  // a signed int. The bytes 254, 255, 255, 255 give -2.
  const uint32_t v = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
  return static_cast<int32_t>(v);
}

std::string ZOKFile::ReadString() {
  const uint16_t length = ReadWord();
  std::string s(length, '\0');
  ReadBlock(s.data(), length);
  return s;
}

void ZOKFile::WriteInt(int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  const uint8_t b[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
  WriteBlock(b, 4);
}

void ZOKFile::WriteString(const std::string& s) {
  const uint16_t length = static_cast<uint16_t>(s.size());
  const uint8_t b[2] = {uint8_t(length), uint8_t(length >> 8)};
  WriteBlock(b, 2);
  WriteBlock(s.data(), length);
}

// Every carriage return is dropped, so "a\r\n" and "a\n" both give "a". An empty result may be an
// empty line or the end of the file; only Eof tells them apart.
std::string ZOKFile::ReadLine() {
  std::string line;
  std::FILE* f = Handle();
  for (;;) {
    const int c = std::fgetc(f);
    if (c == EOF) {
      break;
    }
    if (c == 26) {
      // Put back so that the next Eof sees the end mark too.
      std::ungetc(c, f);
      break;
    }
    if (c == '\n') {
      break;
    }
    if (c != '\r') {
      line += static_cast<char>(c);
    }
  }
  return line;
}

void ZOKFile::WriteLine(const std::string& s) {
  WriteBlock(s.data(), s.size());
  WriteBlock("\r\n", 2);
  if (std::fflush(Handle()) != 0) {
    Fail("Cannot write to");
  }
}

bool ZOKFile::ReadLines(std::vector<std::string>& lines, uint64_t maxBytes) {
  lines.clear();
  if (!FHandle) {
    return true;
  }
  std::FILE* f = FHandle.get();
  // Checked first, so that a file already too large is refused without reading a line.
  if (RegularFile::Size(f) > maxBytes) {
    return false;
  }
  // The position is checked as the lines come: a file that grows while it
  // is read is held to the bound as well.
  while (!Eof()) {
    lines.push_back(ReadLine());
    const long position = std::ftell(f);
    if (position < 0 || static_cast<uint64_t>(position) > maxBytes) {
      lines.clear();
      return false;
    }
  }
  return true;
}

bool ZOKFile::LoadScript(const std::string& path, ZKScript& script, uint64_t maxBytes) {
  Engine->Script->Clear(script);
  // OpenHandle is called directly, past the existence test in Open, so a missing file raises
  // EZKFileError and does not pass for an empty script.
  OpenHandle(path, ModeText, false, AccessRead);
  std::vector<std::string> lines;
  const bool read = ReadLines(lines, maxBytes);
  Close();
  if (!read) {
    return false;
  }
  // An empty file is a script of one empty line.
  if (lines.empty()) {
    lines.emplace_back();
  }
  for (std::string& line : lines) {
    if (line.size() > 255) {
      line.resize(255);
    }
    Engine->Script->AddLine(script, line);
  }
  return true;
}
