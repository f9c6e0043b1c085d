/*
 * Collects a match's commands in memory while it is played and stores them in the replay folder
 * when it ends. The start of a match decides whether to record and fills the header, each step
 * appends its two commands, and the end adds names and scores before saving. FRecording carries
 * that decision, so the later calls do nothing once it is false.
 */
#include "app_game_recorder.h"

#include "app_game_links.h"
#include "app_game_main.h"
#include "app_game_player.h"
#include "app_game_replayfolder.h"
#include "app_ini.h"
#include "file_file.h"
#include "zok_console.h"
#include "zok_main.h"

#include <ctime>

namespace {

// The local time now as "YYYY-MM-DD HH:MM:SS".
std::string LocalTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  return text;
}

}  // namespace

ZAGRecorder::ZAGRecorder(ZAGame* game) : FGame(game) {}

void ZAGRecorder::MatchBegan(uint32_t seed) {
  const ZAIni* ini = ZAGLinks::Ini();
  // Settled once per match: setting Enabled midway records nothing until the next match begins.
  FRecording = Enabled && ini != nullptr && ini->KeepReplays > 0;
  if (!FRecording) return;
  FReplay = ZAGReplay();
  FReplay.Header.Seed = seed;
  FReplay.Header.Began = LocalTimeText();
  FReplay.Header.Settings = ini->RuleSettings();
  // A recording keeps texts of a bounded length; a longer name is cut there.
  for (auto& setting : FReplay.Header.Settings) {
    if (setting.second.size() > ZAGReplay::MaxTextBytes) setting.second.resize(ZAGReplay::MaxTextBytes);
  }
}

void ZAGRecorder::StepPlayed(const TAGCommand& one, const TAGCommand& two) {
  // A step that Append refuses ends the recording, and MatchEnded then stores nothing, not even
  // the steps before it.
  if (FRecording && !FReplay.Append(one, two)) FRecording = false;
}

void ZAGRecorder::MatchEnded() {
  if (!FRecording) return;
  // Cleared before saving, so a repeated call cannot store the same match twice.
  FRecording = false;
  if (FReplay.StepCount() == 0) return;
  for (int32_t side = 1; side <= 2; ++side) {
    // Names and scores are read only now, because Join and TimeOut can change both during the
    // match.
    const ZAGPlayer* player = FGame->GetPlayer(side);
    std::string& name = FReplay.Header.Names[static_cast<size_t>(side - 1)];
    name = player != nullptr ? player->Name : "";
    if (name.size() > ZAGReplay::MaxTextBytes) name.resize(ZAGReplay::MaxTextBytes);
    FReplay.Header.Score[static_cast<size_t>(side - 1)] = player != nullptr ? player->Score : 0;
  }
  try {
    const ZAGReplayFolder folder(ZAGReplayFolder::DefaultFolder());
    const std::string path = folder.Store(FReplay, ZAGLinks::Ini()->KeepReplays);
    if (!path.empty()) {
      Engine->Console->Log("Replay: saved \"" + path + "\" (" + std::to_string(FReplay.Header.Score[0]) + ":" +
                           std::to_string(FReplay.Header.Score[1]) + " after " +
                           std::to_string(FReplay.StepCount()) + " steps)");
    }
  } catch (const EZKFileError& error) {
    Engine->Error("ZK_FILE", std::string("The match could not be recorded (") + error.what() + ")");
  }
}
