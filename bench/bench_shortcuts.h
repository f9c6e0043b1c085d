#pragma once
// The drawing shortcuts by name, for the benchmarks: the environment variable
// TOLVO_BENCH_LONG_WAY names the ones to turn off (comma-separated, or "all"),
// so that one build measures the game with and without them.

#include "gl_drawshortcuts.h"

#include <cstdio>
#include <string>

// Turns off the shortcuts the list names; prints which are off.
inline void TurnOffShortcuts(const char* list, TDrawShortcuts& shortcuts) {
  if (list == nullptr || *list == 0) return;
  const std::string names = std::string(",") + list + ",";
  if (names == ",all,") shortcuts.SetAll(false);
  std::printf("shortcuts off:");
  for (const TDrawShortcutName& s : DrawShortcutNames) {
    if (names.find(std::string(",") + s.Name + ",") != std::string::npos) shortcuts.*s.Flag = false;
    if (!(shortcuts.*s.Flag)) std::printf(" %s", s.Name);
  }
  std::printf("\n");
}
