#include "app_game_replayfolder.h"

#include "file_file.h"
#include "zok_file.h"
#include "zok_main.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <tuple>

namespace {

// Whether text is a time "YYYY-MM-DD HH:MM:SS", with between in place of the
// space and timeSeparator in place of the colons.
bool IsTime(const std::string& text, char between, char timeSeparator) {
  static constexpr char Form[] = "0000-00-00 00:00:00";
  if (text.size() != sizeof Form - 1) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char expected = Form[i] == ' ' ? between : (Form[i] == ':' ? timeSeparator : Form[i]);
    const bool fits = expected == '0' ? (text[i] >= '0' && text[i] <= '9') : text[i] == expected;
    if (!fits) return false;
  }
  return true;
}

// A recording's name read back: the second it began and its number in that
// second (1 for the name without "_N").
struct TReplayName {
  std::string Second;
  int32_t Number = 1;
  bool operator<(const TReplayName& other) const {
    return std::tie(Second, Number) < std::tie(other.Second, other.Number);
  }
};

bool ParseName(const std::string& name, TReplayName& parsed) {
  const size_t extension = std::strlen(ZAGReplayFolder::Extension);
  if (name.size() < extension || name.compare(name.size() - extension, extension, ZAGReplayFolder::Extension) != 0) {
    return false;
  }
  const std::string stem = name.substr(0, name.size() - extension);
  parsed.Second = stem.substr(0, 19);
  if (!IsTime(parsed.Second, '_', '-')) return false;
  const std::string number = stem.substr(19);
  parsed.Number = 1;
  if (number.empty()) return true;
  // "_2" up to the most a second has, written without leading zeros.
  if (number.size() < 2 || number.size() > 5 || number[0] != '_' || number[1] == '0') return false;
  int32_t value = 0;
  for (size_t i = 1; i < number.size(); ++i) {
    if (number[i] < '0' || number[i] > '9') return false;
    value = value * 10 + (number[i] - '0');
  }
  if (value < 2 || value > ZAGReplayFolder::MaxNamesPerSecond) return false;
  parsed.Number = value;
  return true;
}

bool IsRegularFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::regular;
}

bool NameTaken(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

// The regular files of the folder named as a recording followed by suffix,
// with what their names say.
std::vector<std::pair<TReplayName, std::string>> Scan(const std::string& folder, const std::string& suffix) {
  std::vector<std::pair<TReplayName, std::string>> found;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    TReplayName parsed;
    if (name.size() > suffix.size() && name.ends_with(suffix) &&
        ParseName(name.substr(0, name.size() - suffix.size()), parsed) && IsRegularFile(entry->path())) {
      found.emplace_back(parsed, name);
    }
  }
  return found;
}

}  // namespace

ZAGReplayFolder::ZAGReplayFolder(std::string hostFolder) : FFolder(std::move(hostFolder)) {}

std::string ZAGReplayFolder::DefaultFolder() { return Engine->FileSystem->Path.HighScores + "replays/"; }

std::string ZAGReplayFolder::NameFor(const std::string& began) {
  if (!IsTime(began, ' ', ':')) return "";
  std::string name = began;
  std::replace(name.begin(), name.end(), ' ', '_');
  std::replace(name.begin(), name.end(), ':', '-');
  return name + Extension;
}

std::vector<std::string> ZAGReplayFolder::Names() const {
  std::vector<std::pair<TReplayName, std::string>> found = Scan(FFolder, "");
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return b.first < a.first; });
  std::vector<std::string> names;
  names.reserve(found.size());
  for (auto& [parsed, name] : found) names.push_back(std::move(name));
  return names;
}

std::vector<TAGReplayListing> ZAGReplayFolder::List() const {
  std::vector<TAGReplayListing> listing;
  for (const std::string& name : Names()) {
    TAGReplayListing entry;
    entry.Path = FFolder + name;
    try {
      entry.Header = ZAGReplay::LoadSummary(entry.Path, entry.StepCount);
    } catch (const EZKFileError&) {
      continue;
    }
    listing.push_back(std::move(entry));
  }
  return listing;
}

std::string ZAGReplayFolder::Store(const ZAGReplay& replay, int32_t keep) const {
  if (keep <= 0) return "";
  const std::string first = NameFor(replay.Header.Began);
  if (first.empty()) {
    throw EZKFileError("Replay not saved: its start \"" + replay.Header.Began +
                       "\" is not a time of the form YYYY-MM-DD HH:MM:SS");
  }
  std::error_code error;
  std::filesystem::create_directories(FFolder, error);
  if (error) throw EZKFileError("Cannot make the folder \"" + FFolder + "\": " + error.message());

  const std::string stem = first.substr(0, first.size() - std::strlen(Extension));
  std::string path = FFolder + first;
  for (int32_t number = 2; NameTaken(path); ++number) {
    if (number > MaxNamesPerSecond) throw EZKFileError("Replay not saved: every name for \"" + stem + "\" is taken");
    path = FFolder + stem + "_" + std::to_string(number) + Extension;
  }
  replay.Save(path);

  // The new recording is whole on the disk: the oldest go now, never the
  // new one, even when the clock was set back and its name sorts older.
  const std::string written = std::filesystem::path(path).filename().string();
  int32_t left = keep - 1;
  for (const std::string& name : Names()) {
    if (name == written) continue;
    if (left > 0) {
      --left;
      continue;
    }
    std::filesystem::remove(FFolder + name, error);
  }
  // A temporary file beside the recordings is one whose save was cut short.
  for (const auto& [parsed, name] : Scan(FFolder, ".tmp")) std::filesystem::remove(FFolder + name, error);
  return path;
}
