#include "app_game_replayplayer.h"

#include "app_game_links.h"
#include "app_game_main.h"
#include "app_game_player.h"
#include "app_game_stepclock.h"
#include "zok_main.h"
#include "zok_timer.h"

#include <algorithm>
#include <cstdio>

namespace {

// The Start button of a game controller, in the device layer's button order.
constexpr int32_t PadStartButton = 6;

}  // namespace

ZAGReplayPlayer::ZAGReplayPlayer(ZAGame* game) : FGame(game) {}

bool ZAGReplayPlayer::Start(ZAGReplay replay, std::string& error) {
  ZAIni* ini = ZAGLinks::Ini();
  const ZAIni::TTextPairs own = ini->RuleSettings();
  if (!ini->ApplyRuleSettings(replay.Header.Settings, error)) return false;
  if (!FActive) FOwnSettings = own;
  FReplay = std::move(replay);
  FCursor = ZAGReplayCursor(FReplay);
  FActive = true;
  FLeft = false;
  Paused = false;
  Speed = 1.0f;
  FAfterHelp = false;
  FCheckpoints.clear();
  FCheckpointHelp.clear();
  FGame->SetCommandSource(1, this);
  FGame->SetCommandSource(2, this);
  // Played through once, unseen: every checkpoint is there before the first
  // move, and the score it plays to is known.
  ZAGLinks::HoldEffects(true);
  FGame->NewMatch(FReplay.Header.Seed);
  PlayThrough(FReplay.StepCount());
  const ZAGPlayer* one = FGame->GetPlayer(1);
  const ZAGPlayer* two = FGame->GetPlayer(2);
  FPlaysToItsScore = one != nullptr && two != nullptr && one->Score == FReplay.Header.Score[0] &&
                     two->Score == FReplay.Header.Score[1];
  ZAGLinks::HoldEffects(false);
  Seek(0);
  return true;
}

void ZAGReplayPlayer::Stop() {
  if (!FActive) return;
  FActive = false;
  FGame->SetCommandSource(1, nullptr);
  FGame->SetCommandSource(2, nullptr);
  std::string ignored;
  ZAGLinks::Ini()->ApplyRuleSettings(FOwnSettings, ignored);
  FGame->Paused = false;
}

void ZAGReplayPlayer::KeepCheckpoint() {
  const uint32_t step = FCursor.Step();
  if (step % CheckpointSteps != 0 || step / CheckpointSteps != FCheckpoints.size()) return;
  FCheckpoints.emplace_back();
  FGame->SaveState(FCheckpoints.back());
  FCheckpointHelp.push_back(FAfterHelp);
}

void ZAGReplayPlayer::PlayThrough(uint32_t step) {
  ZOKTimer* timer = Engine->Timer;
  const float delta = timer->Delta;
  timer->Delta = ZAGStepClock::StepSeconds;
  while (FCursor.Step() < step && !FCursor.AtEnd()) {
    KeepCheckpoint();
    FGame->Step();
  }
  KeepCheckpoint();
  timer->Delta = delta;
  timer->SetSpeed(1.0f);
}

void ZAGReplayPlayer::Seek(uint32_t step) {
  step = std::min(step, FReplay.StepCount());
  if (FCheckpoints.empty()) return;
  const size_t checkpoint = std::min<size_t>(step / CheckpointSteps, FCheckpoints.size() - 1);
  FGame->LoadState(FCheckpoints[checkpoint]);
  FCursor.Seek(static_cast<uint32_t>(checkpoint) * CheckpointSteps);
  FAfterHelp = FCheckpointHelp[checkpoint];
  ZAGLinks::HoldEffects(true);
  PlayThrough(step);
  ZAGLinks::HoldEffects(false);
  // The picture starts again at the new moment: no sparks from before it.
  FGame->ClearParticles();
  FGame->StepClock.Reset();
}

void ZAGReplayPlayer::Fill(int32_t side, TAGCommand& command) {
  if (FCursor.AtEnd()) {
    command = TAGCommand{};
    return;
  }
  if (side == 1 && FAfterHelp) {
    // The page was open and closed again: the match's state began anew, as
    // a return from the page begins it.
    FAfterHelp = false;
    FGame->ReturnState = FGame->State;
    FGame->StateTime = 0.0f;
  }
  command = FCursor.Command(side);
  if (command.Help || command.Hint) FAfterHelp = true;
  // The watcher's keys leave and pause the watching; the recording's own
  // quit, help and hint keys do not reach the match.
  command.Quit = command.Help = command.Hint = false;
  if (side == 2) FCursor.Next();
}

void ZAGReplayPlayer::ReadKeys() {
  const uint32_t step = FCursor.Step();
  if (ZAGLinks::IsPressed("Quit", "Menu")) FLeft = true;
  // A pad's Start button pauses too: the first frame it is down.
  bool startDown = false;
  for (int32_t player = 0; player < 2; ++player) {
    startDown = startDown || ZAGLinks::JoystickButtonDown(ZAGLinks::Ini()->Player(player).Joypad, PadStartButton);
  }
  const bool startPressed = startDown && !FStartWasDown;
  FStartWasDown = startDown;
  if (ZAGLinks::IsPressed("Pause", "Menu") || startPressed) Paused = !Paused;
  if (ZAGLinks::IsRepeated("Up", "Menu")) Speed = std::min(Speed * 2.0f, 4.0f);
  if (ZAGLinks::IsRepeated("Down", "Menu")) Speed = std::max(Speed / 2.0f, 0.25f);
  if (ZAGLinks::IsRepeated("Left", "Replay")) Seek(step > MoveSteps ? step - MoveSteps : 0);
  if (ZAGLinks::IsRepeated("Right", "Replay")) Seek(step + MoveSteps);
  if (ZAGLinks::IsPressed("Home", "Replay")) Seek(0);
  if (ZAGLinks::IsPressed("End", "Replay")) Seek(FReplay.StepCount());
}

void ZAGReplayPlayer::Frame() {
  ReadKeys();
  if (Paused || FLeft || Finished()) return;
  ZOKTimer* timer = Engine->Timer;
  const float delta = timer->Delta;
  timer->Delta = delta * Speed;
  FGame->Update();
  timer->Delta = delta;
}

const std::string& ZAGReplayPlayer::StatusLine() {
  const uint64_t shown = (uint64_t{FCursor.Step() / ZAGStepClock::StepsPerSecond} << 16) |
                         (static_cast<uint64_t>(Speed * 4.0f) << 1) | (Paused ? 1u : 0u);
  if (shown != FStatusShown) {
    FStatusShown = shown;
    // Written into the line's own room, which it keeps.
    const uint32_t now = FCursor.Step() / ZAGStepClock::StepsPerSecond;
    const uint32_t all = FReplay.StepCount() / ZAGStepClock::StepsPerSecond;
    char speed[16];
    if (Speed >= 1.0f) {
      std::snprintf(speed, sizeof speed, "%dx", static_cast<int>(Speed));
    } else {
      std::snprintf(speed, sizeof speed, "1/%dx", static_cast<int>(1.0f / Speed + 0.5f));
    }
    char line[96];
    std::snprintf(line, sizeof line, "Replay %u:%02u / %u:%02u  %s%s", now / 60, now % 60, all / 60, all % 60, speed,
                  Paused ? "  paused" : "");
    FStatusLine.reserve(sizeof line);
    FStatusLine.assign(line);
  }
  return FStatusLine;
}

const char* ZAGReplayPlayer::KeysLine() {
  return "P pause   Left/Right 5 s   Home/End   Up/Down speed   Esc leave";
}
