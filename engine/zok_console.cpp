#include "zok_console.h"

#include "zok_file.h"
#include "zok_main.h"

ZOKConsole::ZOKConsole(ZOKObject* owner) : ZOKObject(owner, "ZOK Engine Console") { Enabled = true; }

ZOKConsole::~ZOKConsole() { ClearLineCallbacks(); }

std::string ZOKConsole::LogPath() const {
  return Engine->FileSystem->Path.Log + Settings.FileName + ".txt";
}

void ZOKConsole::Open(bool enabled) {
  Enabled = enabled;
  if (!Enabled) {
    return;
  }
  ZOKFile* file = Engine->FileSystem->OpenWrite(LogPath(), ZOKFile::ModeText);
  delete file;
  Log("Console created!");
  Blank();
}

void ZOKConsole::Log(const std::string& text) {
  if (!Enabled) {
    return;
  }
  // Writing a line creates and destroys a file object; it must not log its
  // own creation through this very operation.
  const bool logObjects = Engine->LogObjects;
  Engine->LogObjects = false;
  try {
    WriteLine(text);
  } catch (...) {
    Engine->LogObjects = logObjects;
    throw;
  }
  for (const TCallProcAddLine& entry : Settings.Callbacks.Items) {
    if (entry.Method) {
      entry.Method(text);
    }
  }
  Engine->LogObjects = logObjects;
}

void ZOKConsole::WriteLine(const std::string& text) {
  // A missing log file is checked without a report: the report's own log line
  // would meet the same missing file.
  const std::string path = LogPath();
  if (!Engine->FileSystem->Exists(path, false)) {
    return;
  }
  ZOKFile* file = Engine->FileSystem->Open(path, ZOKFile::ModeText, true, ZOKFile::AccessWrite);
  try {
    file->WriteLine(text);
  } catch (...) {
    delete file;
    throw;
  }
  delete file;
}

void ZOKConsole::Blank() { Log(" "); }

void ZOKConsole::Separator() { Log(std::string(42, '-')); }

void ZOKConsole::AddLineCallback(const TCallProcAddLine& callback) {
  ++Settings.Callbacks.Last;
  Settings.Callbacks.Items.push_back(callback);
}

void ZOKConsole::RemoveLineCallback(const void* methodKey) {
  for (TCallProcAddLine& entry : Settings.Callbacks.Items) {
    if (entry.MethodKey == methodKey) {
      entry = TCallProcAddLine{};
    }
  }
}

void ZOKConsole::ClearLineCallbacks() {
  Settings.Callbacks.Items.clear();
  Settings.Callbacks.Last = -1;
}
