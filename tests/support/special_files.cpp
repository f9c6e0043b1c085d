/*
 * Puts file-system objects that are not regular files at a path the caller picks, through a table
 * of names and plain functions a test can loop over. Except for the folder, the path must still be
 * free, or making the object fails.
 */
#include "special_files.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

void MakeParent(const std::string& hostPath) {
  std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path());
}

void MakeFifo(const std::string& hostPath) {
  MakeParent(hostPath);
  ASSERT_EQ(mkfifo(hostPath.c_str(), 0644), 0) << hostPath << ": " << std::strerror(errno);
}

void MakeFolder(const std::string& hostPath) { std::filesystem::create_directories(hostPath); }

void MakeLinkToZero(const std::string& hostPath) {
  MakeParent(hostPath);
  std::filesystem::create_symlink("/dev/zero", hostPath);
}

void MakeLinkToFull(const std::string& hostPath) {
  MakeParent(hostPath);
  std::filesystem::create_symlink("/dev/full", hostPath);
}

void MakeSocket(const std::string& hostPath) {
  MakeParent(hostPath);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // On Linux sun_path has 108 bytes: a path of 107 characters fits with its closing zero, one of
  // 108 stops here before the copy overruns.
  ASSERT_LT(hostPath.size(), sizeof(address.sun_path)) << hostPath;
  std::memcpy(address.sun_path, hostPath.c_str(), hostPath.size() + 1);
  const int handle = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(handle, 0);
  // The bound name stays in the folder after the socket is closed.
  EXPECT_EQ(bind(handle, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0) << std::strerror(errno);
  close(handle);
}

}  // namespace

const std::vector<TSpecialFile>& SpecialFiles() {
  static const std::vector<TSpecialFile> files = {
      {"FIFO", MakeFifo},
      {"folder", MakeFolder},
      {"link to /dev/zero", MakeLinkToZero},
      {"link to /dev/full", MakeLinkToFull},
      {"UNIX socket", MakeSocket},
  };
  return files;
}

// A process has one alarm, so a second guard replaces the first one's deadline.
HangGuard::HangGuard(unsigned seconds) { alarm(seconds); }

HangGuard::~HangGuard() { alarm(0); }

void MakeSparseFile(const std::string& hostPath, uint64_t bytes) {
  MakeParent(hostPath);
  // resize_file needs an existing file; truncating first drops old contents, so the whole length
  // reads as zeros.
  std::ofstream(hostPath, std::ios::binary | std::ios::trunc).close();
  std::filesystem::resize_file(hostPath, bytes);
}
