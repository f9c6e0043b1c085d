/*
 * Lets two machines play one match: the host runs the rules and sends snapshots and events, while
 * the joiner sends its input and shows a mirror of the host's board. BeforeRules services the
 * session and takes in what arrived, AfterRules sends or shows the outcome, so the two belong on
 * either side of the rules in each frame. Snapshots carry the board and may be blended or skipped;
 * events carry what must not be missed, such as scores, sounds and the end of the match. The
 * joiner moves its own paddle at once and corrects it when a snapshot says which input the host
 * had applied.
 */
#include "net_game.h"

#include "app_entity_crystal.h"
#include "app_entity_effects.h"
#include "app_entity_main.h"
#include "app_game_highscore.h"
#include "app_game_links.h"
#include "app_game_main.h"
#include "app_game_player.h"
#include "app_glscene_blur.h"
#include "app_glscene_flash.h"
#include "app_glscene_main.h"
#include "app_ini.h"
#include "net_picture.h"
#include "net_session.h"
#include "resource_list.h"
#include "resource_sound.h"
#include "sound_main.h"
#include "zok_console.h"
#include "zok_main.h"
#include "zok_timer.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// SetNotice loads this time and BeforeRules counts it down.
constexpr float NoticeSeconds = 5.0f;

// Lines are dropped when there is no engine or console, so this may be called during start and
// shutdown.
void Log(const std::string& line) {
  if (Engine != nullptr && Engine->Console != nullptr) Engine->Console->Log(line);
}

// The machine's first address other than loopback, for the joining player to type.
std::string LocalAddress() {
  // The loopback address is the answer when the list cannot be read or holds no other IPv4
  // address.
  std::string found = "127.0.0.1";
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return found;
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    // An interface may come without an address, and the cast below holds for IPv4 entries only.
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
    // In host byte order the first octet is the top byte, and the whole 127 block is loopback.
    if (ntohl(address->sin_addr.s_addr) >> 24 == 127) continue;
    char text[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) != nullptr) {
      found = text;
      break;
    }
  }
  freeifaddrs(list);
  return found;
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Turns the shorter way round.
float LerpAngle(float a, float b, float t) {
  // From 350 to 10 the remainder is -340, which becomes 20, so halfway gives 360 and not 180. fmod
  // keeps the difference within one turn, so a single correction is enough. The result may lie
  // outside 0 … 360.
  float difference = std::fmod(b - a, 360.0f);
  if (difference > 180.0f) difference -= 360.0f;
  if (difference < -180.0f) difference += 360.0f;
  return a + difference * t;
}

// Entities are matched by id because their places in the list shift between snapshots. The result
// is nullptr for one that was not there yet, and otherwise points into the given snapshot.
const TNetEntity* FindEntity(const TNetSnapshot& snapshot, uint16_t id) {
  for (int32_t i = 0; i < snapshot.EntityCount; ++i) {
    if (snapshot.Entities[i].Id == id) return &snapshot.Entities[i];
  }
  return nullptr;
}

// The joiner's paddle: the right one, while a human plays side 2.
const TNetEntity* OwnPaddle(const TNetSnapshot& snapshot) {
  if (snapshot.Players[1].Mode != ZAGPlayer::ModeHuman) return nullptr;
  for (int32_t i = 0; i < snapshot.EntityCount; ++i) {
    const TNetEntity& entity = snapshot.Entities[i];
    if (entity.Kind == ZAEntity::KindPaddle && entity.X > 0.0f) return &entity;
  }
  return nullptr;
}

}  // namespace

ZANGame::ZANGame(ZOKObject* owner, ZAGame* game) : ZOKObject(owner, "Network Game"), Game(game) {
  Session = new ZANSession(this);
}

// Leave comes first: it takes the listener and the command source back, both of which point into
// this object. Game must therefore still exist here.
ZANGame::~ZANGame() {
  Leave();
  delete Session;
  Session = nullptr;
}

bool ZANGame::IsHost() const { return Session->Role() == ZANSession::TRole::Host; }
bool ZANGame::IsJoiner() const { return Session->Role() == ZANSession::TRole::Joiner; }
// True for the host and also without any network game; only the joiner's rules rest.
bool ZANGame::RulesRun() const { return !IsJoiner(); }

bool ZANGame::Host(uint16_t port, const std::string& bindAddress) {
  Leave();
  if (!Session->Host(port, bindAddress)) {
    SetNotice(Session->Message());
    return false;
  }
  // Read back from the session, so that the status line names the port it reports.
  FPort = Session->Port();
  FHostAddress = LocalAddress();
  // From here on sounds and flashes started by the game reach this object and are passed on to the
  // joiner.
  ZAGLinks::SetListener(this);
  if (!ZAGame::IsMatchState(Game->State)) Game->NewMatch();
  Log("Network: " + Session->Message() + " at " + FHostAddress + ":" + std::to_string(FPort));
  UpdateStatusLine();
  return true;
}

bool ZANGame::Join(const std::string& address, uint16_t port) {
  Leave();
  if (!Session->Join(address, port)) {
    SetNotice(Session->Message());
    return false;
  }
  FHasSnapshot = false;
  FPredicting = false;
  FInputSequence = 0;
  // No score equals -1, so LogScore writes the first result even at 0:0.
  FLoggedScores[0] = FLoggedScores[1] = -1;
  // The joiner displays these numbers, so they start at 0. The host starts them at -1 instead,
  // which makes TellScores send both sides at once.
  FToldScores[0] = FToldScores[1] = 0;
  // The board now shows the host's game: this machine's own match ends.
  TrimMirror(0);
  while (Game->ParticleCount() > 0) Game->RemoveParticle(Game->Particle(Game->ParticleCount() - 1));
  StatusLine = Session->Message();
  return true;
}

// Ends either role and may be called when no session is open; Host and Join rely on that to start
// afresh. The notice is left alone, so that a message about the end can still be read.
void ZANGame::Leave() {
  if (FRemoteActive) RemoteLeft();
  ZAGLinks::SetListener(nullptr);
  Session->Close();
  StatusLine.clear();
  // Differs from 0, the mark for the waiting line, and from an ordinary round trip, so
  // UpdateStatusLine builds its text anew.
  FShownRoundTrip = UINT32_MAX;
  FWasConnected = false;
}

void ZANGame::SetNotice(const std::string& text) {
  Notice = text;
  NoticeTime = NoticeSeconds;
}

void ZANGame::RefreshLimits() {
  Session->Limits.TextureCount = TextureCount;
  // LastSound is an index, hence one more for the count.
  Session->Limits.SoundCount = SoundMain != nullptr ? SoundMain->LastSound + 1 : 0;
}

void ZANGame::BeforeRules(double now) {
  // Counted before the role is checked, so that a notice also runs out after the network game has
  // ended.
  if (NoticeTime > 0.0f) NoticeTime -= Engine->Timer->Delta;
  if (Session->Role() == ZANSession::TRole::None) return;
  // The limits are set before Service, so that the session handles arriving messages with the
  // present table sizes.
  RefreshLimits();
  Session->Service(now);
  if (IsHost()) {
    HostBefore();
  } else {
    JoinerBefore(now);
  }
}

void ZANGame::AfterRules(double now) {
  if (IsHost()) {
    HostAfter(now);
  } else if (IsJoiner()) {
    JoinerAfter(now);
  }
  // Runs without a session too; otherwise the last notice and status line would stay on the scene.
  ShowOnScene();
}

void ZANGame::ShowOnScene() {
  ZAGLScene* scene = ZAGLinks::Scene();
  if (scene == nullptr) return;
  // Copied only when changed: the texts are not rebuilt every frame.
  if (scene->NetworkLine != StatusLine) scene->NetworkLine = StatusLine;
  const bool shown = NoticeTime > 0.0f;
  if (shown && scene->NetworkNotice != Notice) scene->NetworkNotice = Notice;
  if (!shown && !scene->NetworkNotice.empty()) scene->NetworkNotice.clear();
}

// ---- host ----

void ZANGame::HostBefore() {
  // The loss is handled before the join: when one player replaces another within a frame,
  // FRemoteActive is already cleared and RemoteJoined sets everything up again.
  if (Session->TakeLost() && FRemoteActive) RemoteLeft();
  if (Session->IsConnected() && !FRemoteActive) RemoteJoined();
  // Joins, refusals and departures show as notices.
  if (Session->Message() != FSeenMessage) {
    FSeenMessage = Session->Message();
    if (FSeenMessage != "Waiting for a player") SetNotice(FSeenMessage);
  }
  TNetInput input;
  if (FRemoteActive && Session->TakeInput(input)) {
    FRemoteCommands.Take(input);
    // Goes back to the joiner in the snapshots and tells it which of its predictions to compare.
    FAppliedInput = input.Sequence;
  }
}

void ZANGame::RemoteJoined() {
  FRemoteActive = true;
  // Player 2 is played from the joining machine while it is there.
  FRemoteCommands.Clear();
  Game->SetCommandSource(2, &FRemoteCommands);
  // Zero means no input applied yet. The joiner numbers its inputs from 1 and makes no correction
  // for 0.
  FAppliedInput = 0;
  // Stands for no state told yet, so that HostAfter sends the present one in its next run.
  FLastState = -100;
  FLoggedScores[0] = FLoggedScores[1] = -1;
  FToldScores[0] = FToldScores[1] = -1;
  // A negative time makes HostAfter send a snapshot without waiting for the interval.
  FLastSnapshotTime = -1.0;
  if (!ZAGame::IsMatchState(Game->State)) Game->NewMatch();
}

void ZANGame::RemoteLeft() {
  FRemoteActive = false;
  FRemoteCommands.Clear();
  Game->SetCommandSource(2, nullptr);
  // The side goes back to the computer and the match goes on with the score
  // as it stands: unlike an idle player's time-out, nobody's points are lost.
  ZAGPlayer* two = Game->PlayerTwo;
  if (two != nullptr && two->IsHuman()) {
    // Put back after SetMode, whatever the change of mode does to the score.
    const int32_t score = two->Score;
    two->SetMode(ZAGPlayer::ModeComputer);
    two->Score = score;
  }
}

// Sends only the sides whose score differs from the one told last; a missing player counts as 0.
// The joiner shows these told scores and not the ones in the snapshots.
void ZANGame::TellScores() {
  for (int32_t side = 1; side <= 2; ++side) {
    const ZAGPlayer* player = Game->GetPlayer(side);
    const int32_t score = player != nullptr ? player->Score : 0;
    if (score == FToldScores[side - 1]) continue;
    FToldScores[side - 1] = score;
    Session->SendEvent(TNetEvent{TNetEvent::KindScore, static_cast<uint8_t>(side), score});
  }
}

void ZANGame::HostAfter(double now) {
  if (FRemoteActive) {
    // The joining player's name entry happens on the joining machine.
    if (Game->State == ZAGame::StateNameEntry && Game->EntryPlayer == 2) Game->EndMatch();
    if (Game->State != FLastState) {
      // Worked out before FLastState is overwritten. It takes a match state told earlier, so a
      // player who joins outside a match does not end the game.
      const bool ended = ZAGame::IsMatchState(FLastState) && !ZAGame::IsMatchState(Game->State);
      FLastState = Game->State;
      // Sent before Finish below, so that the joiner learns of the end while the session is still
      // open.
      Session->SendEvent(TNetEvent{TNetEvent::KindState, 0, Game->State});
      if (ended) {
        // The players may be gone to the name entry already: the scores told
        // and logged last are the match's result.
        Log("Network: the match is over; the network game ends");
        RemoteLeft();
        ZAGLinks::SetListener(nullptr);
        Session->Finish();
        StatusLine.clear();
        SetNotice("The match is over; the network game ended");
        return;
      }
    }
    // Comes after the check for the end, so that players already cleared for the name entry are
    // not told as 0:0.
    TellScores();
    LogScore();
    // The slack of 1 ms lets a frame that falls 0.5 ms short of the interval send now, where it
    // would otherwise wait for another whole frame.
    if (FLastSnapshotTime < 0.0 || now - FLastSnapshotTime >= SnapshotInterval - 0.001) {
      BuildSnapshot();
      // The time moves on only after a successful send; a failed one is tried again in the next
      // frame.
      if (Session->SendSnapshot(FSnapshot)) FLastSnapshotTime = now;
    }
  }
  UpdateStatusLine();
}

void ZANGame::BuildSnapshot() {
  TNetSnapshot& s = FSnapshot;
  s.Sequence = ++FSnapshotSequence;
  s.InputSequence = FAppliedInput;
  s.State = static_cast<int8_t>(Game->State);
  s.Paused = Game->Paused;
  s.StateTime = Game->StateTime;
  for (int32_t side = 1; side <= 2; ++side) {
    const ZAGPlayer* player = Game->GetPlayer(side);
    s.Players[side - 1].Score = player != nullptr ? player->Score : 0;
    // A missing player travels as a computer player with score 0.
    s.Players[side - 1].Mode = static_cast<uint8_t>(player != nullptr ? player->Mode : ZAGPlayer::ModeComputer);
  }
  s.MosaicTime = Game->MosaicTime;
  s.FlowersTime = Game->FlowersTime;
  s.SlowMotionTime = Game->SlowMotionTime;
  s.ConcaveTime = Game->ConcaveTime;
  // Limited before it is narrowed to 16 bits: 1500 travels as 1000 and -3 as 0.
  s.CrystalsToGrow = static_cast<uint16_t>(std::clamp(Game->CrystalsToGrow, 0, 1000));
  if (ZAGLinks::Scene() != nullptr) {
    s.ScoreFlashTime = ZAGLinks::Scene()->Flash->ScoreTime;
    s.ScoreFlashKind = static_cast<uint8_t>(ZAGLinks::Scene()->Flash->ScoreKind == 1 ? 1 : 0);
    s.NewBallFlashTime = ZAGLinks::Scene()->Flash->NewBallTime;
    s.FadeTime = ZAGLinks::Scene()->Flash->FadeTime;
    s.BlurStrength = ZAGLinks::Scene()->Blur->Strength;
  }
  int32_t count = 0;
  // Entities beyond the limit are left out. Trails do not use up a place, because count grows only
  // for entities that are written.
  for (int32_t i = 0; i < Game->EntityCount() && count < ZANProtocol::MaxEntities; ++i) {
    const ZAEntity* entity = Game->Entity(i);
    // The trail is drawn from the ball's own history, which snapshots do not carry.
    if (entity->Kind == ZAEntity::KindTrail) continue;
    TNetEntity& e = s.Entities[count++];
    // Only the low 16 bits of the id travel, and FindEntity compares these.
    e.Id = static_cast<uint16_t>(entity->ID());
    e.Kind = static_cast<uint8_t>(entity->Kind);
    e.Texture = static_cast<uint8_t>(TextureIndex(entity->Texture));
    e.Blend = static_cast<uint8_t>(std::clamp(entity->BlendMode, 0, 6));
    e.FlipX = entity->FlipX;
    e.FlipY = entity->FlipY;
    // Position, angle and size start as the entity's own and may be replaced for a crystal below.
    TVector2 position = entity->Position;
    e.Angle = entity->Angle;
    e.Size = entity->Size;
    // A crystal travels as it shows, so that the joiner draws it as a plain picture.
    if (entity->Kind == ZAEntity::KindCrystal) {
      static_cast<const ZAECrystal*>(entity)->DrawnPlacement(position, e.Angle, e.Size);
    }
    e.X = position.x;
    e.Y = position.y;
    e.Alpha = entity->Alpha;
  }
  // Fits the byte only as long as MaxEntities is at most 255.
  s.EntityCount = static_cast<uint8_t>(count);
}

// The sound travels as its index in the table, so both machines need the same sounds in the same
// order. A name not in the table gives -1 and is not sent.
void ZANGame::SoundStarted(std::string_view name) {
  const int32_t index = SoundIndex(name);
  if (index >= 0 && FRemoteActive) Session->SendEvent(TNetEvent{TNetEvent::KindSound, 0, index});
}

void ZANGame::ScoreFlashStarted(uint32_t kind) {
  if (!FRemoteActive) return;
  // Kind 1 is the own goal; ApplyEvent turns the event value back into 1 or 0.
  Session->SendEvent(TNetEvent{TNetEvent::KindFlash, 0, kind == 1 ? TNetEvent::FlashOwnGoal : TNetEvent::FlashGoal});
}

void ZANGame::NewBallFlashStarted() {
  if (FRemoteActive) Session->SendEvent(TNetEvent{TNetEvent::KindFlash, 0, TNetEvent::FlashNewBall});
}

void ZANGame::FadeStarted() {
  if (FRemoteActive) Session->SendEvent(TNetEvent{TNetEvent::KindFlash, 0, TNetEvent::FlashFade});
}

// ---- joiner ----

void ZANGame::JoinerBefore(double now) {
  (void)now;
  // Events first: the host's last word (the match's end) arrives together
  // with its goodbye.
  TNetEvent event;
  while (IsJoiner() && Session->TakeEvent(event)) ApplyEvent(event);
  // An event may have ended the game through JoinerEnds, and the session must not be used as a
  // joiner's after that.
  if (!IsJoiner()) return;
  if (Session->TakeLost() || Session->Status() == ZANSession::TStatus::Refused ||
      Session->Status() == ZANSession::TStatus::Closed) {
    JoinerEnds(Session->Message());
    return;
  }
  // Escape gives up a join under way as it leaves a joined game.
  if (ZAGLinks::IsPressed("Quit", "Menu")) {
    JoinerEnds("You left the network game");
    return;
  }
  if (!Session->IsConnected()) return;
  // The session's message is shown once per connection; Leave clears the flag for the next one.
  if (!FWasConnected) {
    FWasConnected = true;
    SetNotice(Session->Message());
  }
  uint8_t buttons = 0;
  // The joiner may steer with the keys of either player or of the menu, whichever it is used to.
  for (const char* group : {"Player1", "Player2", "Menu"}) {
    if (ZAGLinks::IsDown("Up", group)) buttons |= TNetInput::ButtonUp;
    if (ZAGLinks::IsDown("Down", group)) buttons |= TNetInput::ButtonDown;
  }
  // Accept and Pause are sent only in the frame of the press, while Up and Down are sent for as
  // long as they are held.
  if (ZAGLinks::IsPressed("Accept", "Menu")) buttons |= TNetInput::ButtonAccept;
  if (ZAGLinks::IsPressed("Pause", "Menu")) buttons |= TNetInput::ButtonPause;
  float axis = 0.0f;
  // The first joypad that is off its rest position wins; the second is asked only when the first
  // gives 0.
  for (int32_t player = 0; player < 2 && axis == 0.0f; ++player) {
    axis = ZAGLinks::JoystickAxisY(ZAGLinks::Ini()->Player(player).Joypad);
  }
  TNetInput input;
  // Counted up before use, so the first input is number 1 and 0 stays free for no input.
  input.Sequence = ++FInputSequence;
  input.Buttons = buttons;
  input.Axis = std::clamp(axis, -1.0f, 1.0f);
  Session->SendInput(input);
  const float before = FPredictedY;
  PredictPaddle(buttons, input.Axis);
  TimeAnswer(buttons, before);
  // Keeps the position reached after this input in a ring indexed by its number. It has to follow
  // PredictPaddle, or JoinerAfter would compare the host's answer with the position one input too
  // early.
  FHistory[FInputSequence % HistorySize] = FPredictedY;
}

// Moves the paddle by the same kind of step the host is expected to take for this input. A
// difference from the host's movement comes back as an error with the next snapshots and shows as
// a jerk.
void ZANGame::PredictPaddle(uint8_t buttons, float axis) {
  if (!FPredicting || !ZAGame::IsMatchState(FLatest.State) || FLatest.Paused) return;
  const float max = ZAGLinks::Ini()->MaxPaddleSpeed;
  float v = 0.0f;
  if (buttons & TNetInput::ButtonUp) v = -1.0f;
  // Down wins when both bits are set.
  if (buttons & TNetInput::ButtonDown) v = 1.0f;
  // Keys and stick add up within the top speed: with a maximum of 200, Down and a stick at 0.5
  // give 300, cut to 200, while Up with the same stick gives -100.
  v = std::clamp(v * max + axis * max, -max, max);
  const float speed = FLatest.SlowMotionTime > 0.0f ? 0.5f : 1.0f;
  const float before = FPredictedY;
  FPredictedY = std::clamp(FPredictedY + v * Engine->Timer->Delta * speed, -ZABoard::PaddleTravel,
                           ZABoard::PaddleTravel);
  // Stays equal at the end of the travel, so only frames with real movement count.
  if (FPredictedY != before) ++PredictedFrames;
}

// Measures how many frames pass between a steering key going down and the paddle's first movement.
// A paddle that moves in the frame of the press is logged with 0 frames. The stick starts no
// measurement, since only the key bits are looked at.
void ZANGame::TimeAnswer(uint8_t buttons, float before) {
  ++FFrame;
  const uint8_t steering = buttons & (TNetInput::ButtonUp | TNetInput::ButtonDown);
  // Only a change from no key to a key counts; going straight from Up to Down does not start
  // again.
  if (steering != 0 && FSteering == 0 && FPredicting) {
    FPressFrame = FFrame;
    FAwaitingAnswer = true;
  }
  FSteering = steering;
  if (FAwaitingAnswer && FPredictedY != before) {
    FAwaitingAnswer = false;
    Log("Network: own paddle answered a key after " + std::to_string(FFrame - FPressFrame) + " frames");
  }
  // Let go before it moved: the paddle stood at the end of its travel.
  if (steering == 0) FAwaitingAnswer = false;
}

void ZANGame::JoinerAfter(double now) {
  if (!Session->IsConnected()) return;
  // The newest snapshot moves the older one back; the paddle's prediction is
  // checked against what the host made of the same input.
  TNetSnapshot& incoming = FSnapshot;  // the host's building buffer serves the joiner for arrivals
  if (Session->TakeSnapshot(incoming)) {
    // The old snapshot and its time move together, because ApplySnapshot blends between these two
    // pairs.
    FPrevious = FLatest;
    FPreviousTime = FLatestTime;
    FLatest = incoming;
    FLatestTime = now;
    if (!FHasSnapshot) {
      // With only one snapshot there is nothing to blend from, so it serves as both and the board
      // stands still until the next one.
      FPrevious = FLatest;
      FPreviousTime = now - SnapshotInterval;
      FHasSnapshot = true;
    }
    const TNetEntity* paddle = OwnPaddle(FLatest);
    if (paddle == nullptr) {
      FPredicting = false;
    } else if (!FPredicting) {
      FPredicting = true;
      FPredictedY = paddle->Y;
      // The whole ring gets the starting position, so that answers to inputs sent before the
      // prediction began are compared with a sensible value.
      std::fill(std::begin(FHistory), std::end(FHistory), paddle->Y);
    } else if (FLatest.InputSequence != 0 && FInputSequence - FLatest.InputSequence < HistorySize) {
      // Compares positions after the same input, not the present ones. If input 57 is answered
      // with 103 and the ring holds 100 for it, the error is 3, even when inputs up to 60 have
      // moved the paddle further. The unsigned difference above also rules out a number higher
      // than the last one sent.
      const float error = paddle->Y - FHistory[FLatest.InputSequence % HistorySize];
      FPredictedY = std::clamp(FPredictedY + error, -ZABoard::PaddleTravel, ZABoard::PaddleTravel);
      // The later entries move along, here 58 to 60; otherwise the next snapshot would find the
      // same error and correct it a second time.
      for (uint32_t sequence = FLatest.InputSequence + 1; sequence <= FInputSequence; ++sequence) {
        FHistory[sequence % HistorySize] += error;
      }
    }
  }
  // Done in each frame and not just on arrival, since the blend moves on with the time.
  if (FHasSnapshot) ApplySnapshot(now);
  // The rules rest here, but the background music plays on as on the host.
  Game->MusicStep();
  UpdateStatusLine();
}

void ZANGame::ApplyEvent(const TNetEvent& event) {
  ZAGLScene* scene = ZAGLinks::Scene();
  switch (event.Kind) {
    case TNetEvent::KindSound:
      // The index refers to this machine's own sound table; one beyond its end is ignored.
      if (SoundMain != nullptr && event.Value <= SoundMain->LastSound) {
        SoundMain->Play(SoundMain->Sounds[static_cast<size_t>(event.Value)], 1.0f, 1.0f);
      }
      break;
    case TNetEvent::KindFlash:
      if (scene == nullptr) break;
      if (event.Value == TNetEvent::FlashGoal || event.Value == TNetEvent::FlashOwnGoal) {
        scene->Flash->StartScore(event.Value == TNetEvent::FlashOwnGoal ? 1 : 0);
      } else if (event.Value == TNetEvent::FlashNewBall) {
        scene->Flash->StartNewBall();
      } else {
        scene->Flash->StartFade();
      }
      break;
    case TNetEvent::KindScore:
      // Extra is the side, 1 or 2, and the array counts from 0.
      FToldScores[event.Extra - 1] = event.Value;
      // A score can arrive before the first snapshot, when no players exist yet.
      EnsurePlayers();
      Game->GetPlayer(event.Extra)->Score = event.Value;
      LogScore();
      break;
    case TNetEvent::KindState:
      // Ends the game only if the latest snapshot showed a match; a state told outside a match
      // changes nothing here.
      if (!ZAGame::IsMatchState(event.Value) && ZAGame::IsMatchState(FLatest.State)) JoinerEnds("The host ended the match");
      break;
    default:
      break;
  }
}

void ZANGame::JoinerEnds(const std::string& notice) {
  // Mode and score are taken first, because the mirror, the players and the snapshot flag are
  // cleared below.
  const bool human = FHasSnapshot && FLatest.Players[1].Mode == ZAGPlayer::ModeHuman;
  const int32_t score = std::max(FToldScores[1], 0);
  if (FHasSnapshot) LogScore();
  // The session has logged its own messages already.
  if (notice != Session->Message()) Log("Network: " + notice);
  Leave();
  SetNotice(notice);
  TrimMirror(0);
  FHasSnapshot = false;
  FPredicting = false;
  // The host's sides are not this machine's players: the name entry's end
  // must not offer the host's score to this table.
  delete Game->PlayerOne;
  // Cleared because EnsurePlayers creates a player only where the pointer is null.
  Game->PlayerOne = nullptr;
  delete Game->PlayerTwo;
  Game->PlayerTwo = nullptr;
  // This machine's own high-score table takes the joining player's score.
  if (human && Game->HighScores->Rank(score) != -1) {
    Game->EntryName.clear();
    Game->EntryLength = 0;
    Game->EntryPlayer = 2;
    Game->EntryScore = score;
    Game->SetState(ZAGame::StateNameEntry);
  } else {
    Game->SetState(ZAGame::StateMenu);
  }
}

// The joiner's rules create no players, so they are made here. The computer mode is only a start;
// ApplySnapshot sets the host's mode.
void ZANGame::EnsurePlayers() {
  if (Game->PlayerOne == nullptr) Game->PlayerOne = new ZAGPlayer(Game, 1, ZAGPlayer::ModeComputer);
  if (Game->PlayerTwo == nullptr) Game->PlayerTwo = new ZAGPlayer(Game, 2, ZAGPlayer::ModeComputer);
}

void ZANGame::ApplySnapshot(double now) {
  const TNetSnapshot& s = FLatest;
  Game->State = s.State;
  Game->Paused = s.Paused;
  Game->StateTime = s.StateTime;
  EnsurePlayers();
  for (int32_t side = 1; side <= 2; ++side) {
    ZAGPlayer* player = Game->GetPlayer(side);
    // SetMode is called only on a change, and the score is written after it so that the told score
    // stands.
    if (player->Mode != s.Players[side - 1].Mode) player->SetMode(s.Players[side - 1].Mode);
    player->Score = FToldScores[side - 1];
  }
  LogScore();
  // Set again from the latest snapshot in each frame, so these times step with the arrivals.
  Game->MosaicTime = s.MosaicTime;
  Game->FlowersTime = s.FlowersTime;
  Game->SlowMotionTime = s.SlowMotionTime;
  Game->ConcaveTime = s.ConcaveTime;
  Game->CrystalsToGrow = s.CrystalsToGrow;
  if (ZAGLinks::Scene() != nullptr) {
    ZAGLSFlash* flash = ZAGLinks::Scene()->Flash;
    flash->ScoreTime = s.ScoreFlashTime;
    flash->ScoreKind = s.ScoreFlashKind;
    flash->NewBallTime = s.NewBallFlashTime;
    flash->FadeTime = s.FadeTime;
    ZAGLinks::Scene()->Blur->Strength = s.BlurStrength;
  }
  // From the older snapshot to the newer over one interval: the board is
  // drawn one snapshot late and moves smoothly.
  const double interval = std::max(FLatestTime - FPreviousTime, 1.0 / 120.0);
  // With an interval of 0.05 s, 0.02 s after the arrival gives 0.4. When the next snapshot is late
  // the value stays at 1 and the board rests at the newest positions.
  const float blend = static_cast<float>(std::clamp((now - FLatestTime) / interval, 0.0, 1.0));
  // The trail takes index 0, so host entity i stands at i + 1. The list is emptied first, since
  // MirrorEntity takes the entities behind the trail for pictures.
  if (FTrail == nullptr) {
    TrimMirror(0);
    FTrail = new ZAETrail(Game);
    FTrail->Kind = 0;  // the rules' balls do not feed it
    Game->Entities->Add(FTrail);
  }
  for (int32_t i = 0; i < s.EntityCount; ++i) {
    MirrorEntity(i + 1, s.Entities[i], FindEntity(FPrevious, s.Entities[i].Id), blend);
  }
  // Drops pictures left over from a longer snapshot; the extra one is the trail.
  TrimMirror(s.EntityCount + 1);
  // Needs the positions just written by MirrorEntity.
  FollowBall();
}

void ZANGame::FollowBall() {
  const TNetSnapshot& s = FLatest;
  if (!ZAGame::IsMatchState(s.State) || s.Paused) return;
  // The trail fades as on the host: by game time, slower in slow motion.
  FTrail->Age(Engine->Timer->Delta * (s.SlowMotionTime > 0.0f ? 0.5f : 1.0f));
  for (int32_t i = 0; i < s.EntityCount; ++i) {
    if (s.Entities[i].Kind != ZAEntity::KindBall) continue;
    // A new ball starts a trail of its own.
    if (s.Entities[i].Id != FTrailBall) {
      FTrail->Elements.clear();
      FTrailBall = s.Entities[i].Id;
    }
    // The blended position, so that the trail follows the ball as drawn and not as last received.
    const TVector2 shown = Game->Entity(i + 1)->Position;
    // A ball that rests adds no points; equal ones would only pile up.
    const bool moved = FTrail->Elements.empty() || FTrail->Elements.back().Point.x != shown.x ||
                       FTrail->Elements.back().Point.y != shown.y;
    if (moved) FTrail->AddPoint(shown);
    // Only the first ball in the snapshot feeds the trail.
    return;
  }
}

// Pictures are reused by place and not by id, so each field has to be written anew: the same
// object may show another host entity next time. Indexes must come in rising order without gaps,
// because a missing picture is added at the end of the list.
void ZANGame::MirrorEntity(int32_t index, const TNetEntity& last, const TNetEntity* previous, float blend) {
  auto* entity = index < Game->EntityCount() ? static_cast<ZANPicture*>(Game->Entity(index)) : nullptr;
  if (entity == nullptr) {
    entity = new ZANPicture(Game);
    Game->Entities->Add(entity);
  }
  entity->HostKind = last.Kind;
  entity->Texture = TextureAt(last.Texture);
  entity->Size = last.Size;
  entity->BlendMode = last.Blend;
  entity->Alpha = last.Alpha;
  entity->FlipX = last.FlipX;
  entity->FlipY = last.FlipY;
  entity->Position = {last.X, last.Y};
  entity->Angle = last.Angle;
  // An entity without a predecessor, or whose id now belongs to another kind, appears at its place
  // instead of sliding there.
  if (previous != nullptr && previous->Kind == last.Kind) {
    entity->Position = {Lerp(previous->X, last.X, blend), Lerp(previous->Y, last.Y, blend)};
    entity->Angle = LerpAngle(previous->Angle, last.Angle, blend);
  }
  // The own paddle shows the prediction, while its x still comes from the blend.
  if (FPredicting && last.Kind == ZAEntity::KindPaddle && last.X > 0.0f) entity->Position.y = FPredictedY;
}

void ZANGame::TrimMirror(int32_t count) {
  while (Game->EntityCount() > count) Game->RemoveEntity(Game->Entity(Game->EntityCount() - 1));
  if (count == 0) {
    // The trail was among the removed entities, so the pointer must not be used again; null makes
    // ApplySnapshot build the mirror anew.
    FTrail = nullptr;
    FTrailBall = -1;
  }
}

// ---- both ----

void ZANGame::LogScore() {
  const ZAGPlayer* one = Game->PlayerOne;
  const ZAGPlayer* two = Game->PlayerTwo;
  const int32_t scores[2] = {one != nullptr ? one->Score : 0, two != nullptr ? two->Score : 0};
  // Callers may come every frame; only a changed pair is written.
  if (scores[0] == FLoggedScores[0] && scores[1] == FLoggedScores[1]) return;
  FLoggedScores[0] = scores[0];
  FLoggedScores[1] = scores[1];
  Log("Network: score " + std::to_string(scores[0]) + ":" + std::to_string(scores[1]));
}

void ZANGame::UpdateStatusLine() {
  if (Session->Status() == ZANSession::TStatus::Closed && IsHost()) return;  // finishing
  if (IsHost() && !Session->IsConnected()) {
    // The value 0 marks that the waiting line is already built. Shown round trips are at least 1,
    // so the two cannot be confused.
    if (FShownRoundTrip != 0) {
      StatusLine = "Waiting for a player at " + FHostAddress + ":" + std::to_string(FPort);
      FShownRoundTrip = 0;
    }
    return;
  }
  if (!Session->IsConnected()) {
    StatusLine = Session->Message();
    return;
  }
  // Rebuilt only when the figure changes.
  const uint32_t roundTrip = std::max<uint32_t>(Session->RoundTrip(), 1);
  if (roundTrip == FShownRoundTrip) return;
  FShownRoundTrip = roundTrip;
  // Written into the line's own storage: the figure changes during play.
  char digits[16];
  // A 32-bit number has at most ten digits, so the conversion always fits.
  const char* end = std::to_chars(digits, digits + sizeof digits, roundTrip).ptr;
  StatusLine.reserve(64);
  StatusLine.assign("Round trip ");
  StatusLine.append(digits, static_cast<size_t>(end - digits));
  StatusLine.append(" ms");
}

// Index 0 means no texture: one not in the table is sent as 0, and TextureAt gives nullptr for
// that.
int32_t ZANGame::TextureIndex(const ZRTexture* texture) const {
  for (int32_t i = 1; i < TextureCount; ++i) {
    if (TextureAt(i) == texture) return i;
  }
  return 0;
}

ZRTexture* ZANGame::TextureAt(int32_t index) const {
  const TASceneLoans& loans = ZAGLinks::Loans();
  // The order is part of the network format, since the index travels and each machine looks it up
  // among its own textures. Both sides must use the same order, and TextureCount has to grow with
  // the list.
  ZRTexture* const table[TextureCount] = {nullptr,           loans.Paddle,          loans.Ball,
                                          loans.WallImpact,  loans.PaddleImpact,    loans.Trail,
                                          loans.Warp,        loans.Crystal,         loans.Icon,
                                          loans.Flower,      loans.PowerUpIcons[0], loans.PowerUpIcons[1],
                                          loans.PowerUpIcons[2], loans.PowerUpIcons[3], loans.PowerUpIcons[4],
                                          loans.PowerUpIcons[5]};
  return index >= 0 && index < TextureCount ? table[index] : nullptr;
}

// Compares with the file name the sound was loaded under, and gives -1 for an unknown name or
// without sound.
int32_t ZANGame::SoundIndex(std::string_view name) const {
  if (SoundMain == nullptr) return -1;
  for (int32_t i = 0; i <= SoundMain->LastSound; ++i) {
    if (SoundMain->Sounds[static_cast<size_t>(i)]->FileName == name) return i;
  }
  return -1;
}
