#pragma once
// Where the game's files live, shared by the game and Config so that both
// read and write the same settings file.
//
// The data (textures, sounds, shaders, the shipped tolvo.ini) sits beside the
// executable in the self-contained program folder, or in ../share/tolvo of an
// installed game. A writable self-contained folder also keeps the settings,
// the log and the high scores, as it always has. Anywhere else they go to the
// user's folders: settings in $XDG_CONFIG_HOME/tolvo, high scores in
// $XDG_DATA_HOME/tolvo and the log in $XDG_STATE_HOME/tolvo (with the usual
// defaults under $HOME), so nothing is ever written into an install tree.

#include <functional>
#include <string>

struct TProgramFolders {
  // Every folder is a host path ending with "/".
  std::string Data;        // read-only game data, the shipped tolvo.ini among it
  std::string Settings;    // tolvo.ini
  std::string HighScores;  // highscore.data
  std::string Log;         // log.txt
  // True when everything stays in the program folder beside the executable.
  bool Portable = true;
};

namespace ProgramFolders {

// Looks up an environment variable; null when unset.
using TGetEnv = std::function<const char*(const char* name)>;

// The folders for an executable in the given folder: pure apart from looking
// at which folders exist and whether the program folder is writable.
TProgramFolders Locate(const std::string& executableFolder, const TGetEnv& getEnv);
// The folders of the running executable, from the process environment.
TProgramFolders ForThisProgram();
// The folder of the running executable, ending with "/".
std::string ExecutableFolder();

// Makes the user folders and, at first start, copies the shipped settings
// into the settings folder. Does nothing for the self-contained folder.
// Throws std::runtime_error naming the folder that cannot be written.
void Prepare(const TProgramFolders& folders);

}  // namespace ProgramFolders
