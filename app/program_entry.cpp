// Program entry of Tolvo: the program's full path and arguments go to the game
// window, whose message loop runs until the window has closed.

#include "main.h"
#include "platform_dialog.h"
#include "program_options.h"

#include <SDL.h>

#include <cstdio>
#include <exception>
#include <filesystem>

namespace {
std::string ProgramPath(const char* argv0) {
  std::error_code error;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string(argv0) : exe.string();
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments;
  arguments.push_back(ProgramPath(argv[0]));
  for (int i = 1; i < argc; ++i) {
    arguments.emplace_back(argv[i]);
  }
  // "--help" and "--version" answer on the terminal; no window opens.
  if (const auto answer = ProgramOptions::EarlyAnswer(arguments)) {
    std::fputs(answer->c_str(), stdout);
    return 0;
  }
  SDL_SetHint(SDL_HINT_APP_NAME, "Tolvo");
  int exitCode = 0;
  try {
    TFormMain form(std::move(arguments));
    FormMain = &form;
    form.RunMessageLoop();
    FormMain = nullptr;
    exitCode = form.ExitCode();
  } catch (const std::exception& e) {
    // Failures before the log exists (no window, no pixel format, no writable
    // folder) reach the user here: on the terminal and, where the display
    // allows, in a box.
    FormMain = nullptr;
    PlatformDialog::ReportFatal(e.what());
    return 1;
  }
  return exitCode;
}
