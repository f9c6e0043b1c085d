/*
 * Reports errors on stderr and in a modal box. ReportFatal prints first and then goes through
 * ShowError, which tells the observer before it checks whether boxes are allowed.
 */
#include "platform_dialog.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace PlatformDialog {

namespace {
std::function<void(const std::string&)>& Observer() {
  // Built on first use, so it is ready even for calls made during static initialisation.
  static std::function<void(const std::string&)> observer;
  return observer;
}
}  // namespace

bool BoxesAllowed() {
  const char* setting = std::getenv("TOLVO_ERROR_BOXES");
  // Only the exact text "0" turns boxes off; unset or "false" leaves them on.
  return setting == nullptr || std::strcmp(setting, "0") != 0;
}

void SetObserver(std::function<void(const std::string& text)> observer) { Observer() = std::move(observer); }

void ShowError(const std::string& title, const std::string& text) {
  if (Observer()) {
    Observer()(text);
  }
  if (!BoxesAllowed()) {
    return;
  }
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}

void ReportFatal(const std::string& text, bool box) {
  std::fprintf(stderr, "Tolvo: %s\n", text.c_str());
  // Flushed before the box, which blocks until it is closed.
  std::fflush(stderr);
  if (box) {
    ShowError("Tolvo", text);
  }
}

}  // namespace PlatformDialog
