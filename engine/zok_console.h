#pragma once
// The engine's log: every start-up, shutdown and error line goes to log.txt in
// the program folder, on disk at once, and to every registered listener.
// Logging never throws: a file that cannot be written is turned off.

#include "zok_object.h"

#include <functional>
#include <string>
#include <vector>

// A bound method taking one line: the object it belongs to and the method.
// An entry without a method is a hole and is skipped.
struct TCallProcAddLine {
  const void* Object = nullptr;
  const void* MethodKey = nullptr;  // identifies the method, whatever object it is bound to
  std::function<void(const std::string&)> Method;
};

struct TCallProcs {
  std::vector<TCallProcAddLine> Items;
  int32_t Last = -1;
};

class ZOKConsole : public ZOKObject {
public:
  explicit ZOKConsole(ZOKObject* owner);
  ~ZOKConsole() override;
  const char* ClassName() const override { return "ZOKConsole"; }

  struct TSettings {
    std::string FileName = "log";
    TCallProcs Callbacks;
  };

  void Open(bool enabled);
  void Log(const std::string& text);
  void Blank();
  void Separator();

  void AddLineCallback(const TCallProcAddLine& callback);
  void RemoveLineCallback(const void* methodKey);
  void ClearLineCallbacks();

  std::string LogPath() const;

  TSettings Settings;
  bool Enabled = true;
  // True once the file failed; lines then reach the listeners only.
  bool FileOff() const { return FFileOff; }

private:
  void WriteLine(const std::string& text);
  void TurnFileOff(const std::string& cause);

  bool FFileOff = false;
};

// Builds a listener entry from an object and one of its member functions, e.g.
// MakeLineCallback<&GLConsole::AddLine>(this). Entries made from the same
// method share a key, so RemoveLineCallback(LineCallbackKey<&GLConsole::AddLine>())
// drops them all.
template <auto Method>
const void* LineCallbackKey() {
  static const char key = 0;
  return &key;
}

template <auto Method, class T>
TCallProcAddLine MakeLineCallback(T* object) {
  TCallProcAddLine entry;
  entry.Object = object;
  entry.MethodKey = LineCallbackKey<Method>();
  entry.Method = [object](const std::string& line) { (object->*Method)(line); };
  return entry;
}
