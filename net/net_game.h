#pragma once
// A network match beside the rules. On the host the rules run exactly as on
// one machine: the joiner's input stands in for player 2's keys and joystick,
// and after each update the board goes out as a snapshot (at most 60 a
// second) with the sounds and flashes the rules started. On the joining
// machine the rules rest: the board is drawn from the host's snapshots,
// interpolated between the two newest, while the joiner's own paddle follows
// its keys on the same frame and is corrected by what the host answers.

#include "app_game_links.h"
#include "net_message.h"
#include "net_remotecommands.h"
#include "zok_object.h"

#include <cstdint>
#include <string>

class ZAETrail;
class ZAGame;
class ZANSession;
class ZRTexture;

class ZANGame : public ZOKObject, public TALinkListener {
public:
  ZANGame(ZOKObject* owner, ZAGame* game);
  ~ZANGame() override;
  const char* ClassName() const override { return "ZANGame"; }

  // Opens a match at once and waits for a player on the port of bindAddress
  // ("": every address of the machine).
  bool Host(uint16_t port, const std::string& bindAddress = "");
  bool Join(const std::string& address, uint16_t port);
  // Ends the network game on this side; the rules go on alone.
  void Leave();

  // Before the rules' update: services the network; the host takes the
  // joiner's input, the joiner sends its own.
  void BeforeRules(double now);
  // After the rules' update, before drawing: the host sends what changed,
  // the joiner puts the host's board on its screen.
  void AfterRules(double now);
  // False while this machine shows the host's game instead of running its own.
  bool RulesRun() const;
  bool IsHost() const;
  bool IsJoiner() const;

  // The score line's network text ("Waiting for a player at 10.0.0.5:41790",
  // "Round trip 12 ms") and the last notice for the screen.
  std::string StatusLine;
  std::string Notice;
  float NoticeTime = 0.0f;  // seconds the notice still shows

  ZANSession* Session = nullptr;
  ZAGame* Game = nullptr;

  // Frames the joiner's own paddle answered its keys on; for the benchmark.
  int64_t PredictedFrames = 0;

  // TALinkListener: what the host's rules start goes to the joiner as events.
  void SoundStarted(std::string_view name) override;
  void ScoreFlashStarted(uint32_t kind) override;
  void NewBallFlashStarted() override;
  void FadeStarted() override;

  static constexpr double SnapshotInterval = 1.0 / 60.0;
  static constexpr int32_t TextureCount = 16;

private:
  void HostBefore();
  void HostAfter(double now);
  void JoinerBefore(double now);
  void JoinerAfter(double now);
  void RemoteJoined();
  void RemoteLeft();
  void BuildSnapshot();
  // Sends the scores that changed since the host last told them.
  void TellScores();
  void ApplySnapshot(double now);
  void ApplyEvent(const TNetEvent& event);
  void EnsurePlayers();
  void MirrorEntity(int32_t index, const TNetEntity& last, const TNetEntity* previous, float blend);
  // Keeps the first `count` entities of the board; 0 takes the trail too.
  void TrimMirror(int32_t count);
  // The ball's trail, drawn from where the ball is shown frame by frame.
  void FollowBall();
  // Predicts the own paddle one frame on from this frame's keys.
  void PredictPaddle(uint8_t buttons, float axis);
  // Logs, once a key press, how many frames the own paddle took to answer
  // it ("Network: own paddle answered a key after 0 frames": the same frame).
  void TimeAnswer(uint8_t buttons, float before);
  // The joiner leaves the host's game: to its own name entry or the menu.
  void JoinerEnds(const std::string& notice);
  void SetNotice(const std::string& text);
  void ShowOnScene();
  void LogScore();
  void UpdateStatusLine();
  int32_t TextureIndex(const ZRTexture* texture) const;
  ZRTexture* TextureAt(int32_t index) const;
  int32_t SoundIndex(std::string_view name) const;
  void RefreshLimits();

  bool FWasConnected = false;
  bool FRemoteActive = false;
  // Player 2's commands while the joining player plays it.
  ZANRemoteCommands FRemoteCommands;
  int32_t FLastState = -1;
  double FLastSnapshotTime = -1.0;
  uint32_t FSnapshotSequence = 0;
  uint32_t FInputSequence = 0;
  uint32_t FAppliedInput = 0;
  int32_t FLoggedScores[2] = {-1, -1};
  // The scores as the host last told them: they travel as reliable events,
  // in order with the match's end, so both sides end on the same score.
  int32_t FToldScores[2] = {-1, -1};
  uint32_t FShownRoundTrip = UINT32_MAX;
  std::string FHostAddress;
  std::string FSeenMessage;
  uint16_t FPort = 0;

  TNetSnapshot FSnapshot{};   // host: the one being built
  TNetSnapshot FPrevious{};   // joiner: the two newest, for interpolation
  TNetSnapshot FLatest{};
  double FPreviousTime = 0.0;
  double FLatestTime = 0.0;
  bool FHasSnapshot = false;
  // The joiner's own paddle: where its keys put it, and where it stood after
  // each of the last inputs, to correct it by the host's answer.
  static constexpr int32_t HistorySize = 128;
  float FPredictedY = 0.0f;
  float FHistory[HistorySize]{};
  bool FPredicting = false;
  int64_t FFrame = 0;
  int64_t FPressFrame = 0;
  uint8_t FSteering = 0;
  bool FAwaitingAnswer = false;
  // The joiner's board: the trail first, then one picture per host entity.
  ZAETrail* FTrail = nullptr;
  int32_t FTrailBall = -1;  // id of the ball the trail follows
};
