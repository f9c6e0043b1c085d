/*
 * Builds a side's command from this machine's held keys, pad and match keys, starting from an
 * empty command at each step.
 */
#include "app_game_localcommands.h"

#include "app_game_links.h"
#include "app_ini.h"

void ZAGLocalCommands::Fill(int32_t side, TAGCommand& command) {
  const char* group = side == 1 ? "Player1" : "Player2";
  command = TAGCommand{};
  command.Up = ZAGLinks::IsDown("Up", group);
  command.Down = ZAGLinks::IsDown("Down", group);
  ZAIni* ini = ZAGLinks::Ini();
  // Sides count from 1 and the settings' players from 0; without settings, 0 means no pad.
  const int32_t joypad = ini != nullptr ? ini->Player(side - 1).Joypad : 0;
  if (ZAGLinks::HasJoystick(joypad)) command.AxisY = ZAGLinks::JoystickAxisY(joypad);
  if (side == KeysSide) {
    command.Pause = ZAGLinks::IsPressed("Pause", "Menu");
    command.Quit = ZAGLinks::IsPressed("Quit", "Menu");
    command.Help = ZAGLinks::IsPressed("Help", "Menu");
    command.Hint = ZAGLinks::IsPressed("Hint", "Menu");
  }
}
