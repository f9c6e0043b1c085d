#pragma once
// The game without a window, as the benchmarks that play it headless start
// it: no sound device, no message boxes, the data of the build's program
// folder, and players that never time out.

#include "app_ini.h"
#include "app_main.h"
#include "zok_file.h"
#include "zok_main.h"

#include <cstdlib>

inline void StartHeadlessGame() {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  setenv("TOLVO_ERROR_BOXES", "0", 0);
  Engine = new ZOKEngine();
  Engine->ShowErrorMessages = false;
  Engine->FileSystem->SetProgramFolder(TOLVO_PROGRAM_DIR "/");
  App = new ZOKApp(nullptr);
  App->Startup();
  App->Ini->PlayerTimeOutDuration = 1.0e6f;
}
