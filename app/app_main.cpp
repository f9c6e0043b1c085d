#include "app_main.h"

#include "app_game_goalreplay.h"
#include "app_game_links.h"
#include "app_game_main.h"
#include "app_game_player.h"
#include "app_game_recorder.h"
#include "app_game_replayplayer.h"
#include "app_glscene_flash.h"
#include "app_glscene_main.h"
#include "app_ini.h"
#include "file_file.h"
#include "gl_main.h"
#include "input_main.h"
#include "main.h"
#include "net_game.h"
#include "net_session.h"
#include "platform_dialog.h"
#include "sound_main.h"
#include "zok_console.h"
#include "zok_convert.h"
#include "zok_main.h"
#include "zok_timer.h"

#include <algorithm>
#include <chrono>
#include <exception>

ZOKApp* App = nullptr;

ZOKApp::ZOKApp(TFormMain* form) : ZOKObject(nullptr, "ZOK App Main"), FForm(form) {
  QuitRequested = false;
  Input = new ZOKInput(this);
  Sound = new ZOKSound(this);
  GL = new ZOKGL(this);
  Ini = new ZAIni(this);
  Game = new ZAGame(this);
  ZAGLinks::LendParts(Ini, Game, &QuitRequested);
  Net = new ZANGame(this, Game);
  Recorder = std::make_unique<ZAGRecorder>(Game);
  GoalReplay = std::make_unique<ZAGGoalReplay>(Game);
  GoalReplay->Next = Recorder.get();
  Game->SetMatchListener(GoalReplay.get());
  ReplayPlayer = std::make_unique<ZAGReplayPlayer>(Game);
}

ZOKApp::~ZOKApp() {
  // Nothing may leave a destructor: a failure here only loses shutdown lines.
  try {
    Shutdown();
  } catch (const std::exception& e) {
    PlatformDialog::ReportFatal(std::string("Shut down incomplete: ") + e.what(), false);
  }
}

void ZOKApp::Startup() {
  // The main-loop timer stays off for the whole start-up, so no timer event
  // can re-enter while message boxes of reported errors are open.
  if (FForm != nullptr) {
    FForm->Timer.Enabled = false;
  }
  ZOKConsole* console = Engine->Console;
  console->Separator();
  console->Log("Application Layer: Initializing...");
  console->Blank();
  console->Log("Application: Tolvo");
  console->Log("Version:     1.0.0.0");
  console->Separator();
  console->Blank();

  Ini->LoadDefault();
  const bool action = ParseCommandLine(FForm != nullptr ? FForm->Arguments() : std::vector<std::string>{});

  // Window geometry from the settings (the command line may have changed them).
  if (FForm != nullptr) {
    SdlWindow& window = FForm->Window;
    int desktopWidth = 0;
    int desktopHeight = 0;
    if (!Ini->Fullscreen && window.DesktopSize(desktopWidth, desktopHeight)) {
      Ini->FitWindowToDesktop(desktopWidth, desktopHeight);
    }
    // A window opens at the size the player left it at; full screen starts
    // from the frame's size.
    if (Ini->Fullscreen) {
      window.SetClientSize(Ini->Width, Ini->Height);
    } else {
      window.SetClientSize(Ini->WindowWidth, Ini->WindowHeight);
    }
    if (Ini->Fullscreen) {
      window.SetBorder(false);
      window.SetPosition(0, 0);
    } else {
      window.SetBorder(true);
      window.CenterOnScreen();
    }
    window.Show();
  }

  SDL_Window* window = FForm != nullptr ? FForm->Window.Native() : nullptr;

  // Input devices.
  Input->Initialize(window, true, true, true);

  // Sound system.
  Sound->Initialize(window, false, false, true, 44100, Ini->Volume, Ini->MaxPlaybacks);

  // GL device. An application without a window (tests, tools) has no
  // device to start.
  if (FForm != nullptr) {
    GL->Initialize(FForm->Window.Native(), "View", 0, 0, Ini->Width, Ini->Height, 32, Ini->Hz, Ini->Fullscreen);
  }

  // Key bindings. The order fixes the action indices 0 … 12.
  Input->BindKey("Quit", "Menu", Ini->Cancel);
  Input->BindKey("Backspace", "Menu", 14);
  Input->BindKey("Help", "Menu", 59);
  Input->BindKey("Hint", "Menu", 63);
  Input->BindKey("Immediate Quit", "Menu", 68);
  Input->BindKey("Up", "Menu", 200);
  Input->BindKey("Down", "Menu", 208);
  Input->BindKey("Accept", "Menu", Ini->Accept);
  Input->BindKey("Pause", "Menu", 25);
  Input->BindKey("Up", "Player1", Ini->Player1.KeyUp);
  Input->BindKey("Down", "Player1", Ini->Player1.KeyDown);
  Input->BindKey("Up", "Player2", Ini->Player2.KeyUp);
  Input->BindKey("Down", "Player2", Ini->Player2.KeyDown);
  // The keys of a recording watched, besides the menu's.
  Input->BindKey("Left", "Replay", 203);
  Input->BindKey("Right", "Replay", 205);
  Input->BindKey("Home", "Replay", 199);
  Input->BindKey("End", "Replay", 207);

  // Sound list.
  Sound->LoadList("sounds\\sounds");

  // Game scene. It draws through the GL device, so only a windowed
  // application has one. The menu shows as soon as what it draws is loaded;
  // the rest follows right after the first frame (see Frame), or now when
  // the game starts with a match or a network game.
  if (FForm != nullptr) {
    Scene = new ZAGLScene(this, "Scene");
    Scene->InitFirstScreen();
    if (action || !Ini->CanDisplayMenu || HostRequested || !JoinAddress.empty()) Scene->InitRest();
  }

  // Game start (menu, or a match at once with "-action").
  Game->Start(action || !Ini->CanDisplayMenu);
  if (HostRequested) {
    StartHosting(HostPort);
  } else if (!JoinAddress.empty()) {
    StartJoining(JoinAddress);
  } else if (!ReplayPath.empty()) {
    StartReplay(ReplayPath);
  }

  if (FForm != nullptr) {
    FForm->Timer.Enabled = true;
  }
}

bool ZOKApp::ParseCommandLine(const std::vector<std::string>& arguments) {
  bool action = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    Engine->Console->Log("Command line argument: " + argument);
    const bool hasNext = i + 1 < arguments.size();
    if (argument == "-action") {
      action = true;
    }
    if (argument == "rx" && hasNext) {
      Ini->Width = ZAIni::FitSize("Width", ZOKConvert::StrToInt(arguments[i + 1]), 640, "command line rx");
      Ini->Fullscreen = true;
    }
    if (argument == "ry" && hasNext) {
      Ini->Height = ZAIni::FitSize("Height", ZOKConvert::StrToInt(arguments[i + 1]), 480, "command line ry");
      Ini->Fullscreen = true;
    }
    if (argument == "-host") {
      HostRequested = true;
      // The port is optional: only a number that follows is taken for it.
      int64_t port = 0;
      if (hasNext && ZOKConvert::TryStrToInt(arguments[i + 1], port) && port >= 1 && port <= 65535) {
        HostPort = static_cast<int32_t>(port);
      }
    }
    if (argument == "-join" && hasNext) {
      JoinAddress = arguments[i + 1];
    }
    if (argument == "-replay" && hasNext) {
      ReplayPath = arguments[i + 1];
    }
    if (argument == "-seek" && hasNext) {
      double seconds = 0;
      if (ZOKConvert::TryStrToDouble(arguments[i + 1], seconds) && seconds > 0 && seconds < 86400) {
        ReplaySeek = static_cast<float>(seconds);
      }
    }
    if (argument == "-frames" && hasNext) {
      const int64_t frames = ZOKConvert::StrToInt(arguments[i + 1]);
      FrameLimit = frames > 0 ? frames : 0;
    }
  }
  return action;
}

void ZOKApp::SplitAddress(const std::string& text, std::string& host, int32_t& port) {
  const size_t colon = text.rfind(':');
  int64_t number = 0;
  if (colon != std::string::npos && ZOKConvert::TryStrToInt(text.substr(colon + 1), number) && number >= 1 &&
      number <= 65535) {
    host = text.substr(0, colon);
    port = static_cast<int32_t>(number);
  } else {
    host = text;
    port = 0;
  }
}

bool ZOKApp::StartHosting(int32_t port) {
  return Net->Host(static_cast<uint16_t>(port > 0 ? port : Ini->NetworkPort));
}

bool ZOKApp::StartJoining(const std::string& address) {
  std::string host;
  int32_t port = 0;
  SplitAddress(address, host, port);
  FJoiningAddress.clear();
  if (!Net->Join(host, static_cast<uint16_t>(port > 0 ? port : Ini->NetworkPort))) {
    Game->SetState(ZAGame::StateMenu);
    return false;
  }
  // Only an address as the join page could type it goes into the settings
  // file: a command-line argument may hold anything.
  const bool typable = address.size() <= static_cast<size_t>(ZAGame::MaxAddressLength) &&
                       std::all_of(address.begin(), address.end(), ZAGame::IsAddressCharacter);
  if (typable) FJoiningAddress = address;
  return true;
}

void ZOKApp::ServeNetworkRequest() {
  const ZAGame::TNetworkRequest request = Game->NetworkRequest;
  Game->NetworkRequest = ZAGame::TNetworkRequest::None;
  if (request == ZAGame::TNetworkRequest::Host) {
    StartHosting(0);
  } else if (request == ZAGame::TNetworkRequest::Join) {
    StartJoining(Game->EntryAddress);
  }
  if (!Game->ReplayRequest.empty()) {
    const std::string path = Game->ReplayRequest;
    Game->ReplayRequest.clear();
    StartReplay(path);
  }
}

bool ZOKApp::StartReplay(const std::string& hostPath) {
  std::string error;
  try {
    ZAGReplay replay = ZAGReplay::Load(hostPath);
    if (Scene != nullptr) Scene->InitRest();
    Recorder->Enabled = false;
    if (ReplayPlayer->Start(std::move(replay), error)) {
      if (!ReplayPlayer->PlaysToItsScore()) {
        Engine->Console->Log("Replay: \"" + hostPath + "\" does not play to the score it was saved with");
      }
      ReplayPlayer->Seek(static_cast<uint32_t>(ReplaySeek * static_cast<float>(ZAGStepClock::StepsPerSecond)));
      if (Scene != nullptr) Scene->ReplayKeys = ZAGReplayPlayer::KeysLine();
      Engine->Console->Log("Replay: playing \"" + hostPath + "\"");
      return true;
    }
    Recorder->Enabled = true;
    error = "Replay \"" + hostPath + "\" cannot be played: " + error;
  } catch (const EZKFileError& e) {
    error = e.what();
  }
  Engine->Error("ZK_FILE", error);
  Game->SetState(ZAGame::StateMenu);
  return false;
}

void ZOKApp::WatchFrame() {
  ReplayPlayer->Frame();
  if (Scene != nullptr) Scene->ReplayLine = ReplayPlayer->StatusLine();
  if (ReplayPlayer->Finished() || ReplayPlayer->Left()) EndReplay();
}

void ZOKApp::ShowGoalReplay() {
  if (Scene == nullptr) return;
  const bool shown = GoalReplay->Active();
  Scene->ReplayLine = shown ? "Replay" : "";
  Scene->ReplayKeys = shown ? "any key goes on" : "";
}

void ZOKApp::EndReplay() {
  if (ReplayPlayer->Finished()) {
    const ZAGPlayer* one = Game->GetPlayer(1);
    const ZAGPlayer* two = Game->GetPlayer(2);
    Engine->Console->Log("Replay: finished (" + std::to_string(one != nullptr ? one->Score : 0) + ":" +
                         std::to_string(two != nullptr ? two->Score : 0) + " after " +
                         std::to_string(ReplayPlayer->Step()) + " steps)");
  }
  ReplayPlayer->Stop();
  Recorder->Enabled = true;
  if (Scene != nullptr) {
    Scene->ReplayLine.clear();
    Scene->ReplayKeys.clear();
  }
  Game->SetState(ZAGame::StateMenu);
  Game->MenuSelection = ZAGame::MenuReplays;
  if (FrameLimit > 0) QuitRequested = true;
}

void ZOKApp::WatchNetworkGame() {
  if (!FJoiningAddress.empty()) {
    if (Net->IsJoiner() && Net->Session->IsConnected()) {
      Ini->LastAddress = FJoiningAddress;
      Ini->SaveLastAddress();
      FJoiningAddress.clear();
    } else if (!Net->IsJoiner()) {
      FJoiningAddress.clear();
    }
  }
  if (Net->IsHost() && Net->Session->Status() == ZANSession::TStatus::Waiting && Game->State == ZAGame::StateMenu) {
    Engine->Console->Log("Network: back in the menu; no longer waiting for a player");
    Net->Leave();
  }
}

void ZOKApp::Frame() {
  Engine->Update();
  Input->Update();
  // The network sits around the rules' update: what arrived is read before
  // it, what changed goes out after it, before the frame is drawn.
  const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  Net->BeforeRules(now);
  // A goal shown again only in a game on this machine, not in a watched one.
  GoalReplay->Enabled = Ini->GoalReplay && !ReplayPlayer->Active() && !Net->IsHost() && !Net->IsJoiner();
  if (ReplayPlayer->Active()) {
    WatchFrame();
  } else if (GoalReplay->Active()) {
    GoalReplay->Frame();
    if (!GoalReplay->Active()) ShowGoalReplay();
  } else if (Net->RulesRun()) {
    Game->Update();
    ServeNetworkRequest();
    if (GoalReplay->Waiting()) {
      GoalReplay->Begin();
      if (Scene != nullptr && GoalReplay->Active()) Scene->Flash->StopScoreAndNewBall();
      ShowGoalReplay();
    }
  }
  Net->AfterRules(now);
  WatchNetworkGame();
  SoundMain->Update();
  if (FForm != nullptr) {
    GL->Render();
    Scene->InitRest();
  }
  if (Ini->CanQuit && Input->IsDown("Immediate Quit")) {
    QuitRequested = true;
  }
}

void ZOKApp::CountFrame() {
  ++FramesRun;
  if (FrameLimit > 0 && FramesRun >= FrameLimit) {
    QuitRequested = true;
  }
}

void ZOKApp::Run() {
  Engine->Timer->Reset();
  do {
    try {
      Frame();
    } catch (...) {
      Engine->Console->Log("ERROR: Unhandled exception occurred in Tolvo main loop");
    }
    // A failed frame counts too, so that "-frames" N always ends.
    CountFrame();
  } while (!QuitRequested);
  if (FForm != nullptr) {
    FForm->Close();
  }
}

void ZOKApp::KeyPress(char key) {
  // A joining machine shows the host's game: typed characters are not its own pages'.
  if (Net != nullptr && Net->IsJoiner()) {
    return;
  }
  if (Game != nullptr) {
    Game->KeyPress(key);
  }
}

void ZOKApp::ToggleFullScreen() {
  // Only a running game has a device to switch.
  if (FForm == nullptr || Scene == nullptr) return;
  if (GL->FullScreen) {
    GL->LeaveFullScreen(Ini->WindowWidth, Ini->WindowHeight);
  } else {
    int width = 0;
    int height = 0;
    FForm->Window.ClientSize(width, height);
    Ini->WindowWidth = width;
    Ini->WindowHeight = height;
    GL->SetDisplayMode(GL->FrameWidth, GL->FrameHeight, GL->ColorBits, Ini->Hz, true);
  }
  Ini->Fullscreen = GL->FullScreen;
  Ini->SaveDisplayState();
}

void ZOKApp::WindowResized() {
  if (FForm != nullptr && Scene != nullptr) GL->FitViewport();
}

void ZOKApp::Shutdown() {
  ZOKConsole* console = Engine != nullptr ? Engine->Console : nullptr;
  if (console != nullptr) {
    console->Blank();
    console->Separator();
    console->Log("Application Layer: Shut down...");
  }
  // A match still running when the program ends is recorded as it stands
  // (where it stood after the goal, when one was being shown again).
  if (GoalReplay != nullptr) GoalReplay->End();
  if (Game != nullptr && Recorder != nullptr && Game->InMatch()) Recorder->MatchEnded();
  if (ReplayPlayer != nullptr) ReplayPlayer->Stop();
  // The network game goes first: leaving hands player 2 back to the rules.
  delete Net;
  Net = nullptr;
  delete Scene;
  Scene = nullptr;
  delete Ini;
  Ini = nullptr;
  ZAGLinks::LendParts(nullptr, Game, &QuitRequested);
  if (Game != nullptr) Game->SetMatchListener(nullptr);
  GoalReplay.reset();
  ReplayPlayer.reset();
  Recorder.reset();
  delete Game;
  Game = nullptr;
  ZAGLinks::LendParts(nullptr, nullptr, nullptr);
  if (console != nullptr) {
    console->Separator();
    console->Blank();
  }
  // The devices go last.
  delete Input;
  Input = nullptr;
  delete Sound;
  Sound = nullptr;
  delete GL;
  GL = nullptr;
}
