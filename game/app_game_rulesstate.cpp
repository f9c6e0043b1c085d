/*
 * Folds the state's bytes, in order, into one number.
 */
#include "app_game_rulesstate.h"

uint64_t TAGRulesState::Hash() const {
  // An empty state returns this value unchanged.
  uint64_t hash = 14695981039346656037ull;
  for (const uint8_t byte : Bytes) {
    hash = (hash ^ byte) * 1099511628211ull;
  }
  return hash;
}
