// The network game on the host, with a bare session on 127.0.0.1 as the
// joining machine.

#include "game_fixture.h"
#include "app_entity_effects.h"
#include "app_game_player.h"
#include "net_game.h"
#include "net_picture.h"
#include "net_session.h"
#include "thread_allocations.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <thread>

namespace {

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct NetGameHost : GameFixture {
  ZANSession* joiner = nullptr;
  ZANGame* net = nullptr;
  double later = 0.0;  // seconds added to the clock, to pretend time passed
  double fastForward = 0.0;  // seconds the clock gains on every frame
  bool holdServe = false;   // keeps the ball from being served: no goals
  int64_t netAllocations = 0;

  void SetUp() override {
    GameFixture::SetUp();
    ini->PlayerTimeOutDuration = 1.0e6f;
    net = app->Net;
    joiner = new ZANSession(app);
    joiner->Limits = TNetLimits{ZANGame::TextureCount, 64};
  }

  // One frame of the main loop on the host, then the joiner's turn; the
  // network's part of the host's frame counted when counting is on.
  void NetFrame(bool joinerServiced = true) {
    later += fastForward;
    const double now = Now() + later;
    if (holdServe && game->State == ZAGame::StateServe) game->StateTime = 0.0f;
    Engine->Timer->Update();
    ThreadAllocations::Start();
    net->BeforeRules(now);
    netAllocations += ThreadAllocations::Stop();
    game->Update();
    ThreadAllocations::Start();
    net->AfterRules(now);
    netAllocations += ThreadAllocations::Stop();
    if (joinerServiced) {
      joiner->Service(now);
      TNetSnapshot snapshot;
      joiner->TakeSnapshot(snapshot);
      TNetEvent event;
      while (joiner->TakeEvent(event)) {
      }
      joiner->SendInput(TNetInput{});
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  template <class Done>
  bool FramesUntil(Done done, bool joinerServiced = true) {
    for (int frame = 0; frame < 2000; ++frame) {
      NetFrame(joinerServiced);
      if (done()) return true;
    }
    return false;
  }
  void Join() {
    ASSERT_TRUE(net->Host(0, "127.0.0.1"));
    ASSERT_TRUE(joiner->Join("127.0.0.1", net->Session->Port()));
    ASSERT_TRUE(FramesUntil([&] { return joiner->IsConnected() && net->Session->IsConnected(); }));
    ASSERT_NE(game->PlayerTwo, nullptr);
    game->PlayerTwo->SetMode(ZAGPlayer::ModeHuman);
  }
};

struct LeaveCase {
  const char* Name;
  bool Silent;  // stops answering instead of saying goodbye
  const char* Notice;
};

TEST_F(NetGameHost, PlayerTwoLeavingHandsTheSideToTheComputerWithTheScoreKept) {
  const LeaveCase cases[] = {
      {"leaves", false, "Player 2 left the game; the computer plays the side"},
      {"goes silent", true, "Player 2 was silent for 5 seconds and was dropped; the computer plays the side"},
  };
  holdServe = true;  // no goals meanwhile
  for (const LeaveCase& c : cases) {
    SCOPED_TRACE(c.Name);
    later = fastForward = 0.0;
    Join();
    game->PlayerOne->Score = 3;
    game->PlayerTwo->Score = 2;
    if (c.Silent) {
      fastForward = 0.05;
    } else {
      joiner->Close();
    }
    ASSERT_TRUE(FramesUntil([&] { return net->Notice == c.Notice; }, !c.Silent)) << net->Notice;
    EXPECT_EQ(game->PlayerTwo->Mode, ZAGPlayer::ModeComputer);
    EXPECT_EQ(game->PlayerOne->Score, 3);
    EXPECT_EQ(game->PlayerTwo->Score, 2);
    EXPECT_TRUE(game->State == ZAGame::StatePlay || game->State == ZAGame::StateServe) << "the match goes on";
    EXPECT_EQ(net->Session->Status(), ZANSession::TStatus::Waiting);
    joiner->Close();
  }
}

TEST_F(NetGameHost, SteadyNetworkPlayTakesNothingFromTheHeap) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "counts through the sanitizer allocator";
#endif
  // A board that stays as it is, frame after frame, without goals or their log lines.
  holdServe = true;
  Join();
  // Warm-up: the pool's blocks and the texts of the screen are made once.
  for (int frame = 0; frame < 120; ++frame) NetFrame();
  netAllocations = 0;
  for (int frame = 0; frame < 300; ++frame) NetFrame();
  EXPECT_EQ(netAllocations, 0);
  EXPECT_TRUE(net->Session->IsConnected());
}

}  // namespace

namespace {

// The network game on the joining machine, with a bare hosting session on
// 127.0.0.1 sending a board: a paddle on each side, a moving ball, a crystal
// and a power-up.
struct NetGameJoiner : GameFixture {
  ZANSession* host = nullptr;
  ZANGame* net = nullptr;
  TNetSnapshot board;
  int64_t netAllocations = 0;

  void SetUp() override {
    GameFixture::SetUp();
    net = app->Net;
    host = new ZANSession(app);
    host->Limits = TNetLimits{ZANGame::TextureCount, 64};
    board.State = ZAGame::StatePlay;
    board.Players[1].Mode = ZAGPlayer::ModeHuman;
    const TNetEntity entities[] = {
        {1, ZAEntity::KindPaddle, 1, 2, false, false, ZABoard::PaddleLeftX, 0.0f, 0.0f, 30.0f, 1.0f},
        {2, ZAEntity::KindPaddle, 1, 2, true, false, ZABoard::PaddleRightX, 0.0f, 0.0f, 30.0f, 1.0f},
        {3, ZAEntity::KindBall, 2, 1, false, false, 0.0f, 0.0f, 0.0f, 10.0f, 1.0f},
        {4, ZAEntity::KindCrystal, 7, 2, false, false, 50.0f, 60.0f, 30.0f, 18.0f, 1.0f},
        {5, ZAEntity::KindPowerUp, 10, 1, false, false, -40.0f, 20.0f, 0.0f, 20.0f, 1.0f},
    };
    board.EntityCount = static_cast<uint8_t>(std::size(entities));
    std::copy(std::begin(entities), std::end(entities), board.Entities);
  }

  // One frame of the main loop on the joiner, then the host's turn: the ball
  // moves on and the board goes out.
  void NetFrame() {
    const double now = Now();
    Engine->Timer->Update();
    ThreadAllocations::Start();
    net->BeforeRules(now);
    if (net->RulesRun()) game->Update();
    net->AfterRules(now);
    netAllocations += ThreadAllocations::Stop();
    host->Service(now);
    TNetInput input;
    host->TakeInput(input);
    board.Sequence += 1;
    board.Entities[2].X = static_cast<float>(board.Sequence % 300) - 150.0f;
    board.Entities[2].Y = static_cast<float>(board.Sequence % 100);
    host->SendSnapshot(board);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  template <class Done>
  bool FramesUntil(Done done) {
    for (int frame = 0; frame < 2000; ++frame) {
      NetFrame();
      if (done()) return true;
    }
    return false;
  }
};

TEST_F(NetGameJoiner, MirrorsTheHostsBoardWithTheBallsTrailAndTakesNothingFromTheHeap) {
  ASSERT_TRUE(host->Host(0, "127.0.0.1"));
  ASSERT_TRUE(net->Join("127.0.0.1", host->Port()));
  ASSERT_TRUE(FramesUntil([&] { return game->EntityCount() == board.EntityCount + 1; }));
  for (int frame = 0; frame < 120; ++frame) NetFrame();
  netAllocations = 0;
  for (int frame = 0; frame < 300; ++frame) NetFrame();
#if defined(__SANITIZE_ADDRESS__)
  EXPECT_EQ(netAllocations, 0);
#endif

  // The trail first, then one picture per entity with the host's kind.
  ASSERT_EQ(game->EntityCount(), board.EntityCount + 1);
  const auto* trail = dynamic_cast<const ZAETrail*>(game->Entity(0));
  ASSERT_NE(trail, nullptr);
  EXPECT_GT(trail->Elements.size(), 10u) << "the trail follows the ball";
  for (int32_t i = 0; i < board.EntityCount; ++i) {
    const auto* picture = dynamic_cast<const ZANPicture*>(game->Entity(i + 1));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->HostKind, board.Entities[i].Kind);
    EXPECT_EQ(picture->Kind, 0) << "not an object of the rules";
  }
}

}  // namespace
