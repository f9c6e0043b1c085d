#pragma once
// Hears a match from its first step to its end with the commands of every
// step: what a recording of the match keeps.

#include "app_game_command.h"

#include <cstdint>

class ZAGMatchListener {
public:
  virtual ~ZAGMatchListener() = default;
  // A match began; its rules draw from a sequence of this seed.
  virtual void MatchBegan(uint32_t seed) = 0;
  // A step of the match is played with these commands of side 1 and side 2.
  virtual void StepPlayed(const TAGCommand& one, const TAGCommand& two) = 0;
  // The match is over (quit, or another one begins); its players and
  // scores are still there.
  virtual void MatchEnded() = 0;
  // A goal was scored in the step being played.
  virtual void GoalScored() {}
};
