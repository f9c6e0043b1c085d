/*
 * Turns network input into a step's command: Take overwrites the held directions but latches Pause
 * on its rising edge until Fill copies it out, so a later input before the step cannot erase it.
 */
#include "net_remotecommands.h"

#include "net_message.h"

void ZANRemoteCommands::Take(const TNetInput& input) {
  FCommand.Up = (input.Buttons & TNetInput::ButtonUp) != 0;
  FCommand.Down = (input.Buttons & TNetInput::ButtonDown) != 0;
  FCommand.AxisY = input.Axis;
  if ((input.Buttons & TNetInput::ButtonPause) != 0 && (FLastButtons & TNetInput::ButtonPause) == 0) {
    FCommand.Pause = true;
  }
  FLastButtons = input.Buttons;
}

void ZANRemoteCommands::Clear() {
  FCommand = TAGCommand{};
  FLastButtons = 0;
}

void ZANRemoteCommands::Fill(int32_t, TAGCommand& command) {
  command = FCommand;
  FCommand.Pause = false;
}
