#include "zok_console.h"

#include "zok_file.h"
#include "zok_main.h"

#include <cstdio>
#include <exception>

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
  FFileOff = false;
  try {
    delete Engine->FileSystem->OpenWrite(LogPath(), ZOKFile::ModeText);
  } catch (const std::exception& e) {
    TurnFileOff(e.what());
  }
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
  if (!FFileOff) {
    try {
      WriteLine(text);
    } catch (const std::exception& e) {
      TurnFileOff(e.what());
    }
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

void ZOKConsole::TurnFileOff(const std::string& cause) {
  // A log that cannot be written (read-only folder, full disk, a folder in its
  // place) must never end the game: it is given up with one message.
  FFileOff = true;
  std::fprintf(stderr, "Tolvo: the log file cannot be written, logging to it is off (%s)\n", cause.c_str());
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
