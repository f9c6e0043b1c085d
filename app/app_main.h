#pragma once
// The application object: owns the game's subsystems, starts them in order,
// runs the main loop frame after frame and shuts everything down again.

#include "zok_object.h"

#include <cstdint>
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

  // "-host [port]": host a network game; "-join address[:port]": join one.
  bool HostRequested = false;
  int32_t HostPort = 0;
  std::string JoinAddress;
  int32_t JoinPort = 0;

  // "-frames" N: quit after N frames (automated runs and benchmarks); 0 runs on.
  int64_t FrameLimit = 0;
  int64_t FramesRun = 0;

private:
  // One frame of the main loop inside its protected block.
  void Frame();
  // Counts a frame, finished or failed, against the frame limit.
  void CountFrame();

  TFormMain* FForm = nullptr;
};

extern ZOKApp* App;
