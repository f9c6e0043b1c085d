/*
 * Starts SDL's game controller subsystem just long enough to copy up to four device names, then
 * shuts it down; a failed start gives an empty list.
 */
#include "config_pads.h"

#include <SDL.h>

#include <algorithm>

namespace ConfigPads {

std::vector<std::string> ConnectedPads(const std::string& programFolder) {
  std::vector<std::string> names;
  // Config's own window keeps Ctrl+C and the close request; SDL only lists.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    return names;
  }
  if (!programFolder.empty()) {
    // Must run before the loop, which asks SDL whether each device has a mapping.
    SDL_GameControllerAddMappingsFromFile((programFolder + "gamecontrollerdb.txt").c_str());
  }
  // A negative count, SDL's error result, skips the loop.
  const int count = std::min(SDL_NumJoysticks(), 4);
  for (int i = 0; i < count; ++i) {
    const char* name = SDL_IsGameController(i) == SDL_TRUE ? SDL_GameControllerNameForIndex(i)
                                                           : SDL_JoystickNameForIndex(i);
    // A nameless device keeps its place as an empty string, so later pads keep their numbers.
    names.emplace_back(name != nullptr ? name : "");
  }
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  return names;
}

}  // namespace ConfigPads
