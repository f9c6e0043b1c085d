/*
 * Switches a side between human and computer play: a change of player first zeroes both sides'
 * scores through the game, then takes the new mode and its name from the settings.
 */
#include "app_game_player.h"

#include "app_game_links.h"
#include "app_game_main.h"
#include "app_ini.h"

ZAGPlayer::ZAGPlayer(ZAGame* game, int32_t side, int32_t mode) : ZOKObject(game, "Game Player"), FGame(game) {
  Side = side;
  SetMode(mode);
}

void ZAGPlayer::SetMode(int32_t mode) {
  // Sides 1 and 2 read settings entries 0 and 1; any other side keeps its name.
  if (Side == 1 || Side == 2) {
    const ZAIni::TPlayerKeys& keys = ZAGLinks::Ini()->Player(Side - 1);
    Name = Cut(mode == ModeHuman ? keys.PlayerName : keys.CPUName);
  }
  Score = 0;
  Mode = mode;
}

void ZAGPlayer::ResetBothScores() {
  for (int32_t side = 1; side <= 2; ++side) {
    if (ZAGPlayer* player = FGame->GetPlayer(side)) {
      player->Score = 0;
    }
  }
}

void ZAGPlayer::Join() {
  ResetBothScores();
  SetMode(ModeHuman);
}

void ZAGPlayer::TimeOut() {
  ResetBothScores();
  SetMode(ModeComputer);
}
