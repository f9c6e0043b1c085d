// The network game on the host, with a bare session on 127.0.0.1 as the
// joining machine.

#include "game_fixture.h"
#include "app_game_player.h"
#include "net_game.h"
#include "net_session.h"
#include "thread_allocations.h"

#include <chrono>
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
