#pragma once
// The referee and state machine of the game. It owns the two players, the
// entities on the board, the particle systems and the high-score table; it
// runs the main menu, the help and hint screens, the high-score table and the
// name entry; it serves the ball, counts goals, places power-ups, counts down
// their effects, applies slow motion and pause, and loops the music.
//
// A match has no score limit: it goes on until a player quits it. Each side is
// played by a human or by the computer, which holds every side no human plays.

#include "app_game_command.h"
#include "app_game_localcommands.h"
#include "app_game_matchlistener.h"
#include "app_game_rulesstate.h"
#include "app_game_stepclock.h"
#include "math_random.h"
#include "zok_object.h"

#include <cstdint>
#include <string>
#include <vector>

class ZAEntity;
class ZAGHighScore;
class ZAGPlayer;
class ZAParticle;
class ZRList;

class ZAGame : public ZOKObject {
public:
  static constexpr int32_t StateNone = -1;
  static constexpr int32_t StatePlay = 0;
  static constexpr int32_t StateServe = 1;
  static constexpr int32_t StateMenu = 2;
  static constexpr int32_t StateHelp = 3;
  static constexpr int32_t StateHighScore = 4;
  static constexpr int32_t StateNameEntry = 5;
  static constexpr int32_t StateHint = 6;

  // Main-menu entries, by MenuSelection.
  static constexpr int32_t MenuStartGame = 0;
  static constexpr int32_t MenuNetworkGame = 1;
  static constexpr int32_t MenuHighScore = 2;
  static constexpr int32_t MenuHelp = 3;
  static constexpr int32_t MenuReplays = 4;
  static constexpr int32_t MenuQuit = 5;

  // The pages of the menu state: the main menu, the network page (host,
  // join, back) and the entry of the address to join.
  static constexpr int32_t PageMain = 0;
  static constexpr int32_t PageNetwork = 1;
  static constexpr int32_t PageAddress = 2;
  // The newest recorded matches, and "Back".
  static constexpr int32_t PageReplays = 3;
  static constexpr int32_t MostReplaysListed = 10;
  // Network-page entries, by MenuSelection.
  static constexpr int32_t NetworkHost = 0;
  static constexpr int32_t NetworkJoin = 1;
  static constexpr int32_t NetworkBack = 2;

  // What the menu asks of network play; the application starts it and
  // clears the request.
  enum class TNetworkRequest { None, Host, Join };

  static constexpr int32_t MaxNameLength = 25;
  // A host name or IPv4 address with an optional ":port".
  static constexpr int32_t MaxAddressLength = 32;

  explicit ZAGame(ZOKObject* owner);
  ~ZAGame() override;
  const char* ClassName() const override { return "ZAGame"; }

  // Loads the high-score table, then opens a match at once or the menu.
  void Start(bool startMatch);
  // One frame: runs as many fixed steps of the rules as the frame's time
  // asks for. A key pressed in the frame is seen by its first step only.
  // Then the particles move by the game time of those steps.
  void Update();
  // One fixed step of the rules: each side's command from its source, then
  // the state's step, the power-up count-downs, the entities and the music.
  // In a match it adds its game time to ParticleTime, which the particles get
  // at the frame's end.
  void Step();
  // Where a side's commands come from; nullptr: this machine's keys and pads.
  // The source stays the caller's.
  void SetCommandSource(int32_t side, ZAGCommandSource* source);
  // Each side's source fills its command for the coming step (Step does so first).
  void GatherCommands();
  // Who hears the matches (a recorder); nullptr: nobody.
  void SetMatchListener(ZAGMatchListener* listener) { FMatchListener = listener; }
  ZAGMatchListener* MatchListener() const { return FMatchListener; }
  // The source of a side's commands now.
  ZAGCommandSource* CommandSource(int32_t side) const { return FSources[side == 2 ? 1 : 0]; }
  // Whether a match is being played (serve or play), not the menu or a screen.
  bool InMatch() const { return IsMatchState(State); }
  static bool IsMatchState(int32_t state) { return state == StatePlay || state == StateServe; }
  // Takes every particle system off the board (a recording moved to another moment).
  void ClearParticles();
  // What the side (1 or 2) asks of the current step.
  const TAGCommand& Command(int32_t side) const { return Commands[side == 2 ? 1 : 0]; }
  // Characters typed into the window: the name entry's text.
  void KeyPress(char key);
  void SetState(int32_t state);
  // Shows a page of the menu with the marker on the given entry; the page
  // opens as a screen does (its sound, then a short wait before keys count).
  void OpenMenuPage(int32_t page, int32_t selection);
  // Whether a character may stand in a typed address.
  static bool IsAddressCharacter(char c);
  ZAGPlayer* GetPlayer(int32_t side) const;

  // A new entity enters the board (a power-up appears).
  ZAEntity* CreateEntity(int32_t kind);
  // Takes the entity off the board and frees it at once.
  void RemoveEntity(ZAEntity* entity);
  int32_t EntityCount() const;
  ZAEntity* Entity(int32_t index) const;
  ZAParticle* CreateParticle(int32_t kind);
  // Takes the system off the board and keeps it, with its particles, for the
  // next system of its kind.
  void RemoveParticle(ZAParticle* system);
  int32_t ParticleCount() const;
  ZAParticle* Particle(int32_t index) const;

  // The rules' whole state, and back: a loaded state plays on exactly as the
  // saved one did. The particles and the ball's trail are a picture: a load
  // clears them.
  // False for bytes that are no state this game saved (the board is empty then).
  void SaveState(TAGRulesState& state) const;
  bool LoadState(const TAGRulesState& state);
  // The hash of the rules' state now.
  uint64_t StateHash();

  // Called by the ball when it crosses a goal line.
  void Goal(int32_t side, bool ownGoal);
  // A new match; its rules draw from a sequence seeded from the process's
  // random sequence, or from the given seed (a recorded match played again).
  void NewMatch();
  void NewMatch(uint32_t seed);
  // Offers the humans' scores to the high-score table, one name entry after
  // the other, then shows the table or the menu.
  void EndMatch();
  // Update passes from the last entry to the first; an entry may remove
  // itself or others, and an index past the list's new end is skipped.
  void UpdateEntities();
  // Moves every particle system by the given seconds of game time.
  void UpdateParticles(float seconds);
  // Where between the state before the latest step (0) and after it (1) the
  // frame is drawn: the step clock's time left over, in steps. Moving things
  // are drawn there, so that their motion is even from frame to frame
  // although a frame holds a varying number of steps.
  float DrawBlend() const { return StepClock.Leftover(); }

  ZAGPlayer* PlayerOne = nullptr;
  ZAGPlayer* PlayerTwo = nullptr;
  int32_t State = StateNone;
  float StateTime = 0.0f;
  float ServeAngle = 270.0f;
  float PowerUpTime = 0.0f;
  bool Paused = false;
  int32_t MenuSelection = 0;
  int32_t MenuPage = PageMain;
  // The address typed on the join page, host or host:port.
  std::string EntryAddress;
  TNetworkRequest NetworkRequest = TNetworkRequest::None;
  // The recordings the replay page lists, newest first, as its lines show
  // them; and the one chosen there, which the application plays and clears.
  std::vector<std::string> ReplayPaths;
  std::vector<std::string> ReplayTexts;
  std::string ReplayRequest;
  float MenuRepeat = 0.0f;
  int32_t ReturnState = StateNone;
  std::string EntryName;
  int32_t EntryLength = 0;
  int32_t EntryPlayer = 0;
  int32_t EntryScore = 0;
  // The power-up effects: active while above 0.
  float MosaicTime = 0.0f;
  float FlowersTime = 0.0f;
  float SlowMotionTime = 0.0f;
  int32_t CrystalsToGrow = 0;
  float ConcaveTime = 0.0f;
  // The music is started once, on the first frame, and loops on the sound
  // device from then on; a missing file is not tried again.
  bool MusicStarted = false;
  uint32_t MusicChannel = 0;
  ZRList* Entities = nullptr;
  ZRList* Particles = nullptr;
  ZAGHighScore* HighScores = nullptr;
  ZAGStepClock StepClock;
  // Each side's command for the current step, side 1 first.
  TAGCommand Commands[2];
  // The rules' own random sequence, and the seed the match began with.
  TRandomSequence Random;
  uint32_t MatchSeed = 0;
  // Game time the rules' steps of the current frame have run in a match so
  // far: the particles owe it until the frame's end.
  float ParticleTime = 0.0f;

  // Starts the looping background music once, when the settings want it; a
  // joining machine, whose rules rest, calls it itself.
  void MusicStep();

private:
  void MatchStep();
  void ServeBall();
  void PowerUpStep();
  void CountDownStep();
  void MenuStep();
  // The menu's keys and the joysticks of both players: up, down and accept.
  void ReadMenuKeys(bool& up, bool& down, bool& accept);
  void MainPageStep(bool up, bool down, bool accept);
  void NetworkPageStep(bool up, bool down, bool accept);
  void ReplaysPageStep(bool up, bool down, bool accept);
  // Reads the replay folder's newest recordings for the replay page.
  void ListReplays();
  // One marker step within entries 0 .. last, with its sound.
  void MoveSelection(bool up, bool down, int32_t last);
  // The join page's text: a character typed, Enter joins, Escape goes back.
  void AddressKeyPress(char key);
  void HelpStep();
  void HighScoreStep();
  void NameEntryStep();
  // The menu screens' opening sound at 0.1 seconds; true once their 0.2-second
  // wait is over.
  bool ScreenOpened();
  // A human player leaves the match; true when its score earned a name entry.
  bool OfferScore(ZAGPlayer*& player, int32_t side);
  void StartNameEntry(int32_t side, int32_t score);
  void ClearLists();
  // Each entity notes where it stands before the frame's last step.
  void KeepStepStarts();
  void FreePlayers();
  ZAParticle* TakeSpareParticle(int32_t kind);
  // An entity of the kind on the board, as it is made: nothing announced.
  ZAEntity* MakeEntity(int32_t kind);

  // Particle systems off the board, waiting for reuse; still the game's
  // children, freed with it.
  std::vector<ZAParticle*> FSpareParticles;
  ZAGLocalCommands FLocalCommands;
  TAGRulesState FHashState;
  ZAGCommandSource* FSources[2] = {&FLocalCommands, &FLocalCommands};
  ZAGMatchListener* FMatchListener = nullptr;
};
