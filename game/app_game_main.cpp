/*
 * Runs the whole game as a state machine: menu pages, help, match, name entry and high scores.
 * Update cuts a frame into steps of fixed length, and each Step gathers both sides' commands,
 * tells the match listener and then runs the handler of the current State. SetState changes the
 * state and restarts StateTime, on which opening delays and the serve depend. Entities move with
 * the steps, particles once per frame. A match can be saved, loaded and hashed, which relies on
 * the rules reading only commands and the seeded Random.
 */
#include "app_game_main.h"

#include "app_entity_ball.h"
#include "app_entity_crystal.h"
#include "app_entity_effects.h"
#include "app_entity_paddle.h"
#include "app_entity_powerup.h"
#include "app_game_highscore.h"
#include "app_game_links.h"
#include "app_game_player.h"
#include "app_game_replayfolder.h"
#include "app_ini.h"
#include "app_particle_effects.h"
#include "resource_list.h"
#include "zok_main.h"
#include "zok_timer.h"

#include <iterator>

namespace {

ZRList* MakeList(ZOKObject* owner) {
  auto* list = new ZRList(owner, true, true, true);
  // Entities and particle systems come and go all the time: keep the slots.
  list->List.Shrink = false;
  return list;
}

}  // namespace

ZAGame::ZAGame(ZOKObject* owner) : ZOKObject(owner, "Game") {
  Entities = MakeList(this);
  Particles = MakeList(this);
  HighScores = new ZAGHighScore(this);
}

ZAGame::~ZAGame() {
  // Empties the lists while both still exist, because removing a ball can reach into the
  // particles. Deleting HighScores runs its destructor, which may write the table once more.
  ClearLists();
  FreePlayers();
  delete Entities;
  Entities = nullptr;
  delete Particles;
  Particles = nullptr;
  delete HighScores;
  HighScores = nullptr;
}

void ZAGame::Start(bool startMatch) {
  // Read before a match can end, as a table that was not loaded will not be saved over an existing
  // file.
  HighScores->Load();
  if (startMatch) {
    NewMatch();
  } else {
    SetState(StateMenu);
  }
}

void ZAGame::SetState(int32_t state) {
  if (state == StateHelp || state == StateHint) {
    ReturnState = State;
  }
  // The menu opens on its main page, except when help returns to it; from
  // the network pages (a join that failed or ended) the marker stands on
  // "Network Game".
  if (state == StateMenu && State != StateHelp && State != StateHint && MenuPage != PageMain) {
    MenuPage = PageMain;
    MenuSelection = MenuNetworkGame;
  }
  State = state;
  // Coming back from help restarts this time too, so a serve that was waiting waits its full 2
  // seconds again.
  StateTime = 0.0f;
  MenuRepeat = 0.0f;
  if (state == StateMenu) {
    ZAGLinks::FlashFade();
  }
}

ZAGPlayer* ZAGame::GetPlayer(int32_t side) const {
  if (side == 1) {
    return PlayerOne;
  }
  if (side == 2) {
    return PlayerTwo;
  }
  return nullptr;
}

ZAEntity* ZAGame::CreateEntity(int32_t kind) {
  ZAEntity* entity = MakeEntity(kind);
  // Only entities born in play call Appear; LoadState goes through MakeEntity, so a restored
  // power-up does not appear a second time.
  if (kind == ZAEntity::KindPowerUp) {
    static_cast<ZAEPowerUp*>(entity)->Appear();
  }
  return entity;
}

ZAEntity* ZAGame::MakeEntity(int32_t kind) {
  ZAEntity* entity = nullptr;
  switch (kind) {
    case ZAEntity::KindPaddle:
      entity = new ZAEPaddle(this);
      break;
    case ZAEntity::KindBall:
      entity = new ZAEBall(this);
      break;
    case ZAEntity::KindImpact:
      entity = new ZAEImpact(this);
      break;
    case ZAEntity::KindTrail:
      entity = new ZAETrail(this);
      break;
    case ZAEntity::KindWarp:
      entity = new ZAEWarp(this);
      break;
    case ZAEntity::KindCrystal:
      entity = new ZAECrystal(this);
      break;
    case ZAEntity::KindPowerUp:
      entity = new ZAEPowerUp(this);
      break;
    default:
      entity = new ZAEntity(this);
      break;
  }
  // Set after construction, so an entity's constructor cannot rely on the kind given here.
  entity->Kind = kind;
  Entities->Add(entity);
  return entity;
}

void ZAGame::RemoveEntity(ZAEntity* entity) {
  // An entity that has already left the list is ignored, so callers may ask twice.
  if (entity == nullptr || !Entities->Contains(entity)) {
    return;
  }
  if (entity->Kind == ZAEntity::KindTrail) {
    // The ball that fed the trail starts a new one with its next point.
    for (int32_t i = 0; i < EntityCount(); ++i) {
      ZAEntity* other = Entity(i);
      if (other != nullptr && other->Kind == ZAEntity::KindBall) {
        static_cast<ZAEBall*>(other)->Forget(entity);
      }
    }
  }
  Entities->Remove(entity);
}

int32_t ZAGame::EntityCount() const { return Entities->Count(); }

ZAEntity* ZAGame::Entity(int32_t index) const { return static_cast<ZAEntity*>(Entities->Item(index)); }

ZAParticle* ZAGame::TakeSpareParticle(int32_t kind) {
  for (auto it = FSpareParticles.rbegin(); it != FSpareParticles.rend(); ++it) {
    ZAParticle* system = *it;
    if (system->Kind == kind) {
      // A reverse iterator's base points one element past the one it names. Stepping on first
      // gives the element itself: for the last spare, base is end, and base of the next is the
      // last element.
      FSpareParticles.erase(std::next(it).base());
      return system;
    }
  }
  return nullptr;
}

ZAParticle* ZAGame::CreateParticle(int32_t kind) {
  ZAParticle* system = TakeSpareParticle(kind);
  // A spare system keeps its Kind from its first use, so only new ones have it set below.
  if (system != nullptr) {
    Particles->Add(system);
    return system;
  }
  switch (kind) {
    case ZAParticle::KindBallSparks:
      system = new ZAPBallSparks(this);
      break;
    case ZAParticle::KindCrystalShards:
      system = new ZAPCrystalShards(this);
      break;
    case ZAParticle::KindPowerUpAppears:
      system = new ZAPPowerUpAppears(this);
      break;
    case ZAParticle::KindFlowers:
      system = new ZAPFlowers(this);
      break;
    default:
      system = new ZAParticle(this);
      break;
  }
  system->Kind = kind;
  Particles->Add(system);
  return system;
}

void ZAGame::RemoveParticle(ZAParticle* system) {
  // This check also keeps a system from entering the spare list twice, which would hand it to two
  // users.
  if (system == nullptr || !Particles->Contains(system)) {
    return;
  }
  for (int32_t i = 0; i < EntityCount(); ++i) {
    ZAEntity* entity = Entity(i);
    if (entity != nullptr && entity->Kind == ZAEntity::KindBall) {
      static_cast<ZAEBall*>(entity)->Forget(system);
    }
  }
  // Take rather than Remove: the system leaves the list but lives on among the spares. The balls
  // have let go of it by now, so none still holds it when CreateParticle hands it out again.
  Particles->Take(system);
  system->Retire();
  FSpareParticles.push_back(system);
}

int32_t ZAGame::ParticleCount() const { return Particles->Count(); }

ZAParticle* ZAGame::Particle(int32_t index) const { return static_cast<ZAParticle*>(Particles->Item(index)); }

void ZAGame::ClearLists() {
  // Entities first: a ball takes its sparks with it.
  while (EntityCount() > 0) {
    Entities->Remove(Entities->Item(Entities->LastIndex()));
  }
  while (ParticleCount() > 0) {
    Particles->Remove(Particles->Item(Particles->LastIndex()));
  }
}

void ZAGame::ClearParticles() {
  // The balls let go of their sparks and flowers; the systems wait for reuse.
  while (ParticleCount() > 0) {
    RemoveParticle(Particle(ParticleCount() - 1));
  }
}

void ZAGame::FreePlayers() {
  delete PlayerOne;
  PlayerOne = nullptr;
  delete PlayerTwo;
  PlayerTwo = nullptr;
}

void ZAGame::UpdateEntities() {
  for (int32_t i = Entities->LastIndex(); i >= 0; --i) {
    // An update may remove several entities. If the one at index 4 of five leaves only two behind,
    // indexes 3 and 2 are skipped and the loop goes on at 1.
    if (i > Entities->LastIndex()) {
      continue;
    }
    Entity(i)->Update();
  }
}

void ZAGame::UpdateParticles(float seconds) {
  for (int32_t i = Particles->LastIndex(); i >= 0; --i) {
    if (i > Particles->LastIndex()) {
      continue;
    }
    Particle(i)->Update(seconds);
  }
}

void ZAGame::KeepStepStarts() {
  // Called before the last step of a frame, so what the entities keep is the start of that step,
  // not of the frame.
  for (int32_t i = 0; i < EntityCount(); ++i) {
    Entity(i)->KeepStepStart();
  }
}

void ZAGame::Update() {
  ZOKTimer* timer = Engine->Timer;
  // The steps see the step's length as the frame time; everything after the
  // rules sees the frame as it was measured.
  struct TFrameRestore {
    ZOKTimer* Timer;
    float Delta;
    ~TFrameRestore() {
      Timer->Delta = Delta;
      Timer->SetSpeed(1.0f);
      ZAGLinks::HidePresses(false);
    }
  } restore{timer, timer->Delta};
  int32_t steps = StepClock.AddFrame(timer->Delta);
  // A press belongs to one frame. On a frame too short for a step it would be lost, so one step is
  // taken early to let the rules see it.
  if (steps == 0 && ZAGLinks::AnyPressed()) {
    StepClock.TakeEarlyStep();
    steps = 1;
  }
  for (int32_t i = 0; i < steps; ++i) {
    // Both sides need a command for the step; when a recording or a replay runs out, the frame's
    // other steps are dropped.
    if (!FSources[0]->HasStep() || !FSources[1]->HasStep()) break;
    ZAGLinks::HidePresses(i > 0);
    timer->Delta = ZAGStepClock::StepSeconds;
    if (i == steps - 1) {
      KeepStepStarts();
    }
    Step();
  }
  // Nothing in the rules looks at a particle, and no particle draws a random
  // number: they move once per frame, by all the game time the steps took.
  if (ParticleTime > 0.0f) {
    UpdateParticles(ParticleTime);
    ParticleTime = 0.0f;
  }
}

void ZAGame::SetCommandSource(int32_t side, ZAGCommandSource* source) {
  // nullptr gives the side back to this machine's keys and pad. Any side other than 2 counts as
  // side 1. The source is only borrowed and must outlive its use here.
  FSources[side == 2 ? 1 : 0] = source != nullptr ? source : &FLocalCommands;
}

void ZAGame::GatherCommands() {
  // The order matters to sources that serve both sides: ZAGGoalReplay moves to its next step when
  // side 2 is filled.
  for (int32_t side = 1; side <= 2; ++side) {
    FSources[side - 1]->Fill(side, Commands[side - 1]);
  }
}

void ZAGame::Step() {
  GatherCommands();
  // Told before the rules change anything, so a state saved by the listener is the one these
  // commands act on.
  if (FMatchListener != nullptr && InMatch()) {
    FMatchListener->StepPlayed(Commands[0], Commands[1]);
  }
  ZOKTimer* timer = Engine->Timer;
  timer->SetSpeed(1.0f);
  // A paused match holds StateTime as well, so the wait before a serve does not run on.
  if (State > StateServe || !Paused) {
    StateTime += timer->GameDelta();
  }
  switch (State) {
    case StatePlay:
    case StateServe:
      MatchStep();
      break;
    case StateMenu:
      MenuStep();
      break;
    case StateHelp:
    case StateHint:
      HelpStep();
      break;
    case StateHighScore:
      HighScoreStep();
      break;
    case StateNameEntry:
      NameEntryStep();
      break;
    default:
      break;
  }
  timer->SetSpeed(1.0f);
  // The drifting background behind a match moves with the rules' steps, so
  // that it turns with the ball's spin at the same rate at any frame rate.
  if (InMatch()) {
    ZAGLinks::MoveBackground();
  }
  MusicStep();
}

void ZAGame::MatchStep() {
  if (!Paused) {
    // Set before the calls below read the game time. Step sets the speed back to 1 after the
    // handler returns.
    if (SlowMotionTime > 0.0f) {
      Engine->Timer->SetSpeed(0.5f);
    }
    PowerUpStep();
    CountDownStep();
    UpdateEntities();
    // Particles born in this step skip the time the frame's earlier steps
    // took; the frame's end moves them by the rest.
    ParticleTime += Engine->Timer->GameDelta();
  }
  // StateTime started at 0 when SetState entered the serve, so the ball comes 2 seconds after a
  // goal or a new match.
  if (State == StateServe && !Paused && StateTime >= 2.0f) {
    ServeBall();
  }
  // Without the menu, the match keys of both sides do nothing.
  if (!ZAGLinks::Ini()->CanDisplayMenu) {
    return;
  }
  // Either side's match keys count; the sides of one machine share them.
  const TAGCommand& one = Commands[0];
  const TAGCommand& two = Commands[1];
  // One test for both sides, so two presses in the same step toggle the pause once and do not
  // cancel each other.
  if (one.Pause || two.Pause) {
    Paused = !Paused;
  }
  if (one.Quit || two.Quit) {
    // Chosen before EndMatch and kept by SetState, since a match runs with MenuPage at PageMain.
    // The marker therefore stands here when the menu opens, even after a name entry in between.
    MenuSelection = ZAGLinks::Ini()->CanQuit ? MenuQuit : MenuStartGame;
    EndMatch();
  }
  if (one.Help || two.Help) {
    SetState(StateHelp);
  }
  if (one.Hint || two.Hint) {
    SetState(StateHint);
  }
}

void ZAGame::ServeBall() {
  // Goes first so that StateTime counts from the serve.
  SetState(StatePlay);
  auto* ball = static_cast<ZAEBall*>(CreateEntity(ZAEntity::KindBall));
  ball->SetHeading(ServeAngle);
  ball->SetSpeed(ZAGLinks::Ini()->BallStartSpeed);
  ZAGLinks::FlashNewBall();
  static constexpr float Looks[4][2] = {{0.8f, 10.0f}, {0.6f, 20.0f}, {0.4f, 30.0f}, {0.2f, 40.0f}};
  for (const auto& look : Looks) {
    static_cast<ZAEWarp*>(CreateEntity(ZAEntity::KindWarp))->SetLook(look[0], look[1]);
  }
}

void ZAGame::PowerUpStep() {
  PowerUpTime += Engine->Timer->GameDelta();
  if (PowerUpTime <= ZAGLinks::Ini()->PowerUpTimer) {
    return;
  }
  // Restarts even when the field is full, so the next try comes a whole period later and not as
  // soon as a power-up is gone.
  PowerUpTime = 0.0f;
  int32_t present = 0;
  for (int32_t i = 0; i < EntityCount(); ++i) {
    if (Entity(i)->Kind == ZAEntity::KindPowerUp) {
      ++present;
    }
  }
  if (present < ZAGLinks::Ini()->MaximumPowerUpsPresent) {
    CreateEntity(ZAEntity::KindPowerUp);
  }
}

void ZAGame::CountDownStep() {
  const float dt = Engine->Timer->GameDelta();
  // These times run on below zero without a limit, so a test must ask for more than 0, as the one
  // for SlowMotionTime does.
  MosaicTime -= dt;
  FlowersTime -= dt;
  SlowMotionTime -= dt;
  ConcaveTime -= dt;
}

bool ZAGame::ScreenOpened() {
  // The sound plays as StateTime passes 0.1 seconds, and the caller may react to keys from 0.2
  // seconds on. Both count from the last SetState or OpenMenuPage.
  if (Engine->Timer->Crossed(StateTime, 0.1f)) {
    ZAGLinks::PlaySound("sounds\\menuopen");
  }
  return StateTime >= 0.2f;
}

void ZAGame::MenuStep() {
  MenuRepeat -= Engine->Timer->Delta;
  if (!ScreenOpened()) {
    return;
  }
  // The address page reads typed characters only (KeyPress): the letters of
  // an address may be the players' keys.
  if (MenuPage == PageAddress) {
    return;
  }
  bool up = false;
  bool down = false;
  bool accept = false;
  ReadMenuKeys(up, down, accept);
  if (MenuPage == PageNetwork) {
    NetworkPageStep(up, down, accept);
  } else if (MenuPage == PageReplays) {
    ReplaysPageStep(up, down, accept);
  } else {
    MainPageStep(up, down, accept);
  }
}

void ZAGame::ReadMenuKeys(bool& up, bool& down, bool& accept) {
  up = ZAGLinks::IsRepeated("Up", "Menu") || ZAGLinks::IsRepeated("Up", "Player1") ||
       ZAGLinks::IsRepeated("Up", "Player2");
  down = ZAGLinks::IsRepeated("Down", "Menu") || ZAGLinks::IsRepeated("Down", "Player1") ||
         ZAGLinks::IsRepeated("Down", "Player2");
  accept = ZAGLinks::IsPressed("Accept", "Menu");

  bool offCentre = false;
  for (int32_t player = 0; player < 2; ++player) {
    const int32_t joypad = ZAGLinks::Ini()->Player(player).Joypad;
    if (!ZAGLinks::HasJoystick(joypad)) {
      continue;
    }
    const float v = ZAGLinks::JoystickAxisY(joypad);
    if (v != 0.0f) {
      offCentre = true;
    }
    // A stick acts at once when it leaves the centre and then every 0.3 seconds while held. The
    // time is shared by both pads, so once one pad has moved the marker the other cannot move it
    // in the same step.
    if (MenuRepeat <= 0.0f) {
      if (v < 0.0f) {
        up = true;
      }
      if (v > 0.0f) {
        down = true;
      }
      if (v != 0.0f) {
        MenuRepeat = 0.3f;
      }
    }
    if (ZAGLinks::JoystickButtonDown(joypad, 0)) {
      accept = true;
    }
  }
  // With every stick centred the wait is dropped, so that quick flicks each count.
  if (!offCentre) {
    MenuRepeat = 0.0f;
  }
}

void ZAGame::MoveSelection(bool up, bool down, int32_t last) {
  // The marker stops at both ends without wrapping, and the sound plays only when it moves. Up and
  // down together leave it where it was.
  if (up && MenuSelection > 0) {
    ZAGLinks::PlaySound("sounds\\menumove");
    --MenuSelection;
  }
  if (down && MenuSelection < last) {
    ZAGLinks::PlaySound("sounds\\menumove");
    ++MenuSelection;
  }
}

void ZAGame::MainPageStep(bool up, bool down, bool accept) {
  const ZAIni* ini = ZAGLinks::Ini();
  // MenuQuit is the last entry only when quitting is allowed; otherwise the marker stops at
  // MenuReplays and cannot reach it.
  MoveSelection(up, down, ini->CanQuit ? MenuQuit : MenuReplays);
  if (ZAGLinks::IsPressed("Help", "Menu")) {
    SetState(StateHelp);
  }
  if (ZAGLinks::IsPressed("Hint", "Menu")) {
    SetState(StateHint);
  }
  if (ini->CanQuit && ZAGLinks::IsPressed("Quit", "Menu")) {
    ZAGLinks::RequestQuit();
  }
  if (accept) {
    ZAGLinks::PlaySound("sounds\\menuselect");
    switch (MenuSelection) {
      case MenuStartGame:
        NewMatch();
        break;
      case MenuNetworkGame:
        OpenMenuPage(PageNetwork, NetworkHost);
        break;
      case MenuHighScore:
        SetState(StateHighScore);
        break;
      case MenuHelp:
        SetState(StateHelp);
        break;
      case MenuReplays:
        // The folder is read once as the page opens, not at every step of the page.
        ListReplays();
        OpenMenuPage(PageReplays, 0);
        break;
      case MenuQuit:
        ZAGLinks::RequestQuit();
        break;
      default:
        break;
    }
  }
}

void ZAGame::NetworkPageStep(bool up, bool down, bool accept) {
  MoveSelection(up, down, NetworkBack);
  if (ZAGLinks::IsPressed("Quit", "Menu")) {
    ZAGLinks::PlaySound("sounds\\menuselect");
    OpenMenuPage(PageMain, MenuNetworkGame);
    // MenuSelection now belongs to the main page; an accept in the same step must not read it as a
    // network entry.
    return;
  }
  if (!accept) {
    return;
  }
  ZAGLinks::PlaySound("sounds\\menuselect");
  switch (MenuSelection) {
    case NetworkHost:
      // Only leaves a request; the page stays as it is.
      NetworkRequest = TNetworkRequest::Host;
      break;
    case NetworkJoin:
      // The last address joined, as far as it can be typed.
      EntryAddress.clear();
      for (const char c : ZAGLinks::Ini()->LastAddress) {
        if (IsAddressCharacter(c) && static_cast<int32_t>(EntryAddress.size()) < MaxAddressLength) {
          EntryAddress += c;
        }
      }
      OpenMenuPage(PageAddress, NetworkJoin);
      break;
    default:
      OpenMenuPage(PageMain, MenuNetworkGame);
      break;
  }
}

void ZAGame::ListReplays() {
  // Paths and texts share their index: the marker on a text picks the path at the same place, so
  // both must be filled together.
  ReplayPaths.clear();
  ReplayTexts.clear();
  const std::vector<TAGReplayListing> listed = ZAGReplayFolder(ZAGReplayFolder::DefaultFolder()).List();
  for (const TAGReplayListing& replay : listed) {
    if (static_cast<int32_t>(ReplayPaths.size()) == MostReplaysListed) break;
    const TAGReplayHeader& header = replay.Header;
    // "2026-12-30 23:40  Anna 3:5 CPU 2": the day and the minute the match began.
    ReplayPaths.push_back(replay.Path);
    ReplayTexts.push_back(header.Began.substr(0, 16) + "  " + header.Names[0] + " " + std::to_string(header.Score[0]) +
                          ":" + std::to_string(header.Score[1]) + " " + header.Names[1]);
  }
}

void ZAGame::ReplaysPageStep(bool up, bool down, bool accept) {
  // The entry to go back stands one after the last replay: with three replays they are 0 to 2 and
  // back is 3, with none back is 0 and the only entry.
  const auto back = static_cast<int32_t>(ReplayPaths.size());
  MoveSelection(up, down, back);
  if (ZAGLinks::IsPressed("Quit", "Menu") || (accept && MenuSelection == back)) {
    ZAGLinks::PlaySound("sounds\\menuselect");
    OpenMenuPage(PageMain, MenuReplays);
    return;
  }
  if (accept) {
    ZAGLinks::PlaySound("sounds\\menuselect");
    // In range, because MoveSelection stops at back and back itself was handled above.
    ReplayRequest = ReplayPaths[static_cast<size_t>(MenuSelection)];
  }
}

void ZAGame::OpenMenuPage(int32_t page, int32_t selection) {
  MenuPage = page;
  MenuSelection = selection;
  // The new page waits through the opening delay again, so the press that opened it does not act
  // on it. SetState is not used, so there is no fade.
  StateTime = 0.0f;
  MenuRepeat = 0.0f;
}

bool ZAGame::IsAddressCharacter(char c) {
  // Covers host names, dotted numbers and a colon; spaces and brackets cannot be typed.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
         c == '_' || c == ':';
}

void ZAGame::AddressKeyPress(char key) {
  // The codes are the ASCII control characters: 13 is Enter, 27 Escape and 8 Backspace. Enter does
  // nothing while the address is empty.
  switch (key) {
    case 13:
      if (!EntryAddress.empty()) {
        ZAGLinks::PlaySound("sounds\\menuselect");
        NetworkRequest = TNetworkRequest::Join;
      }
      break;
    case 27:
      OpenMenuPage(PageNetwork, NetworkJoin);
      break;
    case 8:
      if (!EntryAddress.empty()) {
        EntryAddress.pop_back();
      }
      break;
    default:
      if (IsAddressCharacter(key) && static_cast<int32_t>(EntryAddress.size()) < MaxAddressLength) {
        EntryAddress += key;
      }
      break;
  }
}

void ZAGame::HelpStep() {
  if (!ScreenOpened()) {
    return;
  }
  if (ZAGLinks::IsPressed("Help", "Menu") || ZAGLinks::IsPressed("Hint", "Menu")) {
    ZAGLinks::PlaySound("sounds\\menuselect");
    // When help came from the menu, SetState still sees the help state here and so keeps the menu
    // page and marker.
    SetState(ReturnState);
  }
  if (ZAGLinks::IsPressed("Accept", "Menu") || ZAGLinks::IsPressed("Quit", "Menu")) {
    ZAGLinks::PlaySound("sounds\\menuselect");
    SetState(ReturnState);
  }
}

void ZAGame::HighScoreStep() {
  if (!ScreenOpened()) {
    return;
  }
  if (ZAGLinks::IsPressed("Accept", "Menu") || ZAGLinks::IsPressed("Quit", "Menu")) {
    ZAGLinks::PlaySound("sounds\\menuselect");
    SetState(StateMenu);
  }
}

// The letters arrive through KeyPress; the step is needed only for the opening sound.
void ZAGame::NameEntryStep() { ScreenOpened(); }

void ZAGame::KeyPress(char key) {
  if (State == StateMenu && MenuPage == PageAddress) {
    AddressKeyPress(key);
    return;
  }
  if (State != StateNameEntry) {
    return;
  }
  switch (key) {
    case 13:
      if (EntryLength == 0) {
        EntryName = "brak";
      }
      HighScores->Insert(EntryName, EntryScore);
      // Called again to offer the other side's score. The side just entered is already freed, and
      // as State is still StateNameEntry the way ends at the high score table if nothing is left
      // to offer.
      EndMatch();
      break;
    case 27:
      SetState(StateMenu);
      break;
    case 8:
      if (EntryLength > 0) {
        // EntryLength must stay equal to the length of EntryName, as it alone decides whether a
        // character can be removed or added.
        EntryName.pop_back();
        --EntryLength;
      }
      break;
    default:
      if (EntryLength < MaxNameLength) {
        EntryName += key;
        ++EntryLength;
      }
      break;
  }
}

void ZAGame::NewMatch() { NewMatch(ZMRandom::Random(UINT32_MAX)); }

void ZAGame::NewMatch(uint32_t seed) {
  // The old match is ended before its state is touched, while InMatch still speaks of it.
  if (FMatchListener != nullptr && InMatch()) {
    FMatchListener->MatchEnded();
  }
  MatchSeed = seed;
  // Together with the commands the seed decides the match, so a recorded one can be played through
  // again.
  Random.State = seed;
  ReturnState = StateNone;
  MenuPage = PageMain;
  ClearLists();
  FreePlayers();
  // Both sides begin as the computer's.
  PlayerOne = new ZAGPlayer(this, 1, ZAGPlayer::ModeComputer);
  PlayerTwo = new ZAGPlayer(this, 2, ZAGPlayer::ModeComputer);

  ClearLists();
  static_cast<ZAEPaddle*>(CreateEntity(ZAEntity::KindPaddle))->SetSide(1);
  static_cast<ZAEPaddle*>(CreateEntity(ZAEntity::KindPaddle))->SetSide(2);
  SetState(StateServe);
  ServeAngle = 270.0f;
  MosaicTime = 0.0f;
  FlowersTime = 0.0f;
  SlowMotionTime = 0.0f;
  CrystalsToGrow = 0;
  ConcaveTime = 0.0f;
  Paused = false;
  PowerUpTime = 0.0f;
  if (FMatchListener != nullptr) {
    // Told last, when the seed, the players and the paddles of the new match are in place.
    FMatchListener->MatchBegan(seed);
  }
}

namespace {
// Marks the layout of a saved state, so that bytes of another layout are refused.
constexpr uint32_t StateLayout = 0x54525331;  // "TRS1"
// A bound of 16384 on the count LoadState reads, so that damaged bytes cannot ask for an endless
// number of entities.
constexpr uint32_t MostEntities = 1u << 14;
}  // namespace

void ZAGame::SaveState(TAGRulesState& state) const {
  // The order and types of these values are the format: LoadState must read them in exactly the
  // same way, so a change here needs the same change there and a new StateLayout.
  TAGStateWriter out(state);
  out.Put(StateLayout);
  out.Put(State);
  out.Put(StateTime);
  out.Put(ReturnState);
  out.Put(ServeAngle);
  out.Put(PowerUpTime);
  out.Put(Paused);
  out.Put(MosaicTime);
  out.Put(FlowersTime);
  out.Put(SlowMotionTime);
  out.Put(CrystalsToGrow);
  out.Put(ConcaveTime);
  out.Put(Random.State);
  out.Put(MatchSeed);
  for (const ZAGPlayer* player : {PlayerOne, PlayerTwo}) {
    // A mode of -1 stands for a player who is gone; LoadState then frees its own.
    out.Put(player != nullptr ? player->Mode : -1);
    out.Put(player != nullptr ? player->Score : 0);
  }
  // Trails are a picture of where the ball went, not rules: a loaded ball
  // begins a new one.
  uint32_t count = 0;
  // Must leave out the same entities as the loop below, or the reader would expect more than was
  // written.
  for (int32_t i = 0; i < EntityCount(); ++i) count += Entity(i)->Kind != ZAEntity::KindTrail;
  out.Put(count);
  for (int32_t i = 0; i < EntityCount(); ++i) {
    const ZAEntity* entity = Entity(i);
    if (entity->Kind == ZAEntity::KindTrail) continue;
    out.Put(entity->Kind);
    entity->SaveState(out);
  }
}

bool ZAGame::LoadState(const TAGRulesState& state) {
  TAGStateReader in(state);
  // The lists are emptied even when the state is then refused. A false return leaves no entities,
  // and the fields read up to that point already hold new values, so the caller cannot go on with
  // the old match.
  ClearLists();
  if (in.Get<uint32_t>() != StateLayout) return false;
  // Assigned directly and not through SetState, which would reset StateTime and could start a
  // fade.
  in.Get(State);
  in.Get(StateTime);
  in.Get(ReturnState);
  in.Get(ServeAngle);
  in.Get(PowerUpTime);
  in.Get(Paused);
  in.Get(MosaicTime);
  in.Get(FlowersTime);
  in.Get(SlowMotionTime);
  in.Get(CrystalsToGrow);
  in.Get(ConcaveTime);
  in.Get(Random.State);
  in.Get(MatchSeed);
  for (int32_t side = 1; side <= 2; ++side) {
    const auto mode = in.Get<int32_t>();
    const auto score = in.Get<int32_t>();
    ZAGPlayer*& player = side == 1 ? PlayerOne : PlayerTwo;
    if (mode != ZAGPlayer::ModeHuman && mode != ZAGPlayer::ModeComputer) {
      delete player;
      player = nullptr;
      continue;
    }
    if (player == nullptr) player = new ZAGPlayer(this, side, mode);
    if (player->Mode != mode) player->SetMode(mode);
    player->Score = score;
  }
  const auto count = in.Get<uint32_t>();
  if (count > MostEntities) in.Fail();
  for (uint32_t i = 0; i < count && !in.Failed(); ++i) {
    const auto kind = in.Get<int32_t>();
    // Trails are never written, so one found here means damaged bytes, as does a kind outside the
    // range.
    if (kind < ZAEntity::KindPaddle || kind > ZAEntity::KindPowerUp || kind == ZAEntity::KindTrail) {
      in.Fail();
      break;
    }
    MakeEntity(kind)->LoadState(in);
  }
  if (!in.Whole()) {
    ClearLists();
    return false;
  }
  // The time left over was meant for particles that are gone now.
  ParticleTime = 0.0f;
  return true;
}

uint64_t ZAGame::StateHash() {
  // Hashes the saved form, so trails and particles do not count. The buffer is a member and is
  // used again at each call.
  SaveState(FHashState);
  return FHashState.Hash();
}

void ZAGame::Goal(int32_t side, bool ownGoal) {
  if (ZAGPlayer* player = GetPlayer(side)) {
    player->AddPoint();
  }
  SetState(StateServe);
  // An own goal changes only the kind of flash; the point goes to the given side either way.
  ZAGLinks::FlashScore(ownGoal ? 1 : 0);
  ServeAngle = side == 1 ? 90.0f : 270.0f;
  if (FMatchListener != nullptr) {
    // Comes after the score, the state and the serve angle are set. The step was already counted
    // by StepPlayed, which is why ZAGGoalReplay takes its count less one as the goal's step.
    FMatchListener->GoalScored();
  }
}

void ZAGame::EndMatch() {
  if (FMatchListener != nullptr && InMatch()) {
    FMatchListener->MatchEnded();
  }
  // Stops at the first score that makes the table, so player two waits until the first name is
  // entered and KeyPress calls EndMatch again. Only when neither side has a score to offer does
  // the state move on.
  if (OfferScore(PlayerOne, 1) || OfferScore(PlayerTwo, 2)) {
    return;
  }
  SetState(State == StateNameEntry ? StateHighScore : StateMenu);
}

bool ZAGame::OfferScore(ZAGPlayer*& player, int32_t side) {
  if (player == nullptr || !player->IsHuman()) {
    return false;
  }
  const int32_t score = player->Score;
  const int32_t rank = HighScores->Rank(score);
  // Freed whether or not the score ranks, so that a later EndMatch cannot offer it again. The
  // score was copied out above, and the reference lets the caller's pointer be cleared.
  delete player;
  player = nullptr;
  if (rank == -1) {
    return false;
  }
  StartNameEntry(side, score);
  return true;
}

void ZAGame::StartNameEntry(int32_t side, int32_t score) {
  EntryName.clear();
  EntryLength = 0;
  EntryPlayer = side;
  EntryScore = score;
  SetState(StateNameEntry);
}

void ZAGame::MusicStep() {
  if (!ZAGLinks::Ini()->BackgroundMusic) {
    return;
  }
  if (!MusicStarted) {
    // Set before the call, so music that cannot be played is tried once and not at every step.
    MusicStarted = true;
    MusicChannel = ZAGLinks::PlayMusic("sounds\\hydrotopos");
  }
}
