#include "file_atomic.h"

#include "file_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
  throw EZKFileError(what + " \"" + path + "\"" + (error != 0 ? std::string(": ") + std::strerror(error) : ""));
}

// The temporary file while it is being written; removes it unless the save
// got as far as renaming it over the target.
class TTemporaryFile {
public:
  explicit TTemporaryFile(std::string path) : FPath(std::move(path)) {}
  ~TTemporaryFile() {
    if (FHandle >= 0) ::close(FHandle);
    if (FCreated) ::unlink(FPath.c_str());
  }
  TTemporaryFile(const TTemporaryFile&) = delete;
  TTemporaryFile& operator=(const TTemporaryFile&) = delete;

  void Create() {
    // A leftover of a killed save, or anything else at the name, goes first:
    // O_EXCL then makes sure the file written is the one made here.
    if (::unlink(FPath.c_str()) != 0 && errno != ENOENT) Fail("Cannot remove", FPath, errno);
    FHandle = ::open(FPath.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (FHandle < 0) Fail("Cannot open", FPath, errno);
    FCreated = true;
  }

  void Write(const unsigned char* data, size_t size) {
    const size_t expected = size;
    while (size > 0) {
      const ssize_t written = ::write(FHandle, data, size);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) Fail("Cannot write to", FPath, written < 0 ? errno : ENOSPC);
      data += written;
      size -= static_cast<size_t>(written);
    }
    // The file holds what was handed over and nothing more: a short file
    // means the disk refused part of it.
    struct stat status {};
    if (::fstat(FHandle, &status) != 0) Fail("Cannot write to", FPath, errno);
    if (static_cast<unsigned long long>(status.st_size) != expected) Fail("Cannot write to", FPath, ENOSPC);
  }

  // The bytes are on the disk before any name points at them.
  void SyncAndClose() {
    if (::fsync(FHandle) != 0) Fail("Cannot write to", FPath, errno);
    const int handle = FHandle;
    FHandle = -1;
    if (::close(handle) != 0) Fail("Cannot write to", FPath, errno);
  }

  void RenameOver(const std::string& target) {
    if (std::rename(FPath.c_str(), target.c_str()) != 0) Fail("Cannot replace", target, errno);
    FCreated = false;
  }

private:
  std::string FPath;
  int FHandle = -1;
  bool FCreated = false;
};

}  // namespace

void WriteFileAtomically(const std::string& hostPath, const void* data, size_t size) {
  TTemporaryFile temporary(hostPath + ".tmp");
  temporary.Create();
  temporary.Write(static_cast<const unsigned char*>(data), size);
  temporary.SyncAndClose();
  // The temporary file's entry is durable before it replaces the file, and
  // the replacement is durable before the save counts as done: after a power
  // cut the folder holds either the old file or the new one.
  SyncFolderOf(hostPath + ".tmp");
  temporary.RenameOver(hostPath);
  SyncFolderOf(hostPath);
}
