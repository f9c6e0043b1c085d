#include "file_atomic.h"

#include "regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace {

// A step that failed, with the text that names the file and the reason.
struct TReplaceFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
  throw TReplaceFailure(what + " \"" + path + "\"" + (error != 0 ? std::string(": ") + std::strerror(error) : ""));
}

// Waits until the folder that holds the file at hostPath has its entries on
// the disk, so that a file just made or renamed there survives a power cut.
void SyncFolderOf(const std::string& hostPath) {
  const std::filesystem::path parent = std::filesystem::path(hostPath).parent_path();
  const std::string folder = parent.empty() ? std::string(1, '.') : parent.string();
  const int handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) Fail("Cannot open folder", folder, errno);
  // Some file systems cannot sync a folder (EINVAL); their entries are as safe as they get.
  const bool failed = ::fsync(handle) != 0 && errno != EINVAL;
  const int error = errno;
  ::close(handle);
  if (failed) Fail("Cannot sync folder", folder, error);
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
    std::string cause;
    FHandle = RegularFile::OpenDescriptor(FPath, RegularFile::TAccess::Replace, cause);
    if (FHandle < 0) throw TReplaceFailure("Cannot open \"" + FPath + "\": " + cause);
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

bool WriteFileAtomically(const std::string& hostPath, const void* data, size_t size, std::string& error) {
  try {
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
  } catch (const TReplaceFailure& failure) {
    error = failure.what();
    return false;
  }
  return true;
}
