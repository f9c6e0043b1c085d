#include "zok_main.h"

#include "exit_restore.h"
#include "platform_dialog.h"
#include "script_parser.h"
#include "zok_console.h"
#include "zok_convert.h"
#include "zok_file.h"
#include "zok_math.h"
#include "zok_script.h"
#include "zok_timer.h"

#include <cstdio>
#include <unistd.h>

ZOKEngine* Engine = nullptr;

ZOKEngine::ZOKEngine() : ZOKObject(nullptr, "ZOK Engine Main") {
  Engine = this;
  ShowErrorMessages = true;
  LogObjects = false;
  CheckInstances = true;
  ProcessMessages = true;
  // The file system exists before the console, the console before everything that logs.
  FileSystem = new ZOKFileSystem(this);
  Console = new ZOKConsole(this);
  Math = new ZOKMath(this);
  Convert = new ZOKConvert(this);
  Timer = new ZOKTimer(this);
  Script = new ZOKScript(this);
  Parser = new ZOKParser(this);
  MainTimer = nullptr;
}

ZOKEngine::~ZOKEngine() {
  // Nothing may leave a destructor: a failure here only loses shutdown lines.
  try {
    Shutdown();
  } catch (const std::exception& e) {
    PlatformDialog::ReportFatal(std::string("Shut down incomplete: ") + e.what(), false);
  }
  // Services go in reverse order of creation; each reference is cleared before
  // its object dies, so later destructions see no console and log nothing.
  while (!Children().empty()) {
    ZOKObject* child = Children().back();
    ForgetService(child);
    delete child;
  }
  CheckInstanceCount();
  Engine = nullptr;
}

void ZOKEngine::ForgetService(const ZOKObject* child) {
  if (child == Parser) Parser = nullptr;
  if (child == Script) Script = nullptr;
  if (child == Timer) Timer = nullptr;
  if (child == Convert) Convert = nullptr;
  if (child == Math) Math = nullptr;
  if (child == Console) Console = nullptr;
  if (child == FileSystem) FileSystem = nullptr;
}

void ZOKEngine::Initialize(TWindowTimer* startUpTimer, TWindowTimer* mainTimer) {
  if (startUpTimer != nullptr) {
    startUpTimer->Enabled = false;
  }
  FileSystem->PrepareUserFolders();
  Console->Open(true);
  Console->Separator();
  Console->Log("ZOK Main: Initializing...");
  Console->Blank();
  Console->Log("Engine:      ZOK Engine");
  Console->Log("Version:     0.0.1.0");
  Console->Blank();
  FileSystem->Initialize();
  Math->Initialize();
  Convert->Initialize();
  Timer->Initialize();
  Script->Initialize();
  Parser->Initialize();
  OnInitialize();
  Console->Separator();
  Console->Blank();
  MainTimer = mainTimer;
  if (MainTimer != nullptr) {
    MainTimer->Enabled = true;
  }
}

void ZOKEngine::Update() {
  Timer->Update();
  if (ProcessMessages && FMessagePump) {
    FMessagePump();
  }
}

void ZOKEngine::Shutdown() {
  if (Console == nullptr) {
    return;
  }
  Console->Separator();
  Console->Log("ZOK Main: Shut down...");
  if (MainTimer != nullptr) {
    MainTimer->Enabled = false;
  }
  Console->Separator();
  Console->Blank();
}

void ZOKEngine::Error(const std::string& kind, const std::string& message) {
  const std::string text = Cut(kind) + ": " + message;
  FLastError = text;
  if (ShowErrorMessages) {
    PlatformDialog::ShowError("Error", text);
  }
  if (Console != nullptr) {
    Console->Log("  ERROR: " + text);
  }
}

void ZOKEngine::FatalError(int32_t code, const std::string& message) {
  if (MainTimer != nullptr) {
    MainTimer->Enabled = false;
  }
  // The desktop gets its display mode and gamma back first, so that the
  // report is not hidden behind a full-screen window.
  ExitRestore::RunAll();
  const std::string text = "Error Code: " + std::to_string(code) + "\r\rERROR: " + message;
  // stderr names the report that led here too, as the log does.
  PlatformDialog::ReportFatal("ZK_ERRORSHUTDOWN: Error Code: " + std::to_string(code) + ": " + message +
                                  (FLastError.empty() ? "" : " (after " + FLastError + ")"),
                              false);
  Error("ZK_ERRORSHUTDOWN", text);
  // Ends at once: no object is destroyed and no shutdown line is written. A
  // fatal stop is a failure whatever code it carries, so it never exits 0.
  _exit(code > 0 ? code : 1);
}

void ZOKEngine::CheckInstanceCount() {
  if (CheckInstances && InstanceCount() > 1) {
    const std::string text = "There are still " + std::to_string(InstanceCount() - 1) + " instances of ZOK Objects left!";
    PlatformDialog::ShowError("Error", text);
    // The log is closed by now: stderr is where a run without boxes sees it.
    std::fprintf(stderr, "Tolvo: %s\n", text.c_str());
  }
}
