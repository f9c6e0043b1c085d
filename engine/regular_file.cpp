#include "regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace RegularFile {

const char* const NotRegular = "not a regular file";

namespace {

enum class TOpenResult { Open, Missing, Failed };

int Flags(TAccess access) {
  // Non-blocking while it is opened: a FIFO would otherwise hold the open
  // until something opens its other end.
  const int always = O_CLOEXEC | O_NONBLOCK;
  switch (access) {
    case TAccess::Read: return always | O_RDONLY;
    case TAccess::Write: return always | O_WRONLY | O_CREAT;
    case TAccess::Append: return always | O_WRONLY | O_APPEND;
    case TAccess::Replace: return always | O_WRONLY | O_CREAT | O_EXCL;
  }
  return always | O_RDONLY;
}

int Fail(int descriptor, TOpenResult result, TOpenResult& outcome, std::string& error, const std::string& cause) {
  if (descriptor >= 0) ::close(descriptor);
  outcome = result;
  error = cause;
  return -1;
}

int OpenChecked(const std::string& hostPath, TAccess access, std::string& error, TOpenResult& outcome) {
  const char* path = hostPath.c_str();
  int descriptor = ::open(path, Flags(access), 0666);
  if (descriptor < 0 && access == TAccess::Replace && errno == EEXIST) {
    // A leftover at the path (a cut-short write, or anything put there) is
    // removed and the file made afresh; O_EXCL never opens what is there,
    // nor follows a link. unlink leaves folders alone.
    if (::unlink(path) != 0 && errno != ENOENT) {
      return Fail(-1, TOpenResult::Failed, outcome, error, std::strerror(errno));
    }
    descriptor = ::open(path, Flags(access), 0666);
  }
  if (descriptor < 0) {
    const int cause = errno;
    // A FIFO without a reader and a socket refuse a non-blocking writer.
    if (cause == ENXIO) return Fail(-1, TOpenResult::Missing, outcome, error, NotRegular);
    const bool missing = cause == ENOENT || cause == ENOTDIR;
    return Fail(-1, missing ? TOpenResult::Missing : TOpenResult::Failed, outcome, error, std::strerror(cause));
  }
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    return Fail(descriptor, TOpenResult::Failed, outcome, error, std::strerror(errno));
  }
  if (!S_ISREG(status.st_mode)) return Fail(descriptor, TOpenResult::Missing, outcome, error, NotRegular);
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    return Fail(descriptor, TOpenResult::Failed, outcome, error, std::strerror(errno));
  }
  // Emptied only now that it is known to be a regular file.
  if (access == TAccess::Write && status.st_size != 0 && ::ftruncate(descriptor, 0) != 0) {
    return Fail(descriptor, TOpenResult::Failed, outcome, error, std::strerror(errno));
  }
  outcome = TOpenResult::Open;
  return descriptor;
}

}  // namespace

int OpenDescriptor(const std::string& hostPath, TAccess access, std::string& error) {
  TOpenResult outcome = TOpenResult::Failed;
  return OpenChecked(hostPath, access, error, outcome);
}

TStream Open(const std::string& hostPath, TAccess access, std::string& error) {
  const int descriptor = OpenDescriptor(hostPath, access, error);
  if (descriptor < 0) return nullptr;
  const char* mode = access == TAccess::Read ? "rb" : access == TAccess::Append ? "ab" : "wb";
  TStream stream(::fdopen(descriptor, mode));
  if (!stream) {
    error = std::strerror(errno);
    ::close(descriptor);
  }
  return stream;
}

uint64_t Size(std::FILE* file) {
  struct stat status {};
  if (::fstat(fileno(file), &status) != 0 || status.st_size < 0) return 0;
  return static_cast<uint64_t>(status.st_size);
}

TReadResult ReadAll(const std::string& hostPath, uint64_t maxBytes, std::string& bytes, std::string& error) {
  bytes.clear();
  TOpenResult outcome = TOpenResult::Failed;
  const int descriptor = OpenChecked(hostPath, TAccess::Read, error, outcome);
  if (descriptor < 0) return outcome == TOpenResult::Missing ? TReadResult::Missing : TReadResult::Failed;
  struct stat status {};
  const bool sized = ::fstat(descriptor, &status) == 0;
  if (sized && static_cast<uint64_t>(status.st_size) > maxBytes) {
    ::close(descriptor);
    return TReadResult::TooLarge;
  }
  // The size is read again while reading: a file that grows meanwhile is
  // still held to the bound.
  std::string text(sized ? static_cast<size_t>(status.st_size) : 0, '\0');
  size_t held = 0;
  for (;;) {
    if (held == text.size()) {
      if (text.size() > maxBytes) break;
      text.resize(std::min<uint64_t>(maxBytes + 1, text.size() + 4096));
    }
    const ssize_t got = ::read(descriptor, text.data() + held, text.size() - held);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = std::strerror(errno);
      ::close(descriptor);
      return TReadResult::Failed;
    }
    if (got == 0) break;
    held += static_cast<size_t>(got);
  }
  ::close(descriptor);
  if (held > maxBytes) return TReadResult::TooLarge;
  text.resize(held);
  bytes = std::move(text);
  return TReadResult::Read;
}

std::string TooLarge(const std::string& path, uint64_t maxBytes) {
  return "File \"" + path + "\" is larger than " + std::to_string(maxBytes) + " bytes!";
}

}  // namespace RegularFile
