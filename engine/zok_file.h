#pragma once
// The program folder and the data folders below it: builds paths, checks
// files for existence (reporting missing ones) and opens files. The settings,
// the log and the high scores live in the user's folders, which are the
// program folder itself while that is self-contained and writable.

#include "file_file.h"
#include "program_folders.h"
#include "zok_object.h"

#include <cstdint>
#include <string>
#include <vector>

class ZOKFileSystem : public ZOKObject {
public:
  explicit ZOKFileSystem(ZOKObject* owner);
  const char* ClassName() const override { return "ZOKFileSystem"; }

  struct TPath {
    std::string Program;
    std::string Materials;
    std::string Models;
    std::string Music;
    std::string Shaders;
    std::string Sounds;
    std::string Sprites;
    std::string Textures;
    std::string World;
    // The user's files, host folders ending with "/".
    std::string Settings;
    std::string HighScores;
    std::string Log;
    bool Portable = true;
  };

  void Initialize();
  const std::string& ProgramFolder() const { return Path.Program; }
  // Points the engine at another program folder (tests and tools); the folder
  // is given in the host's form and ends with a separator. The user's files
  // then stay in it too.
  void SetProgramFolder(const std::string& folder);
  void SetFolders(const TProgramFolders& folders);
  // Makes the user's folders before the log is opened in one of them; throws
  // std::runtime_error when one cannot be written.
  void PrepareUserFolders() const;

  bool Exists(const std::string& path, bool report);
  std::string MakePath(const std::string& name, const std::string& extension) const;
  std::string RelativeName(const std::string& path, bool keepExtension) const;
  static std::string FileNameOf(const std::string& path);

  ZOKFile* OpenRead(const std::string& path, int32_t mode);
  ZOKFile* OpenWrite(const std::string& path, int32_t mode);
  ZOKFile* Open(const std::string& path, int32_t mode, bool append, int32_t access);
  // Reads a whole text file of at most maxBytes bytes as lines. A missing
  // file is reported as by Exists, a larger one as an error of the loader's
  // kind naming the file; both give false and no lines.
  bool ReadTextLines(const std::string& path, uint64_t maxBytes, const std::string& kind,
                     std::vector<std::string>& lines);

  static bool IsSection(const std::string& line, const std::string& name);
  static bool IsEmpty(const std::string& line) { return line.empty(); }

  TPath Path;
};
