#pragma once
// The application object: owns the game's subsystems, starts them in order,
// runs the main loop frame after frame and shuts everything down again.

#include "zok_object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TFormMain;
class ZAIni;
class ZOKInput;
class ZOKSound;
class ZOKGL;
class ZAGame;
class ZAGLScene;
class ZANGame;
class ZAGGoalReplay;
class ZAGRecorder;
class ZAGReplayPlayer;

class ZOKApp : public ZOKObject {
public:
  explicit ZOKApp(TFormMain* form);
  ~ZOKApp() override;
  const char* ClassName() const override { return "ZOKApp"; }

  void Startup();
  void Run();
  void KeyPress(char key);
  void Shutdown();
  // Alt+Enter or F11: window to full screen and back; the new state and the
  // window's size are kept in the settings file.
  void ToggleFullScreen();
  // The window changed size: the picture is fitted to it again.
  void WindowResized();

  // Reads the command line: logs every argument and applies "-action",
  // "rx"/"ry" and our "-frames" N. Returns the action flag.
  bool ParseCommandLine(const std::vector<std::string>& arguments);

  bool QuitRequested = false;
  ZOKInput* Input = nullptr;
  ZOKSound* Sound = nullptr;
  ZOKGL* GL = nullptr;
  ZAIni* Ini = nullptr;
  ZAGLScene* Scene = nullptr;
  ZAGame* Game = nullptr;
  // Network play beside the rules; idle in a game on one machine.
  ZANGame* Net = nullptr;

  // "-host [port]": host a network game; "-join address[:port]": join one
  // (the address as given, port included).
  bool HostRequested = false;
  int32_t HostPort = 0;
  std::string JoinAddress;

  // Splits "host" or "host:port" (port 1 to 65535); port is 0 when the text
  // names none. Text whose part after the last ":" is no port is all host.
  static void SplitAddress(const std::string& text, std::string& host, int32_t& port);
  // Network play started from the command line or the menu. Hosting opens a
  // match that waits for a player; a join that fails at once returns to the
  // menu, where the reason shows. The settings' port serves where none is given.
  bool StartHosting(int32_t port);
  bool StartJoining(const std::string& address);

  // "-replay" FILE: watch a recording at once; "-seek" SECONDS: from that moment.
  std::string ReplayPath;
  float ReplaySeek = 0.0f;
  // Watches a recording (a host path); false, reported, when it cannot be played.
  bool StartReplay(const std::string& hostPath);
  // Records every match played here; plays recordings.
  std::unique_ptr<ZAGRecorder> Recorder;
  std::unique_ptr<ZAGReplayPlayer> ReplayPlayer;
  // Shows a goal's last seconds again (GoalReplay); hears the matches before the recorder.
  std::unique_ptr<ZAGGoalReplay> GoalReplay;

  // "-frames" N: quit after N frames (automated runs and benchmarks); 0 runs on.
  int64_t FrameLimit = 0;
  int64_t FramesRun = 0;

private:
  // One frame of the main loop inside its protected block.
  void Frame();
  // Counts a frame, finished or failed, against the frame limit.
  void CountFrame();
  // Starts what the menu asked of network play.
  void ServeNetworkRequest();
  // One frame of a recording watched; its end (or Escape) goes back to the
  // menu, or ends the program when it runs for a number of frames.
  void WatchFrame();
  void EndReplay();
  // The scene's mark while a goal is shown again.
  void ShowGoalReplay();
  // A join that got through keeps its address in the settings file; a host
  // whose player went back to the menu before anyone joined stops waiting.
  void WatchNetworkGame();

  TFormMain* FForm = nullptr;
  // The address of a join under way, kept in the settings once it got through.
  std::string FJoiningAddress;
};

extern ZOKApp* App;
