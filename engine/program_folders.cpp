#include "program_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') {
    folder += '/';
  }
  return folder;
}

bool IsFolder(const std::string& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

// The home folder: $HOME, else the account's entry; empty when neither exists.
std::string HomeFolder(const ProgramFolders::TGetEnv& getEnv) {
  const char* home = getEnv("HOME");
  if (home != nullptr && home[0] == '/') {
    return home;
  }
  const passwd* account = getpwuid(getuid());
  return account != nullptr && account->pw_dir != nullptr ? account->pw_dir : "";
}

// An XDG base folder: the variable when it holds an absolute path (relative
// ones are invalid and ignored), else the default below the home folder.
std::string BaseFolder(const ProgramFolders::TGetEnv& getEnv, const char* variable, const std::string& home,
                       const char* fallback) {
  const char* value = getEnv(variable);
  if (value != nullptr && value[0] == '/') {
    return WithSlash(value) + "tolvo/";
  }
  if (home.empty()) {
    return {};
  }
  return WithSlash(home) + fallback + "tolvo/";
}

}  // namespace

namespace ProgramFolders {

std::string ExecutableFolder() {
  std::error_code error;
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  return error ? "./" : WithSlash(exe.parent_path().string());
}

TProgramFolders Locate(const std::string& executableFolder, const TGetEnv& getEnv) {
  TProgramFolders folders;
  const std::string exe = WithSlash(executableFolder);
  const std::string shared = exe + "../share/tolvo/";
  // The self-contained folder carries its textures beside the executable; an
  // installed game has none there but a share/tolvo beside its bin folder.
  const bool selfContained = IsFolder(exe + "textures") || !IsFolder(shared);
  folders.Data = selfContained ? exe : WithSlash(fs::path(shared).lexically_normal().string());
  folders.Portable = selfContained && access(exe.c_str(), W_OK) == 0;
  if (folders.Portable) {
    folders.Settings = exe;
    folders.HighScores = exe + "data/";
    folders.Log = exe;
    return folders;
  }
  const std::string home = HomeFolder(getEnv);
  folders.Settings = BaseFolder(getEnv, "XDG_CONFIG_HOME", home, ".config/");
  folders.HighScores = BaseFolder(getEnv, "XDG_DATA_HOME", home, ".local/share/");
  folders.Log = BaseFolder(getEnv, "XDG_STATE_HOME", home, ".local/state/");
  return folders;
}

TProgramFolders ForThisProgram() {
  return Locate(ExecutableFolder(), [](const char* name) { return std::getenv(name); });
}

void Prepare(const TProgramFolders& folders) {
  if (folders.Portable) {
    return;
  }
  for (const std::string* folder : {&folders.Settings, &folders.HighScores, &folders.Log}) {
    if (folder->empty()) {
      throw std::runtime_error("Cannot find a folder for the settings, the log and the high scores: "
                               "neither HOME nor the XDG folders are set.");
    }
    std::error_code error;
    fs::create_directories(*folder, error);
    if (error || access(folder->c_str(), W_OK) != 0) {
      throw std::runtime_error("Cannot write to the folder \"" + *folder + "\".");
    }
  }
  // The settings start as the shipped defaults; a missing shipped file leaves
  // the game to report it and run on its built-in defaults.
  const std::string settings = folders.Settings + "tolvo.ini";
  const std::string defaults = folders.Data + "tolvo.ini";
  std::error_code error;
  if (!fs::exists(settings, error) && fs::is_regular_file(defaults, error)) {
    fs::copy_file(defaults, settings, error);
    if (error) {
      throw std::runtime_error("Cannot copy the settings to \"" + settings + "\": " + error.message());
    }
    // An installed tolvo.ini is read-only; the user's copy must be editable.
    fs::permissions(settings, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, error);
  }
}

}  // namespace ProgramFolders
