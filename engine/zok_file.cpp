/*
 * Holds one set of folder strings, Path, and opens and reads files for the rest of the engine. The
 * constructor and SetProgramFolder fill the set through SetFolders, which only stores strings;
 * PrepareUserFolders must follow before the log opens, and Initialize then writes the result to
 * that log. Reading goes through Open, whose file object the caller must delete.
 */
#include "zok_file.h"

#include "zok_console.h"
#include "zok_main.h"

#include <filesystem>

ZOKFileSystem::ZOKFileSystem(ZOKObject* owner) : ZOKObject(owner, "ZOK Engine File System") {
  SetFolders(ProgramFolders::ForThisProgram());
}

void ZOKFileSystem::SetProgramFolder(const std::string& folder) {
  TProgramFolders folders;
  folders.Data = folder;
  folders.Settings = folder;
  folders.HighScores = folder + "data/";
  folders.Log = folder;
  folders.Portable = true;
  SetFolders(folders);
}

// The data folders hang below folders.Data and end in a backslash, so a file name can be added
// directly: "/g/" gives "/g/sounds\". Exists passes such mixed paths through HostPath before
// asking the disk.
void ZOKFileSystem::SetFolders(const TProgramFolders& folders) {
  const std::string& folder = folders.Data;
  Path.Settings = folders.Settings;
  Path.HighScores = folders.HighScores;
  Path.Log = folders.Log;
  Path.Portable = folders.Portable;
  Path.Program = folder;
  Path.Materials = folder + "materials\\";
  Path.Models = folder + "models\\";
  Path.Music = folder + "music\\";
  Path.Shaders = folder + "shaders\\";
  Path.Sounds = folder + "sounds\\";
  Path.Sprites = folder + "sprites\\";
  Path.Textures = folder + "textures\\";
  Path.World = folder + "world\\";
}

void ZOKFileSystem::PrepareUserFolders() const {
  // The values are matched by position, so their order must follow the fields of TProgramFolders.
  ProgramFolders::Prepare({Path.Program, Path.Settings, Path.HighScores, Path.Log, Path.Portable});
}

void ZOKFileSystem::Initialize() {
  ZOKConsole* console = Engine->Console;
  console->Log("ZOK Main: File System initialized!");
  console->Log("ZOK Main: Data folder:        " + Path.Program);
  console->Log("ZOK Main: Settings folder:    " + Path.Settings);
  console->Log("ZOK Main: High score folder:  " + Path.HighScores);
  console->Log("ZOK Main: Log folder:         " + Path.Log);
}

bool ZOKFileSystem::Exists(const std::string& path, bool report) {
  std::error_code error;
  // A folder of that name counts as missing, and so does a failed lookup, which the error code
  // keeps from throwing.
  const bool exists = std::filesystem::is_regular_file(HostPath(path), error);
  if (!exists && report && Engine != nullptr) {
    Engine->Error("ZK_FILE", "File \"" + path + "\" not found!");
  }
  return exists;
}

std::string ZOKFileSystem::MakePath(const std::string& name, const std::string& extension) const {
  return Path.Program + name + "." + extension;
}

// With the program folder "/g/", "/g/sounds\hit.wav" gives "sounds\hit". The prefix must match
// exactly, case included; other paths keep their folders. A dot at index 0 is never cut.
std::string ZOKFileSystem::RelativeName(const std::string& path, bool keepExtension) const {
  std::string result = path;
  if (result.compare(0, Path.Program.size(), Path.Program) == 0) {
    result.erase(0, Path.Program.size());
  }
  if (!keepExtension) {
    // The scan does not stop at a folder separator: a dot in a folder name
    // counts when the file name has none.
    for (size_t i = result.size(); i-- > 1;) {
      if (result[i] == '.') {
        result.erase(i);
        break;
      }
    }
  }
  return result;
}

std::string ZOKFileSystem::FileNameOf(const std::string& path) {
  // Only a backslash separates here: a path written with "/" alone comes back whole.
  const size_t slash = path.rfind('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

ZOKFile* ZOKFileSystem::OpenRead(const std::string& path, int32_t mode) {
  return Open(path, mode, false, ZOKFile::AccessRead);
}

ZOKFile* ZOKFileSystem::OpenWrite(const std::string& path, int32_t mode) {
  return Open(path, mode, false, ZOKFile::AccessWrite);
}

ZOKFile* ZOKFileSystem::Open(const std::string& path, int32_t mode, bool append, int32_t access) {
  ZOKFile* file = new ZOKFile(this);
  try {
    file->Open(path, mode, append, access);
  } catch (...) {
    // The caller gets no pointer when opening throws, so the object is freed here.
    delete file;
    throw;
  }
  return file;
}

bool ZOKFileSystem::ReadTextLines(const std::string& path, uint64_t maxBytes, const std::string& kind,
                                  std::vector<std::string>& lines) {
  lines.clear();
  ZOKFile* file = OpenRead(path, ZOKFile::ModeText);
  bool read = false;
  try {
    read = file->IsOpen() && file->ReadLines(lines, maxBytes);
  } catch (...) {
    delete file;
    throw;
  }
  // Taken before the delete, because it tells the failures apart: only a file that opened but was
  // not read gets the size error.
  const bool opened = file->IsOpen();
  delete file;
  if (opened && !read) {
    Engine->Error(kind, RegularFile::TooLarge(path, maxBytes));
  }
  return read;
}

bool ZOKFileSystem::IsSection(const std::string& line, const std::string& name) {
  return line == "[" + name + "]";
}
