#pragma once
// Records every match played on this machine: the rule settings, the seed
// and the commands of every step, kept in the replay folder when the match
// is over (or the program ends during it), the newest KeepReplays of them.

#include "app_game_matchlistener.h"
#include "app_game_replay.h"

class ZAGame;

class ZAGRecorder : public ZAGMatchListener {
public:
  // Hears the game's matches from now on; the game outlives the recorder's use.
  explicit ZAGRecorder(ZAGame* game);

  void MatchBegan(uint32_t seed) override;
  void StepPlayed(const TAGCommand& one, const TAGCommand& two) override;
  void MatchEnded() override;

  // Off while a recording is watched: a match played from a recording is not
  // recorded again.
  bool Enabled = true;

private:
  ZAGame* FGame = nullptr;
  ZAGReplay FReplay;
  bool FRecording = false;
};
