/*
 * Starts SDL's game controller subsystem just long enough to list the pads, then shuts it down
 * again. Extra mappings are loaded before the listing, because they decide which devices count as
 * game controllers. A failed start gives an empty list, not an error.
 */
#include "config_pads.h"

#include "file_limits.h"
#include "regular_file.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

namespace ConfigPads {

std::vector<std::string> ConnectedPads(const std::string& programFolder) {
  std::vector<std::string> names;
  // Config's own window keeps Ctrl+C and the close request; SDL only lists.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    return names;
  }
  if (!programFolder.empty()) {
    // Read as the game reads it: only a regular file within the bound.
    const std::string path = programFolder + "gamecontrollerdb.txt";
    std::string text;
    std::string error;
    const RegularFile::TReadResult read = RegularFile::ReadAll(path, FileLimits::PadDatabase, text, error);
    if (read == RegularFile::TReadResult::TooLarge) {
      std::fprintf(stderr, "Tolvo Config: %s\n", RegularFile::TooLarge(path, FileLimits::PadDatabase).c_str());
    }
    if (!text.empty()) {
      // SDL reads straight from text's memory, so text must live through this call; the 1 has SDL
      // free the stream object.
      SDL_GameControllerAddMappingsFromRW(SDL_RWFromConstMem(text.data(), static_cast<int>(text.size())), 1);
    }
  }
  const int count = std::min(SDL_NumJoysticks(), 4);
  for (int i = 0; i < count; ++i) {
    const char* name = SDL_IsGameController(i) == SDL_TRUE ? SDL_GameControllerNameForIndex(i)
                                                           : SDL_JoystickNameForIndex(i);
    // A pad without a name still takes its place, so index i stays joypad i + 1.
    names.emplace_back(name != nullptr ? name : "");
  }
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  return names;
}

}  // namespace ConfigPads
