/*
 * Picks out the switches that are answered with text alone and builds that text, which main prints
 * before it exits; with no such switch the game starts.
 */
#include "program_options.h"

namespace ProgramOptions {

std::optional<std::string> EarlyAnswer(const std::vector<std::string>& arguments) {
  // Index 0 holds the program's path, so a start without arguments skips the loop and yields
  // nullopt.
  for (size_t i = 1; i < arguments.size(); ++i) {
    // The first match in order wins: "--version --help" gives the version.
    if (arguments[i] == "--help" || arguments[i] == "-h") return HelpText();
    if (arguments[i] == "--version") return VersionText();
  }
  return std::nullopt;
}

std::string HelpText() {
  // Written by hand, so a switch added to ParseCommandLine needs its line here too.
  return "Usage: tolvo [-action] [rx WIDTH] [ry HEIGHT] [-frames N] [-host [PORT]] [-join ADDRESS[:PORT]] "
         "[-replay FILE [-seek SECONDS]]\n"
         "  -action               start a match at once, without the main menu\n"
         "  rx WIDTH              window or screen width; also switches to full screen\n"
         "  ry HEIGHT             window or screen height; also switches to full screen\n"
         "  -frames N             quit by itself after N frames (automated runs)\n"
         "  -host [PORT]          host a network game on PORT (default: the settings' Port)\n"
         "  -join ADDRESS[:PORT]  join the network game at ADDRESS (default: the settings' Port)\n"
         "  -replay FILE          watch a recorded match (P pause, Left/Right, Home/End, Up/Down speed)\n"
         "  -seek SECONDS         with -replay: start that many seconds into the match\n"
         "  -h, --help            print this help and exit\n"
         "  --version             print the version and exit\n";
}

// Ends its own line, as fputs adds no newline.
std::string VersionText() { return std::string("Tolvo ") + TOLVO_VERSION + "\n"; }

}  // namespace ProgramOptions
