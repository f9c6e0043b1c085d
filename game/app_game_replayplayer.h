#pragma once
// Plays a recorded match again: the rules run with the settings and the seed
// it was played with and take both sides' commands from the recording, and
// the match is drawn and heard as it was. The watcher pauses it (P or a pad's
// Start), moves
// back and forward 5 seconds (Left, Right), to its start and end (Home, End),
// plays it slower and faster (Down, Up: 1/4 to 4 times) and leaves (Escape).
//
// A copy of the rules' state every 5 seconds of the match, made by playing the
// recording through once when it starts, lets a move land anywhere by
// playing at most 5 seconds of steps unseen and unheard.
//
// A watched match never ends by a key of the recording: the recording stops
// at its last step. Where the recording opened the help or hint page, the
// match goes on as it did when the page was closed again.

#include "app_game_command.h"
#include "app_game_replay.h"
#include "app_game_rulesstate.h"
#include "app_ini.h"

#include <cstdint>
#include <string>
#include <vector>

class ZAGame;

class ZAGReplayPlayer : public ZAGCommandSource {
public:
  static constexpr uint32_t CheckpointSteps = uint32_t{ZAGStepClock::StepsPerSecond} * 5;
  static constexpr uint32_t MoveSteps = uint32_t{ZAGStepClock::StepsPerSecond} * 5;

  explicit ZAGReplayPlayer(ZAGame* game);

  // Starts a recording at its first step; false with the reason, and nothing
  // changed, when its settings are none this game can play with.
  bool Start(ZAGReplay replay, std::string& error);
  // Back to this machine's settings and players.
  void Stop();
  bool Active() const { return FActive; }
  // The recording has played to its last step.
  bool Finished() const { return FActive && FCursor.AtEnd(); }

  // One frame of watching: the watcher's keys, then the steps the frame's
  // time holds at the current speed (none while paused).
  void Frame();
  // Moves the match to a step of the recording.
  void Seek(uint32_t step);
  uint32_t Step() const { return FCursor.Step(); }
  uint32_t StepCount() const { return FReplay.StepCount(); }
  const ZAGReplay& Replay() const { return FReplay; }
  // The lines the scene shows with the match: where the recording stands and
  // at what speed, and the watcher's keys.
  // Made anew only when the second, the speed or the pause changes, so that
  // watching allocates nothing frame by frame.
  const std::string& StatusLine();
  static const char* KeysLine();
  // Whether the score the recording plays to is the one it was saved with.
  bool PlaysToItsScore() const { return FPlaysToItsScore; }
  // The watcher left with Escape.
  bool Left() const { return FLeft; }

  float Speed = 1.0f;
  bool Paused = false;

  void Fill(int32_t side, TAGCommand& command) override;
  bool HasStep() const override { return !FCursor.AtEnd(); }

private:
  // Plays steps unseen and unheard up to the step, keeping copies of the
  // state at every checkpoint it passes.
  void PlayThrough(uint32_t step);
  void KeepCheckpoint();
  void ReadKeys();

  ZAGame* FGame = nullptr;
  ZAGReplay FReplay;
  ZAGReplayCursor FCursor{FReplay};
  // The rules' state at the start of every CheckpointSteps-th step, and
  // whether that step follows a help or hint page.
  std::vector<TAGRulesState> FCheckpoints;
  std::vector<bool> FCheckpointHelp;
  ZAIni::TTextPairs FOwnSettings;
  bool FActive = false;
  bool FLeft = false;
  bool FPlaysToItsScore = true;
  // The step before opened the help or hint page.
  bool FAfterHelp = false;
  // A pad's Start button was down in the frame before.
  bool FStartWasDown = false;
  std::string FStatusLine;
  // What the status line shows: the second, the speed, paused.
  uint64_t FStatusShown = UINT64_MAX;
};
