#pragma once
// The engine root: owns the core services and is the one place where errors
// are reported, as a message box, a log line and, when fatal, a process exit.

#include "window_timer.h"
#include "zok_object.h"

#include <cstdint>
#include <functional>
#include <string>

class ZOKFileSystem;
class ZOKConsole;
class ZOKMath;
class ZOKConvert;
class ZOKTimer;
class ZOKScript;
class ZOKParser;

class ZOKEngine : public ZOKObject {
public:
  ZOKEngine();
  ~ZOKEngine() override;
  const char* ClassName() const override { return "ZOKEngine"; }

  void Initialize(TWindowTimer* startUpTimer, TWindowTimer* mainTimer);
  void Update();
  void Shutdown();

  void Error(const std::string& kind, const std::string& message);
  [[noreturn]] void FatalError(int32_t code, const std::string& message);

  int64_t InstanceCount() const { return ZOKObject::InstanceCount(); }
  void CheckInstanceCount();

  void SetShowErrorMessages(bool on) { ShowErrorMessages = on; }
  void SetLogObjects(bool on) { LogObjects = on; }
  void SetCheckInstances(bool on) { CheckInstances = on; }
  void SetProcessMessages(bool on) { ProcessMessages = on; }

  // The window layer hands in its event pump; Update runs it once per frame.
  void SetMessagePump(std::function<void()> pump) { FMessagePump = std::move(pump); }

  bool ShowErrorMessages = true;
  bool LogObjects = false;
  bool CheckInstances = true;
  bool ProcessMessages = true;
  TWindowTimer* MainTimer = nullptr;

  ZOKFileSystem* FileSystem = nullptr;
  ZOKConsole* Console = nullptr;
  ZOKMath* Math = nullptr;
  ZOKConvert* Convert = nullptr;
  ZOKTimer* Timer = nullptr;
  ZOKScript* Script = nullptr;
  ZOKParser* Parser = nullptr;

protected:
  virtual void OnInitialize() {}

private:
  void ForgetService(const ZOKObject* child);
  std::function<void()> FMessagePump;
  // Text of the latest report, named again when a fatal stop follows it.
  std::string FLastError;
};

// The single engine root; none before it is constructed and after it is destroyed.
extern ZOKEngine* Engine;
