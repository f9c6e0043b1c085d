#pragma once
// The game window, FormMain: creates the engine root and the application,
// runs the start-up timer and the main-loop timer, and routes the window's
// close requests, typed characters, the full-screen key and size changes.

#include "sdl_window.h"
#include "window_timer.h"

#include <string>
#include <vector>

class TFormMain {
public:
  explicit TFormMain(std::vector<std::string> arguments);
  ~TFormMain();

  // The toolkit's message loop: runs until the window has closed.
  void RunMessageLoop();
  // Asks the window to close; it closes once the main loop has returned.
  void Close();

  void FormCreate();
  void StartUpTimerTimer();
  void TimerTimer();
  bool FormCloseQuery();
  void FormClose();
  void FormKeyPress(char key);
  void FormToggleFullScreen();
  void FormResize();

  SdlWindow Window;
  TWindowTimer StartUpTimer{1, true};
  TWindowTimer Timer{10, false};
  const std::vector<std::string>& Arguments() const { return FArguments; }
  // The program's exit code: 0, or 1 after a failed start-up.
  int ExitCode() const { return FExitCode; }

private:
  void TryClose();

  std::vector<std::string> FArguments;
  bool FClosed = false;
  bool FCloseWhenIdle = false;
  bool FRunning = false;
  int FExitCode = 0;
};

extern TFormMain* FormMain;
