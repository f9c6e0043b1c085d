#pragma once
// One side of a match: its name on the score line, its score and who plays
// it, a human at the keys and joystick or the computer.

#include "zok_object.h"

#include <cstdint>
#include <string>

class ZAGame;

class ZAGPlayer : public ZOKObject {
public:
  static constexpr int32_t ModeHuman = 0;
  static constexpr int32_t ModeComputer = 2;

  ZAGPlayer(ZAGame* game, int32_t side, int32_t mode);
  const char* ClassName() const override { return "ZAGPlayer"; }

  // Takes the side's name for the mode and starts the score again.
  void SetMode(int32_t mode);
  bool IsHuman() const { return Mode == ModeHuman; }
  bool IsComputer() const { return Mode == ModeComputer; }
  int32_t GetMode() const { return Mode; }
  void AddPoint() { ++Score; }
  // A human takes the side, or the computer takes it back; either change
  // restarts the score count of both sides.
  void Join();
  void TimeOut();

  std::string Name;
  int32_t Score = 0;
  int32_t Mode = ModeComputer;
  int32_t Side = 0;

private:
  void ResetBothScores();

  ZAGame* FGame = nullptr;
};
