#pragma once
// The switches that answer on the terminal and end the program before any
// window opens: "--help" (or "-h") lists every switch, "--version" names the
// version. Everything else on the command line is the game's own
// (ZOKApp::ParseCommandLine).

#include <optional>
#include <string>
#include <vector>

namespace ProgramOptions {

// The text that the command line asks for, or nothing when the game is to
// start. The arguments are the program's, its own path first.
std::optional<std::string> EarlyAnswer(const std::vector<std::string>& arguments);

// One line per switch, after a usage line.
std::string HelpText();
// "Tolvo " and the version of the build.
std::string VersionText();

}  // namespace ProgramOptions
