#include "main.h"

#include "app_main.h"
#include "platform_dialog.h"
#include "zok_console.h"
#include "zok_main.h"

#include <SDL.h>

#include <exception>
#include <filesystem>

TFormMain* FormMain = nullptr;

TFormMain::TFormMain(std::vector<std::string> arguments) : FArguments(std::move(arguments)) {
  Window.Create("Tolvo", 244, 115);
  Window.SetHandlers({[this] { FormCloseQuery(); }, [this](char key) { FormKeyPress(key); },
                      [this] { FormToggleFullScreen(); }, [this] { FormResize(); }});
  FormCreate();
}

TFormMain::~TFormMain() {
  if (!FClosed) {
    FormClose();
  }
}

void TFormMain::FormCreate() {
  Engine = new ZOKEngine();
  Engine->SetMessagePump([this] { Window.PumpEvents(); });
  App = new ZOKApp(this);
}

void TFormMain::StartUpTimerTimer() {
  Engine->Initialize(&StartUpTimer, &Timer);
  try {
    App->Startup();
  } catch (const std::exception& e) {
    // The game cannot run without a finished start-up: the user is told on
    // stderr (and in a box where allowed), the log gets the cause, and the
    // window closes so that the program ends with a failure code.
    Timer.Enabled = false;
    const std::string text = std::string("Start-up failed: ") + e.what();
    if (Engine != nullptr && Engine->Console != nullptr) {
      Engine->Console->Log("  ERROR: " + text);
    }
    PlatformDialog::ReportFatal(text);
    FExitCode = 1;
    if (App != nullptr) {
      App->QuitRequested = true;
    }
    Close();
  }
}

void TFormMain::TimerTimer() {
  Timer.Enabled = false;
  if (App != nullptr) {
    FRunning = true;
    App->Run();
    FRunning = false;
  }
}

bool TFormMain::FormCloseQuery() {
  // While the main loop runs, a close only asks it to finish its frame; the
  // loop then closes the window itself, so nothing is destroyed under it.
  if (FRunning) {
    if (App != nullptr) {
      App->QuitRequested = true;
    }
    return false;
  }
  if (App == nullptr || App->QuitRequested) {
    FCloseWhenIdle = true;
    return true;
  }
  App->QuitRequested = true;
  return false;
}

void TFormMain::Close() { FCloseWhenIdle = true; }

void TFormMain::FormClose() {
  delete App;
  App = nullptr;
  delete Engine;
  Engine = nullptr;
  Window.Destroy();
  FClosed = true;
}

void TFormMain::FormKeyPress(char key) {
  if (App != nullptr) {
    App->KeyPress(key);
  }
}

void TFormMain::FormToggleFullScreen() {
  if (App != nullptr) App->ToggleFullScreen();
}

void TFormMain::FormResize() {
  if (App != nullptr) App->WindowResized();
}

void TFormMain::TryClose() {
  FCloseWhenIdle = false;
  if (App == nullptr || App->QuitRequested) {
    FormClose();
  }
}

void TFormMain::RunMessageLoop() {
  uint32_t lastStartUp = SDL_GetTicks();
  uint32_t lastTimer = SDL_GetTicks();
  while (!FClosed) {
    Window.WaitEvents(1);
    if (FCloseWhenIdle) {
      TryClose();
      continue;
    }
    const uint32_t now = SDL_GetTicks();
    if (StartUpTimer.Enabled && now - lastStartUp >= StartUpTimer.Interval) {
      lastStartUp = now;
      StartUpTimerTimer();
    }
    if (!StartUpTimer.Enabled) {
      lastStartUp = now;
    }
    if (Timer.Enabled && now - lastTimer >= Timer.Interval) {
      lastTimer = now;
      TimerTimer();
    }
    if (!Timer.Enabled) {
      lastTimer = now;
    }
  }
}

