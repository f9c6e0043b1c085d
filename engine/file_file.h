#pragma once
// One open file: a binary stream of little-endian values and length-prefixed
// strings, or lines of text. Operating-system failures raise EZKFileError;
// anything at the path that is not a regular file counts as a missing file
// for reading and as an unwritable one for writing.

#include "regular_file.h"
#include "zok_object.h"

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

struct ZKScript;

class EZKFileError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class ZOKFile : public ZOKObject {
public:
  static constexpr int32_t ModeClosed = -1;
  static constexpr int32_t ModeBinary = 0;
  static constexpr int32_t ModeText = 1;
  static constexpr int32_t AccessRead = 0;
  static constexpr int32_t AccessWrite = 1;

  explicit ZOKFile(ZOKObject* owner);
  ZOKFile(ZOKObject* owner, const std::string& path, int32_t mode, int32_t access);
  ~ZOKFile() override;
  const char* ClassName() const override { return "ZOKFile"; }

  struct TSettings {
    std::string FileName;
    int32_t Mode = ModeClosed;
    int32_t Access = AccessRead;
    bool Append = false;
  };

  void Open(const std::string& path, int32_t mode, bool append, int32_t access);
  void OpenRead(const std::string& path, int32_t mode) { Open(path, mode, false, AccessRead); }
  void OpenWrite(const std::string& path, int32_t mode) { Open(path, mode, false, AccessWrite); }
  void Close();
  bool Eof();
  bool IsOpen() const { return Settings.Mode != ModeClosed; }
  // Bytes the open file holds; 0 when closed.
  uint64_t Size() const { return FHandle ? RegularFile::Size(FHandle.get()) : 0; }

  std::string ReadString();
  int32_t ReadInt();
  uint16_t ReadWord();
  uint8_t ReadByte();
  void ReadBlock(void* buffer, size_t count);
  void WriteString(const std::string& s);
  void WriteInt(int32_t v);
  void WriteBlock(const void* buffer, size_t count);
  // Hands everything written so far to the disk and waits until it is there.
  void Sync();

  std::string ReadLine();
  void WriteLine(const std::string& s);
  // Every line from here to the end of the file, when the file holds at most
  // maxBytes bytes; false, with no lines, when it holds more.
  bool ReadLines(std::vector<std::string>& lines, uint64_t maxBytes);

  // Reads a whole text file of at most maxBytes bytes into a script text;
  // false, with an empty script, when the file is larger.
  bool LoadScript(const std::string& path, ZKScript& script, uint64_t maxBytes);

  TSettings Settings;

private:
  void OpenHandle(const std::string& path, int32_t mode, bool append, int32_t access);
  std::FILE* Handle() const;
  void Fail(const std::string& what) const;

  RegularFile::TStream FHandle;
};

// Maps a name as the system writes it ("textures\objects\ball") to the host's form.
std::string HostPath(const std::string& path);
