#include "app_entity_ball.h"
#include "app_entity_effects.h"
#include "app_entity_paddle.h"
#include "app_entity_powerup.h"
#include "app_particle_main.h"
#include "app_game_highscore.h"
#include "app_game_player.h"
#include "app_game_replayfolder.h"
#include "game_fixture.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using GameTest = GameFixture;

TEST_F(GameTest, AMatchServesTowardsTheLeftAfterTwoSeconds) {
  game->Start(true);
  EXPECT_EQ(game->State, ZAGame::StateServe);
  ASSERT_NE(game->PlayerOne, nullptr);
  EXPECT_TRUE(game->PlayerOne->IsComputer());
  EXPECT_TRUE(game->PlayerTwo->IsComputer());
  EXPECT_EQ(CountKind(ZAEntity::KindPaddle), 2);
  Run(1.75f, 250);
  EXPECT_EQ(CountKind(ZAEntity::KindBall), 0);
  Frame(250);
  EXPECT_EQ(game->State, ZAGame::StatePlay);
  ASSERT_EQ(CountKind(ZAEntity::KindBall), 1);
  EXPECT_EQ(CountKind(ZAEntity::KindWarp), 4);
  const auto* ball = static_cast<ZAEBall*>(game->Entity(2));
  EXPECT_FLOAT_EQ(ball->Heading, 270.0f);
  EXPECT_FLOAT_EQ(ball->Speed, 400.0f);
  // The high-score file is made on the first start.
  EXPECT_FALSE(env.ReadFile("data/highscore.data").empty());
}

// Frames of one length, each checked after it ran: the drawn coordinate must
// advance by the same distance every frame; answers the least and the most
// the rule coordinate moved in a frame.
template <typename TRule, typename TDrawn, typename TCheck>
std::pair<float, float> DrawnAdvancesEvenly(GameFixture& fixture, int64_t ms, int64_t frames, TRule rule,
                                            TDrawn drawn, float even, TCheck check) {
  float ruleAt = rule();
  float drawnAt = drawn();
  float least = 1e9f;
  float most = 0.0f;
  for (int64_t i = 0; i < frames; ++i) {
    fixture.Frame(ms);
    EXPECT_NEAR(drawn() - drawnAt, even, 2e-3f) << "frame " << i;
    least = std::min(least, std::fabs(rule() - ruleAt));
    most = std::max(most, std::fabs(rule() - ruleAt));
    ruleAt = rule();
    drawnAt = drawn();
    check();
  }
  return {least, most};
}

TEST_F(GameTest, MovingThingsAreDrawnEvenlyWhileTheRulesMoveThemInSteps) {
  // Frames of 2 ms hold no step or one, frames of 10 ms two or three, frames
  // of 33 ms eight or nine: the rules move the paddle and the ball by uneven
  // jumps, the drawn paddle, ball and head of the trail by the same distance
  // every frame.
  for (const int64_t ms : {2, 10, 33}) {
    SCOPED_TRACE(ms);
    TearDown();
    SetUp();
    ini->BallSpeedUpIncrease = 0.0f;
    game->Start(true);
    // A human joins on the left and holds Down during the serve.
    Hold("Down", "Player1");
    Frame(ms);
    Hold("Down", "Player1");  // from now on held, no longer a new press
    Run(0.05f, ms);
    ASSERT_TRUE(game->PlayerOne->IsHuman());
    const ZAEntity* paddle = game->Entity(0);
    const auto [paddleLeast, paddleMost] = DrawnAdvancesEvenly(
        *this, ms, 200 / ms, [paddle] { return paddle->Position.y; }, [paddle] { return paddle->DrawnPosition().y; },
        ini->MaxPaddleSpeed * static_cast<float>(ms) / 1000.0f, [] {});
    EXPECT_NEAR(paddleMost - paddleLeast, ini->MaxPaddleSpeed * ZAGStepClock::StepSeconds, 1e-3f);
    Hold("Down", "Player1", false);

    // Served; a ball born in the latest step is drawn where it is, so the
    // blend starts with its second step.
    while (game->State != ZAGame::StatePlay) Frame(ms);
    Run(0.02f, ms);
    ASSERT_EQ(CountKind(ZAEntity::KindBall), 1);
    const auto* ball = static_cast<ZAEBall*>(game->Entity(2));
    const auto [ballLeast, ballMost] = DrawnAdvancesEvenly(
        *this, ms, 300 / ms, [ball] { return ball->Position.x; }, [ball] { return ball->DrawnPosition().x; },
        -ball->Speed * static_cast<float>(ms) / 1000.0f, [this, ball] {
          ASSERT_EQ(game->State, ZAGame::StatePlay);
          ZAETElement head;
          ASSERT_NE(ball->Trail, nullptr);
          if (ball->Trail->DrawnHead(head)) {
            EXPECT_NEAR(head.Point.x, ball->DrawnPosition().x, 1e-3f);
            EXPECT_NEAR(head.Point.y, ball->DrawnPosition().y, 1e-3f);
          }
        });
    EXPECT_NEAR(ballMost - ballLeast, ball->Speed * ZAGStepClock::StepSeconds, 1e-3f);
  }
}

TEST_F(GameTest, WithoutAMatchTheGameOpensTheMenu) {
  game->Start(false);
  EXPECT_EQ(game->State, ZAGame::StateMenu);
  EXPECT_EQ(game->PlayerOne, nullptr);
  Run(1.0f);
  EXPECT_EQ(game->EntityCount(), 0);
}

TEST_F(GameTest, PauseAndHelpHoldTheServe) {
  game->Start(true);
  Run(1.0f, 250);
  game->Paused = true;
  Run(5.0f, 250);
  EXPECT_FLOAT_EQ(game->StateTime, 1.0f);
  EXPECT_EQ(game->State, ZAGame::StateServe);
  game->Paused = false;
  Run(0.75f, 250);
  EXPECT_EQ(game->State, ZAGame::StateServe);
  Frame(250);
  EXPECT_EQ(game->State, ZAGame::StatePlay);

  // Help freezes the match; coming back restarts the two seconds of a serve.
  game->RemoveEntity(game->Entity(2));  // the ball
  game->Goal(1, false);
  Run(1.5f, 250);
  game->SetState(ZAGame::StateHelp);
  EXPECT_EQ(game->ReturnState, ZAGame::StateServe);
  Run(3.0f, 250);
  EXPECT_EQ(CountKind(ZAEntity::KindBall), 0);
  game->SetState(game->ReturnState);
  Run(1.75f, 250);
  EXPECT_EQ(CountKind(ZAEntity::KindBall), 0);
  Frame(250);
  EXPECT_EQ(CountKind(ZAEntity::KindBall), 1);
}

TEST_F(GameTest, PowerUpsComeEveryTimerWhileThereIsRoom) {
  game->Start(true);
  game->Paused = false;
  ini->PowerUpTimer = 1.0f;
  ini->MaximumPowerUpsPresent = 3;
  // Keep the ball away: serve never ends.
  game->State = ZAGame::StateServe;
  for (int i = 0; i < 3; ++i) {
    game->StateTime = 0.0f;
    Run(1.02f, 20);
  }
  EXPECT_EQ(CountKind(ZAEntity::KindPowerUp), 3);
  game->StateTime = 0.0f;
  Run(1.02f, 20);  // a full board: the attempt makes nothing ...
  EXPECT_EQ(CountKind(ZAEntity::KindPowerUp), 3);
  EXPECT_LT(game->PowerUpTime, 0.1f);  // ... and waits a full period again
}

TEST_F(GameTest, SlowMotionHalvesGameTimeAndRunsDownOnIt) {
  game->Start(true);
  game->SlowMotionTime = 4.0f;
  game->MosaicTime = 4.0f;
  Run(7.9f, 20);
  EXPECT_GT(game->SlowMotionTime, 0.0f);
  EXPECT_GT(game->MosaicTime, 0.0f);
  EXPECT_FLOAT_EQ(Engine->Timer->Speed, 1.0f);  // back to full speed outside the match step
  Run(0.2f, 20);
  EXPECT_LE(game->SlowMotionTime, 0.0f);
  EXPECT_LE(game->MosaicTime, 0.0f);
}

TEST_F(GameTest, PlayerNamesComeFromTheSettingsOfTheirSide) {
  ini->Player1.PlayerName = "";
  ini->Player1.CPUName = std::string(40, 'C');
  ini->Player2.PlayerName = "Anna";
  ini->Player2.CPUName = "HAL";
  game->NewMatch();
  EXPECT_EQ(game->PlayerOne->Name, std::string(32, 'C'));
  EXPECT_EQ(game->PlayerTwo->Name, "HAL");
  game->PlayerOne->Join();
  game->PlayerTwo->Join();
  EXPECT_EQ(game->PlayerOne->Name, "");
  EXPECT_EQ(game->PlayerTwo->Name, "Anna");
  game->PlayerTwo->TimeOut();
  EXPECT_EQ(game->PlayerTwo->Name, "HAL");
}

TEST_F(GameTest, TwoHumansEnterTheirNamesLeftFirst) {
  game->Start(true);
  game->PlayerOne->Join();
  game->PlayerTwo->Join();
  game->PlayerOne->Score = 3;
  game->PlayerTwo->Score = 0;
  game->EndMatch();
  ASSERT_EQ(game->State, ZAGame::StateNameEntry);
  EXPECT_EQ(game->EntryPlayer, 1);
  EXPECT_EQ(game->EntryScore, 3);
  game->KeyPress('A');
  for (char c : std::string(30, 'x')) game->KeyPress(c);
  EXPECT_EQ(game->EntryLength, 25);
  EXPECT_EQ(game->EntryName, "A" + std::string(24, 'x'));
  game->KeyPress(8);
  game->KeyPress('!');
  game->KeyPress(13);
  EXPECT_EQ(game->HighScores->Entry(1).Name, "A" + std::string(23, 'x') + "!");
  EXPECT_EQ(game->HighScores->Entry(1).Score, 3);

  ASSERT_EQ(game->State, ZAGame::StateNameEntry);
  EXPECT_EQ(game->EntryPlayer, 2);
  EXPECT_EQ(game->EntryName, "");
  game->KeyPress(8);  // nothing to delete
  game->KeyPress(13);
  EXPECT_EQ(game->HighScores->Entry(3).Name, "brak");  // 0 points: behind "HAL"
  EXPECT_EQ(game->State, ZAGame::StateHighScore);
  game->KeyPress('z');  // no entry open: ignored
  EXPECT_EQ(game->EntryName, "brak");

  // Everything is on disk already.
  ZAGHighScore reread(nullptr);
  reread.Load();
  EXPECT_EQ(reread.Entry(3).Name, "brak");
}

TEST_F(GameTest, EscapeSkipsTheSecondEntryAndComputersNeverEnter) {
  game->Start(true);
  game->PlayerOne->Join();
  game->PlayerTwo->Join();
  game->EndMatch();
  ASSERT_EQ(game->EntryPlayer, 1);
  game->KeyPress(27);
  EXPECT_EQ(game->State, ZAGame::StateMenu);
  EXPECT_EQ(game->HighScores->Entry(2).Name, "empty");

  game->NewMatch();
  game->PlayerOne->Score = 99;  // computer players
  game->EndMatch();
  EXPECT_EQ(game->State, ZAGame::StateMenu);
  EXPECT_EQ(game->HighScores->Entry(1).Name, "HAL");
}

TEST_F(GameTest, MenuNavigationWithAndWithoutQuit) {
  for (const bool canQuit : {true, false}) {
    ini->CanQuit = canQuit;
    game->Start(false);
    game->MenuSelection = 0;
    Tap("Down");  // before 0.2 seconds nothing moves
    EXPECT_EQ(game->MenuSelection, 0);
    Run(0.2f);
    for (int i = 0; i < 5; ++i) Tap("Down", i % 2 ? "Player1" : "Menu");
    EXPECT_EQ(game->MenuSelection, canQuit ? ZAGame::MenuQuit : ZAGame::MenuReplays);
    Tap("Quit");
    EXPECT_EQ(app->QuitRequested, canQuit);
    app->QuitRequested = false;
    for (int i = 0; i < 5; ++i) Tap("Up", "Player2");
    EXPECT_EQ(game->MenuSelection, 0);
  }
  // Accept on each entry.
  Tap("Down");
  Tap("Down");
  Tap("Accept");
  EXPECT_EQ(game->State, ZAGame::StateHighScore);
  Run(0.2f);
  Tap("Accept");
  EXPECT_EQ(game->State, ZAGame::StateMenu);
  Run(0.2f);
  Tap("Down");
  Tap("Accept");
  EXPECT_EQ(game->State, ZAGame::StateHelp);
  EXPECT_EQ(game->ReturnState, ZAGame::StateMenu);
  Run(0.2f);
  Tap("Hint");
  EXPECT_EQ(game->State, ZAGame::StateMenu);
  Run(0.2f);
  game->MenuSelection = 0;
  Tap("Accept");
  EXPECT_EQ(game->State, ZAGame::StateServe);
}

// The network page: reached from the main menu, left with Escape or "Back";
// its entries ask the application to host or open the address page.
TEST_F(GameTest, TheNetworkPageHostsJoinsAndGoesBack) {
  game->Start(false);
  Run(0.2f);
  Tap("Down");
  Tap("Accept");
  EXPECT_EQ(game->State, ZAGame::StateMenu);
  EXPECT_EQ(game->MenuPage, ZAGame::PageNetwork);
  EXPECT_EQ(game->MenuSelection, ZAGame::NetworkHost);
  Tap("Accept");  // the page opens like a screen: keys wait 0.2 seconds
  EXPECT_EQ(game->NetworkRequest, ZAGame::TNetworkRequest::None);

  // Escape goes back with the marker on "Network Game", even where Escape
  // on the main menu quits.
  ini->CanQuit = true;
  Run(0.2f);
  Tap("Quit");
  EXPECT_EQ(game->MenuPage, ZAGame::PageMain);
  EXPECT_EQ(game->MenuSelection, ZAGame::MenuNetworkGame);
  EXPECT_FALSE(app->QuitRequested);

  struct Case {
    int32_t Downs;
    int32_t Page;  // after Accept
    ZAGame::TNetworkRequest Request;
  };
  const Case cases[] = {
      {0, ZAGame::PageNetwork, ZAGame::TNetworkRequest::Host},
      {1, ZAGame::PageAddress, ZAGame::TNetworkRequest::None},
      {2, ZAGame::PageMain, ZAGame::TNetworkRequest::None},
      {5, ZAGame::PageMain, ZAGame::TNetworkRequest::None},  // the marker stops at "Back"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Downs);
    game->SetState(ZAGame::StateMenu);
    game->OpenMenuPage(ZAGame::PageNetwork, ZAGame::NetworkHost);
    game->NetworkRequest = ZAGame::TNetworkRequest::None;
    Run(0.2f);
    for (int32_t i = 0; i < c.Downs; ++i) Tap("Down", "Player2");
    Tap("Accept");
    EXPECT_EQ(game->State, ZAGame::StateMenu);
    EXPECT_EQ(game->MenuPage, c.Page);
    EXPECT_EQ(game->NetworkRequest, c.Request);
  }

  // Any other way into the menu opens the main page: after a match with the
  // marker where the match put it, after a join with it on "Network Game".
  game->OpenMenuPage(ZAGame::PageNetwork, ZAGame::NetworkHost);
  game->NewMatch();
  game->MenuSelection = ZAGame::MenuQuit;
  game->EndMatch();
  EXPECT_EQ(game->MenuPage, ZAGame::PageMain);
  EXPECT_EQ(game->MenuSelection, ZAGame::MenuQuit);
  game->OpenMenuPage(ZAGame::PageAddress, ZAGame::NetworkJoin);
  game->SetState(ZAGame::StateMenu);
  EXPECT_EQ(game->MenuPage, ZAGame::PageMain);
  EXPECT_EQ(game->MenuSelection, ZAGame::MenuNetworkGame);
}

// The address is typed like a name: the last address joined to start with,
// Backspace, a length limit, Enter joins, Escape goes back. Only characters of
// a host name, an IPv4 address and a port count; the players' keys do not
// move anything while the page is open.
TEST_F(GameTest, TheJoinPageTakesATypedAddress) {
  struct Case {
    const char* LastAddress;
    const char* Typed;  // \b Backspace
    const char* Shown;
  };
  const Case cases[] = {
      {"", "10.0.0.7", "10.0.0.7"},
      {"gamebox.local:5000", "\b\b\b\b1", "gamebox.local:1"},
      {"bad name!\n", "", "badname"},
      {"", "host name;[x]/", "hostnamex"},
      {"", "\b\b", ""},
      {"", "abcdefghij.abcdefghij.abcdefghij.abcdefghij", "abcdefghij.abcdefghij.abcdefghij"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    ini->LastAddress = c.LastAddress;
    game->Start(false);
    game->OpenMenuPage(ZAGame::PageNetwork, ZAGame::NetworkJoin);
    Run(0.2f);
    Tap("Accept");
    ASSERT_EQ(game->MenuPage, ZAGame::PageAddress);
    Run(0.2f);
    for (const char* key = c.Typed; *key != '\0'; ++key) game->KeyPress(*key == '\b' ? 8 : *key);
    EXPECT_EQ(game->EntryAddress, c.Shown);
    for (const char* key : {"Up", "Down"}) Tap(key, "Player1");
    Tap("Accept");
    Tap("Quit");
    EXPECT_EQ(game->MenuPage, ZAGame::PageAddress);
    EXPECT_EQ(game->NetworkRequest, ZAGame::TNetworkRequest::None);
    game->KeyPress(13);
    EXPECT_EQ(game->NetworkRequest, c.Shown[0] != '\0' ? ZAGame::TNetworkRequest::Join
                                                        : ZAGame::TNetworkRequest::None);
    game->NetworkRequest = ZAGame::TNetworkRequest::None;
  }
  game->KeyPress(27);
  EXPECT_EQ(game->MenuPage, ZAGame::PageNetwork);
  EXPECT_EQ(game->MenuSelection, ZAGame::NetworkJoin);
  // No high-score name is typed on the way.
  EXPECT_EQ(game->EntryName, "");
}

TEST_F(GameTest, AJoystickMovesTheMenuOnceEveryThreeTenths) {
  ini->Player2.Joypad = 1;
  TDIJoy* stick = Stick(0);
  game->Start(false);
  Run(0.2f, 20);
  stick->State.Y = 65535;
  Frame(20);
  EXPECT_EQ(game->MenuSelection, 1);
  Run(0.26f, 20);
  EXPECT_EQ(game->MenuSelection, 1);
  Run(0.06f, 20);
  EXPECT_EQ(game->MenuSelection, 2);
  stick->State.Y = 32767;  // centred: the next push moves at once
  Frame(20);
  stick->State.Y = 0;
  Frame(20);
  EXPECT_EQ(game->MenuSelection, 1);
  stick->State.Y = 32767;
  stick->State.Buttons[0] = 0x80;
  Frame(20);
  EXPECT_EQ(game->MenuPage, ZAGame::PageNetwork);
}

// The replay page lists the newest recordings and asks the application to
// play the one chosen; Escape and "Back" return to the main menu.
TEST_F(GameTest, TheReplayPageListsTheNewestRecordingsAndAsksForTheOneChosen) {
  const ZAGReplayFolder folder(ZAGReplayFolder::DefaultFolder());
  std::vector<std::string> stored;
  for (const char* began : {"2026-12-30 20:00:00", "2026-12-30 21:15:30"}) {
    ZAGReplay replay;
    replay.Header.Began = began;
    replay.Header.Names = {"Anna", "CPU 2"};
    replay.Header.Score = {3, began[12] == '1' ? 1 : 5};
    replay.Append(TAGCommand{}, TAGCommand{});
    stored.push_back(folder.Store(replay, 50));
  }
  game->Start(false);
  game->MenuSelection = ZAGame::MenuReplays;
  Run(0.2f);
  Tap("Accept");
  ASSERT_EQ(game->MenuPage, ZAGame::PageReplays);
  EXPECT_EQ(game->ReplayTexts, (std::vector<std::string>{"2026-12-30 21:15  Anna 3:1 CPU 2", "2026-12-30 20:00  Anna 3:5 CPU 2"}));
  Run(0.2f);
  Tap("Down");
  Tap("Accept");
  EXPECT_EQ(game->ReplayRequest, stored[0]);  // the older one, second in the list
  game->ReplayRequest.clear();
  Tap("Down");
  Tap("Accept");  // "Back"
  EXPECT_EQ(game->MenuPage, ZAGame::PageMain);
  EXPECT_EQ(game->MenuSelection, ZAGame::MenuReplays);
  EXPECT_TRUE(game->ReplayRequest.empty());
}

TEST_F(GameTest, MatchKeysPauseHelpAndQuit) {
  game->Start(true);
  Tap("Pause");
  EXPECT_TRUE(game->Paused);
  Tap("Pause");
  EXPECT_FALSE(game->Paused);
  Tap("Hint");
  EXPECT_EQ(game->State, ZAGame::StateHint);
  Run(0.2f);
  Tap("Accept");
  EXPECT_EQ(game->State, ZAGame::StateServe);
  Tap("Help");
  EXPECT_EQ(game->State, ZAGame::StateHelp);
  Run(0.2f);
  Tap("Help");
  EXPECT_EQ(game->State, ZAGame::StateServe);

  // Quitting a computer match goes straight to the menu, highlighting "Quit".
  Tap("Quit");
  EXPECT_EQ(game->State, ZAGame::StateMenu);
  EXPECT_EQ(game->MenuSelection, ZAGame::MenuQuit);
  EXPECT_FALSE(app->QuitRequested);

  ini->CanQuit = false;
  game->NewMatch();
  Tap("Quit");
  EXPECT_EQ(game->MenuSelection, 0);
}

// A side whose commands come from elsewhere (the network, a recording) is
// moved by them alone: its keys on this machine do nothing, and a pause it
// asks for counts once however many steps a frame holds.
TEST_F(GameTest, ASideIsPlayedByTheCommandsOfItsSourceAlone) {
  struct ScriptedSource : ZAGCommandSource {
    TAGCommand Next;
    int32_t Fills = 0;
    void Fill(int32_t side, TAGCommand& command) override {
      EXPECT_EQ(side, 2);
      command = Next;
      Next.Pause = false;
      ++Fills;
    }
  } script;
  game->Start(true);
  game->SetCommandSource(2, &script);
  ZAEntity* right = game->Entity(1);

  Hold("Down", "Player2");  // this machine's keys of side 2: not its source
  Frame(100);
  EXPECT_TRUE(game->PlayerTwo->IsComputer());
  EXPECT_EQ(script.Fills, 25);  // one command a step: 100 ms hold 25 whole steps of 1/256 s
  Hold("Down", "Player2", false);

  script.Next.Computer = true;  // nobody there: the computer keeps the side
  script.Next.Up = true;
  Frame(100);
  EXPECT_TRUE(game->PlayerTwo->IsComputer());

  script.Next = TAGCommand{};
  script.Next.Up = true;
  Frame(100);
  EXPECT_TRUE(game->PlayerTwo->IsHuman());
  const float top = right->Position.y;
  Frame(100);
  EXPECT_LT(right->Position.y, top);

  script.Next = TAGCommand{};
  script.Next.Pause = true;
  Frame(300);
  EXPECT_TRUE(game->Paused);
  script.Next.Pause = true;
  Frame(16);
  EXPECT_FALSE(game->Paused);
  game->SetCommandSource(2, nullptr);
}

TEST_F(GameTest, WithoutTheMenuTheMatchKeysDoNothing) {
  ini->CanDisplayMenu = false;
  game->Start(true);
  for (const char* key : {"Pause", "Quit", "Help", "Hint"}) {
    Tap(key);
    EXPECT_EQ(game->State, ZAGame::StateServe) << key;
    EXPECT_FALSE(game->Paused) << key;
  }
}

TEST_F(GameTest, AComputerMatchScoresGrowsCrystalsAndPlacesPowerUps) {
  game->Start(true);
  int32_t mostCrystals = 0;
  int32_t mostPowerUps = 0;
  int32_t goals = 0;
  int32_t lastTotal = 0;
  for (int i = 0; i < 300 * 50; ++i) {
    Frame(20);
    mostCrystals = std::max(mostCrystals, CountKind(ZAEntity::KindCrystal));
    mostPowerUps = std::max(mostPowerUps, CountKind(ZAEntity::KindPowerUp));
    const int32_t total = game->PlayerOne->Score + game->PlayerTwo->Score;
    if (total > lastTotal) goals += total - lastTotal;
    lastTotal = total;
  }
  EXPECT_GT(goals, 0);
  EXPECT_GT(mostCrystals, 0);
  EXPECT_GT(mostPowerUps, 0);
  EXPECT_TRUE(game->PlayerOne->IsComputer());
}

// Everything the rules hold at one moment, as numbers compared bit for bit.
std::vector<float> RuleState(const ZAGame& game) {
  std::vector<float> state;
  auto add = [&state](auto value) { state.push_back(static_cast<float>(value)); };
  for (const float value : {game.StateTime, game.ServeAngle, game.PowerUpTime, game.MosaicTime, game.FlowersTime,
                            game.SlowMotionTime, game.ConcaveTime}) {
    add(value);
  }
  add(game.State);
  add(game.CrystalsToGrow);
  add(game.PlayerOne->Score);
  add(game.PlayerTwo->Score);
  for (int32_t i = 0; i < game.EntityCount(); ++i) {
    const ZAEntity* entity = game.Entity(i);
    for (const float value : {entity->Position.x, entity->Position.y, entity->Angle, entity->Size, entity->Alpha}) {
      add(value);
    }
    add(entity->Kind);
    if (entity->Kind == ZAEntity::KindBall) {
      const auto* ball = static_cast<const ZAEBall*>(entity);
      for (const float value : {ball->Heading, ball->Speed, ball->Spin}) add(value);
    }
    if (entity->Kind == ZAEntity::KindPowerUp) add(static_cast<const ZAEPowerUp*>(entity)->PowerUpType);
  }
  // Particles are a picture that moves once per drawn frame, so they are not
  // compared; the bursts that make them draw random numbers in the rules'
  // steps, so the random sequence must stand at the same place.
  state.push_back(std::bit_cast<float>(game.Random.State));
  return state;
}

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST_F(GameTest, AComputerMatchPlaysTheSameAtTenAndThreeHundredMillisecondFrames) {
  struct TRun {
    std::vector<std::vector<float>> States;  // every 300 ms of play
    int32_t Goals = 0;
    int32_t MostPowerUps = 0;
    int32_t MostCrystals = 0;
    int32_t Hits = 0;
  };
  // A quicker match than the defaults: power-ups every two seconds and a
  // ball that soon outruns the computer.
  auto play = [this](int64_t frameMs) {
    TearDown();
    SetUp();
    ini->PowerUpTimer = 2.0f;
    ini->BallSpeedUpIncrease = 60.0f;
    ZMRandom::SetSeed(6);
    game->Start(true);
    TRun run;
    int32_t lastPaddle = -1;
    const int64_t framesPerSample = 300 / frameMs;
    for (int sample = 0; sample < 150; ++sample) {
      for (int64_t i = 0; i < framesPerSample; ++i) Frame(frameMs);
      run.States.push_back(RuleState(*game));
      run.MostPowerUps = std::max(run.MostPowerUps, CountKind(ZAEntity::KindPowerUp));
      run.MostCrystals = std::max(run.MostCrystals, CountKind(ZAEntity::KindCrystal));
      for (int32_t i = 0; i < game->EntityCount(); ++i) {
        if (game->Entity(i)->Kind != ZAEntity::KindBall) continue;
        const auto* ball = static_cast<const ZAEBall*>(game->Entity(i));
        if (ball->LastPaddle != lastPaddle) {
          lastPaddle = ball->LastPaddle;
          run.Hits += lastPaddle != -1;
        }
      }
    }
    run.Goals = game->PlayerOne->Score + game->PlayerTwo->Score;
    return run;
  };
  const TRun fast = play(10);
  const TRun slow = play(300);
  ASSERT_EQ(fast.States.size(), slow.States.size());
  for (size_t i = 0; i < fast.States.size(); ++i) {
    ASSERT_TRUE(SameBits(fast.States[i], slow.States[i])) << "first difference after " << (i + 1) * 300 << " ms";
  }
  // The match had goals, power-ups and crystals, and the paddles returned
  // the ball far more often than it went in.
  EXPECT_GT(fast.Goals, 0);
  EXPECT_GT(fast.MostPowerUps, 0);
  EXPECT_GT(fast.MostCrystals, 0);
  EXPECT_GT(fast.Hits, 3 * fast.Goals);
  std::printf("goals %d, returns %d, most power-ups %d, most crystals %d\n", fast.Goals, fast.Hits,
              fast.MostPowerUps, fast.MostCrystals);
}

// What the picture draws from the random sequence (a glow's flicker every
// frame, the sparks' directions) never moves the rules off their course.
TEST_F(GameTest, TheRulesDrawFromARandomSequenceOfTheirOwn) {
  auto play = [this](int32_t drawsPerFrame) {
    TearDown();
    SetUp();
    ini->PowerUpTimer = 2.0f;
    game->NewMatch(77);
    std::vector<std::vector<float>> states;
    for (int frame = 0; frame < 1200; ++frame) {
      for (int32_t i = 0; i < drawsPerFrame; ++i) ZMRandom::Random(100);
      Frame(16);
      if (frame % 100 == 99) states.push_back(RuleState(*game));
    }
    return states;
  };
  const auto plain = play(0);
  const auto drawn = play(7);
  ASSERT_EQ(plain.size(), drawn.size());
  for (size_t i = 0; i < plain.size(); ++i) EXPECT_TRUE(SameBits(plain[i], drawn[i])) << "sample " << i;
}

TEST_F(GameTest, ParticlesLookTheSameAtTenAndThreeHundredMillisecondFrames) {
  // Particles move once per frame; sparks born late in a long frame move only
  // for the rest of it, and their curl is followed exactly, so a frame of
  // 300 ms leaves them where thirty frames of 10 ms do. Compared: the sparks
  // younger than 1.9 seconds (at 2 seconds they die, where rounding decides),
  // half a step away from any spark's age.
  const float young = 1.9f + 0.5f * ZAGStepClock::StepSeconds;
  struct TLook {
    int32_t Count = 0;
    double X = 0.0;
    double Y = 0.0;
    double Alpha = 0.0;
  };
  auto play = [this, young](int64_t frameMs) {
    TearDown();
    SetUp();
    game->Start(true);
    std::vector<TLook> looks;
    for (int sample = 0; sample < 20; ++sample) {
      for (int64_t i = 0; i < 300 / frameMs; ++i) Frame(frameMs);
      TLook look;
      for (int32_t i = 0; i < game->ParticleCount(); ++i) {
        const ZAParticle* system = game->Particle(i);
        for (int32_t k = 0; k < system->PartCount(); ++k) {
          const ZAPPart* part = system->Part(k);
          if (part->Age >= young) continue;
          ++look.Count;
          look.X += part->Position.x;
          look.Y += part->Position.y;
          look.Alpha += part->Alpha;
        }
      }
      looks.push_back(look);
    }
    return looks;
  };
  const std::vector<TLook> fast = play(10);
  const std::vector<TLook> slow = play(300);
  EXPECT_GT(fast.back().Count, 300);
  for (size_t i = 0; i < fast.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(fast[i].Count, slow[i].Count);
    const double n = std::max(fast[i].Count, 1);
    EXPECT_NEAR(fast[i].X / n, slow[i].X / n, 0.01);
    EXPECT_NEAR(fast[i].Y / n, slow[i].Y / n, 0.01);
    EXPECT_NEAR(fast[i].Alpha / n, slow[i].Alpha / n, 1e-4);
  }
}

}  // namespace
