/*
 * Runs network sessions against each other on one thread over the loopback address, and checks
 * what they deliver, what they report and how they part. The sessions are advanced by calling
 * Service with a time, so the tests pump both ends in turn until a condition holds, and add
 * seconds to that time instead of waiting for a timeout. The fixture supplies a host, a joiner and
 * an engine whose log can be read back. Some tests put a bare ENet client in the joiner's place,
 * to send bytes outside the game's own exchange.
 */
#include "net_session.h"
#include "test_engine.h"
#include "thread_allocations.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <thread>
#include <vector>

namespace {

const char* const Loopback = "127.0.0.1";

// Seconds on the steady clock, which does not jump when the system time is set. Its zero point
// means nothing here, so the tests take differences or add an offset.
double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Services the sessions until `done` holds, for at most about four seconds.
// later: seconds added to the clock the sessions see, to pretend time passed.
template <class Done>
bool PumpUntil(std::initializer_list<ZANSession*> sessions, Done done, double later = 0.0) {
  // 2000 rounds with a pause of 2 ms give the four seconds; time spent in Service and in the
  // condition comes on top.
  for (int round = 0; round < 2000; ++round) {
    for (ZANSession* session : sessions) session->Service(Now() + later);
    // The condition runs once a round, after the sessions, and may have effects of its own:
    // callers drain events, send messages or service a raw peer in it. What it sends is handled in
    // the next round at the earliest, and it must bear being called many times.
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// Searching backwards from position 0 can match at the very start and nowhere else, so the rest of
// the text is not scanned.
bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// Compares beginnings because lines such as the one for a joined player go on with a port that
// differs from run to run.
int CountLines(const std::vector<std::string>& lines, const std::string& start) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
    return StartsWith(line, start);
  }));
}

// Holds a host and a joiner that share one engine, so the log lines of both end up in the same
// place. Neither session is open at first; a test calls Connect for a joined pair or opens them
// itself.
class NetSession : public ::testing::Test {
protected:
  NetSession() {
    host = new ZANSession(test.engine);
    joiner = new ZANSession(test.engine);
    // Both ends get the same limits. The texture number 11 sent in the tests is the last one below
    // the first limit, 12.
    host->Limits = joiner->Limits = TNetLimits{12, 20};
  }
  // The sessions go first: the engine they were given is a member, and members are destroyed after
  // this body has run.
  ~NetSession() override {
    delete joiner;
    delete host;
  }

  // Brings the pair to the state where both report a connection. ASSERT macros return from the
  // function they stand in, so this has to be a void function, and a failure here ends Connect but
  // not the test that called it.
  void Connect() {
    // Port 0 lets the system pick a free port, so runs side by side do not collide; the joiner
    // then asks the host for the real number.
    ASSERT_TRUE(host->Host(0, Loopback));
    ASSERT_EQ(host->Message(), "Waiting for a player");
    ASSERT_TRUE(joiner->Join(Loopback, host->Port()));
    ASSERT_TRUE(PumpUntil({host, joiner}, [&] { return host->IsConnected() && joiner->IsConnected(); }));
  }

  TestEngine test;
  ZANSession* host = nullptr;
  ZANSession* joiner = nullptr;
};

TEST_F(NetSession, JoinerSendsInputAndHostSendsSnapshotsAndEventsInOrder) {
  Connect();
  EXPECT_TRUE(StartsWith(host->Message(), "Player 2 joined from 127.0.0.1:")) << host->Message();
  EXPECT_EQ(joiner->Message(), "Joined the game at 127.0.0.1:" + std::to_string(host->Port()) + " as player 2");
  EXPECT_EQ(CountLines(test.LogLines(), "Network: Player 2 joined from 127.0.0.1:"), 1);

  TNetInput input{42, TNetInput::ButtonUp | TNetInput::ButtonAccept, 0.5f};
  ASSERT_TRUE(joiner->SendInput(input));
  TNetInput got;
  // The input crosses a real socket, so it may take several rounds until TakeInput has something
  // to hand over.
  ASSERT_TRUE(PumpUntil({host, joiner}, [&] { return host->TakeInput(got); }));
  EXPECT_EQ(got.Sequence, 42u);
  EXPECT_EQ(got.Buttons, TNetInput::ButtonUp | TNetInput::ButtonAccept);
  // Compared exactly: 0.5 has to come through the encoding without rounding.
  EXPECT_EQ(got.Axis, 0.5f);
  // Each end refuses the other's kind of message at the call itself, so no pumping is needed to
  // see the result.
  EXPECT_FALSE(joiner->SendSnapshot(TNetSnapshot{})) << "only the host sends snapshots";
  EXPECT_FALSE(host->SendInput(input)) << "only the joiner sends input";

  TNetSnapshot snapshot;
  snapshot.Sequence = 7;
  snapshot.Players[1].Score = 4;
  snapshot.EntityCount = 1;
  snapshot.Entities[0].Texture = 11;
  ASSERT_TRUE(host->SendSnapshot(snapshot));
  for (int32_t sound = 0; sound < 3; ++sound) {
    ASSERT_TRUE(host->SendEvent(TNetEvent{TNetEvent::KindSound, 0, sound}));
  }
  TNetSnapshot shown;
  ASSERT_TRUE(PumpUntil({host, joiner}, [&] { return joiner->TakeSnapshot(shown); }));
  EXPECT_EQ(shown.Sequence, 7u);
  EXPECT_EQ(shown.Players[1].Score, 4);
  EXPECT_EQ(shown.Entities[0].Texture, 11);
  std::vector<int32_t> sounds;
  // The events may arrive spread over several rounds. Each round adds what has come to the list,
  // which lies outside the condition so that it keeps the earlier ones.
  ASSERT_TRUE(PumpUntil({host, joiner}, [&] {
    TNetEvent event;
    while (joiner->TakeEvent(event)) sounds.push_back(event.Value);
    return sounds.size() == 3;
  }));
  EXPECT_EQ(sounds, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_GT(host->BytesSent, 0);
  // Holds once everything the host has sent, the messages of joining included, has been counted by
  // the joiner; the waits above make sure that the snapshot and the three sounds are in.
  EXPECT_EQ(host->BytesSent, joiner->BytesReceived);
  EXPECT_GT(joiner->RoundTrip(), 0u);
}

TEST_F(NetSession, SnapshotsBuildOnTheNewestOneTheJoinerAcknowledged) {
  Connect();
  TNetSnapshot board;
  // The largest board there is, so the size measured for the first snapshot is that of a full one.
  board.EntityCount = ZANProtocol::MaxEntities;
  for (int32_t i = 0; i < board.EntityCount; ++i) {
    board.Entities[i].Id = static_cast<uint16_t>(100 + i);
    board.Entities[i].Kind = 6;
    board.Entities[i].Texture = 7;
    // Gives the entities different places: entity 0 stands at -160, entity 1 at -156, entity 2 at
    // -152.
    board.Entities[i].X = static_cast<float>(i * 4 - 160);
  }
  TNetSnapshot shown;
  // Sends the board as the next snapshot and waits until the joiner shows it;
  // the bytes it took.
  uint32_t sequence = 0;
  const auto SendAndShow = [&](bool acknowledge) {
    board.Sequence = ++sequence;
    const int64_t before = host->BytesSent;
    // Sending is tried again each round until the session accepts the snapshot; the condition
    // stops at the first success, so one sequence number is accepted once.
    EXPECT_TRUE(PumpUntil({host, joiner}, [&] { return host->SendSnapshot(board); }));
    EXPECT_TRUE(PumpUntil({host, joiner}, [&] { return joiner->TakeSnapshot(shown); }));
    if (acknowledge) {
      TNetInput input;
      // Input from the joiner carries the acknowledgement. It is sent again each round until the
      // host takes one, and from then on the host can build on the snapshot just shown.
      EXPECT_TRUE(PumpUntil({host, joiner}, [&] {
        joiner->SendInput(TNetInput{});
        return host->TakeInput(input);
      }));
    }
    // Counts what the host sent in the meantime, not the joiner's input.
    return host->BytesSent - before;
  };
  const int64_t whole = SendAndShow(true);
  EXPECT_LT(whole, static_cast<int64_t>(ZANProtocol::MaxMessageSize)) << "a full board fits one datagram";
  // The joiner does not acknowledge these two: both build on the first, so
  // that either may be lost without breaking the other.
  board.Entities[3].Y = 50.0f;
  const int64_t moved = SendAndShow(false);
  EXPECT_EQ(shown.Entities[3].Y, 50.0f);
  board.Entities[9].Alpha = 0.0f;
  const int64_t movedAgain = SendAndShow(false);
  EXPECT_EQ(shown.Entities[3].Y, 50.0f);
  EXPECT_EQ(shown.Entities[9].Alpha, 0.0f);
  // One changed entity must cost less than a third of the full board: if the full one took 900
  // bytes, this one would have to stay below 300.
  EXPECT_LT(moved * 3, whole);
  EXPECT_GT(movedAgain, moved) << "the second carries both changes against the same base";
  for (int32_t i = 0; i < board.EntityCount; ++i) {
    EXPECT_EQ(shown.Entities[i].Id, board.Entities[i].Id);
    EXPECT_EQ(shown.Entities[i].X, board.Entities[i].X);
    EXPECT_EQ(shown.Entities[i].Texture, 7);
  }
  EXPECT_EQ(joiner->DroppedTotal(), 0);
}

TEST_F(NetSession, SteadyPlayTakesNothingFromTheHeap) {
#if !defined(__SANITIZE_ADDRESS__)
  // GTEST_SKIP returns from the test, so the code below does not run in a build without the
  // sanitizer, where the count would be zero whatever happened.
  GTEST_SKIP() << "counts through the sanitizer allocator";
#endif
  Connect();
  TNetSnapshot board;
  board.EntityCount = 12;
  for (int32_t i = 0; i < board.EntityCount; ++i) board.Entities[i].Id = static_cast<uint16_t>(i + 1);
  TNetSnapshot shown;
  TNetInput input;
  TNetEvent event;
  // Frames of play: input one way, a moving board the other, a sound now and then.
  const auto Play = [&](int32_t frames) {
    // Both sessions run on this thread, the one being counted, so the allocations of either end
    // show up. The snapshot, input and event objects live outside the loop and are used again in
    // every frame.
    for (int32_t frame = 0; frame < frames; ++frame) {
      host->Service(Now());
      joiner->Service(Now());
      input.Sequence += 1;
      input.Buttons = static_cast<uint8_t>(frame % 2 == 0 ? TNetInput::ButtonUp : 0);
      joiner->SendInput(input);
      host->TakeInput(input);
      board.Sequence += 1;
      // Moves one entity per frame, in turn: frame 13 puts entity 1 at x 13. The board therefore
      // keeps changing a little, as it does in play.
      board.Entities[frame % board.EntityCount].X = static_cast<float>(frame % 200);
      host->SendSnapshot(board);
      if (frame % 20 == 0) host->SendEvent(TNetEvent{TNetEvent::KindSound, 0, frame % 5});
      joiner->TakeSnapshot(shown);
      while (joiner->TakeEvent(event)) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  };
  Play(150);  // warms the pool up
  ThreadAllocations::Start();
  Play(300);
  EXPECT_EQ(ThreadAllocations::Stop(), 0);
  // The warm-up ends at sequence 150 and the counted part at 450, so a number above 300 shows that
  // snapshots still arrived well into the counted part.
  EXPECT_GT(shown.Sequence, 300u) << "the board kept arriving";
  EXPECT_EQ(joiner->DroppedTotal(), 0);
}

// One joiner the host must turn away: Protocol and Game go into the joiner's hello, and HostSays
// is the part of the host's message that has to name them.
struct RefusalCase {
  const char* Name;
  uint16_t Protocol;
  TNetGameVersion Game;
  std::string HostSays;
};

TEST_F(NetSession, JoinerOfAnotherVersionIsRefusedOnBothScreens) {
  const std::string here = NetVersionText(NetGameVersion()) + " (protocol " + std::to_string(ZANProtocol::Version) + ")";
  TNetGameVersion newer = NetGameVersion();
  // A step in the minor number alone is enough for a refusal, even though the protocol is the
  // same.
  ++newer.Minor;
  const RefusalCase cases[] = {
      {"another game version", ZANProtocol::Version, newer,
       ": it runs game version " + NetVersionText(newer) + " (protocol " + std::to_string(ZANProtocol::Version) +
           "), this is " + here},
      {"another protocol", ZANProtocol::Version + 1, NetGameVersion(),
       ": it runs game version " + NetVersionText(NetGameVersion()) + " (protocol " +
           std::to_string(ZANProtocol::Version + 1) + "), this is " + here},
  };
  ASSERT_TRUE(host->Host(0, Loopback));
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The hello has to be changed before Join, as it is what the joiner tells the host about
    // itself.
    joiner->Hello.Protocol = c.Protocol;
    joiner->Hello.Game = c.Game;
    ASSERT_TRUE(joiner->Join(Loopback, host->Port()));
    ASSERT_TRUE(PumpUntil({host, joiner}, [&] { return joiner->Status() == ZANSession::TStatus::Refused; }));
    EXPECT_EQ(joiner->Message(), "The host refused to let you join: the host runs game version " + here +
                                     ", this is " + here)
        << "the joiner names the host's versions";
    EXPECT_TRUE(StartsWith(host->Message(), "Refused a player from 127.0.0.1:")) << host->Message();
    // Searched for inside the message, because the joiner's port stands in front of it.
    EXPECT_NE(host->Message().find(c.HostSays), std::string::npos) << host->Message();
    // A refusal must not use up the player's place: the next case and the join after the loop rely
    // on the same host still waiting.
    EXPECT_EQ(host->Status(), ZANSession::TStatus::Waiting);
    joiner->Close();
  }
  // The host still takes a player of its own version afterwards.
  joiner->Hello = TNetHello{ZANProtocol::Version, NetGameVersion()};
  ASSERT_TRUE(joiner->Join(Loopback, host->Port()));
  EXPECT_TRUE(PumpUntil({host, joiner}, [&] { return host->IsConnected() && joiner->IsConnected(); }));
}

TEST_F(NetSession, ThirdPlayerIsRefusedAndThePairPlaysOn) {
  Connect();
  // A session of its own without an engine. It is a local, so it is gone before the fixture
  // deletes the host it talked to.
  ZANSession third(nullptr);
  third.Limits = joiner->Limits;
  ASSERT_TRUE(third.Join(Loopback, host->Port()));
  ASSERT_TRUE(PumpUntil({host, joiner, &third}, [&] { return third.Status() == ZANSession::TStatus::Refused; }));
  EXPECT_EQ(third.Message(), "The host refused to let you join: the game already has two players");
  EXPECT_TRUE(StartsWith(host->Message(), "Refused a third player from 127.0.0.1:")) << host->Message();
  EXPECT_NE(host->Message().find(": the game already has two players"), std::string::npos);
  EXPECT_TRUE(host->IsConnected());
  EXPECT_TRUE(joiner->IsConnected());
  // Being connected is not enough; an input that still arrives shows that the refusal left the
  // pair's exchange intact.
  ASSERT_TRUE(joiner->SendInput(TNetInput{9, TNetInput::ButtonDown, 0.0f}));
  TNetInput got;
  EXPECT_TRUE(PumpUntil({host, joiner, &third}, [&] { return host->TakeInput(got); }));
  EXPECT_EQ(got.Sequence, 9u);
}

TEST_F(NetSession, JoinerThatLeavesHandsItsSideBackAndAnotherMayJoin) {
  Connect();
  joiner->Close();
  // The joiner is closed and needs no more servicing. The host learns of it from the network,
  // hence the pumping.
  ASSERT_TRUE(PumpUntil({host}, [&] { return host->TakeLost(); }));
  EXPECT_EQ(host->Message(), "Player 2 left the game; the computer plays the side");
  EXPECT_EQ(host->Status(), ZANSession::TStatus::Waiting);
  // The same joiner object and the same port are used again: closing leaves the session fit for
  // another Join, and the host has kept its socket open.
  ASSERT_TRUE(joiner->Join(Loopback, host->Port()));
  EXPECT_TRUE(PumpUntil({host, joiner}, [&] { return host->IsConnected() && joiner->IsConnected(); }));
}

TEST_F(NetSession, HostThatLeavesSendsTheJoinerBack) {
  Connect();
  host->Close();
  ASSERT_TRUE(PumpUntil({joiner}, [&] { return joiner->TakeLost(); }));
  EXPECT_EQ(joiner->Message(), "The host left the game");
  EXPECT_EQ(joiner->Status(), ZANSession::TStatus::Closed);
}

TEST_F(NetSession, HostThatFinishesDeliversItsLastEventsFirst) {
  Connect();
  ASSERT_TRUE(host->SendEvent(TNetEvent{TNetEvent::KindState, 0, 4}));
  // Unlike after Close, the host is pumped on here, since it still has to get the event out. It is
  // done when its role has gone back to None.
  host->Finish();
  std::vector<int32_t> states;
  ASSERT_TRUE(PumpUntil({host, joiner}, [&] {
    TNetEvent event;
    while (joiner->TakeEvent(event)) states.push_back(event.Value);
    // Events are drained before the status is looked at, so one that arrives in the same round as
    // the goodbye is still collected.
    return joiner->Status() == ZANSession::TStatus::Closed && host->Role() == ZANSession::TRole::None;
  }));
  EXPECT_EQ(states, (std::vector<int32_t>{4})) << "the event arrives before the goodbye";
  EXPECT_EQ(joiner->Message(), "The host left the game");
}

TEST_F(NetSession, SilentPeerIsDroppedAfterFiveSeconds) {
  Connect();
  // Nobody answers any more; six seconds pass for the host.
  host->Service(Now() + 4.0);
  EXPECT_TRUE(host->IsConnected()) << "four seconds of silence are still allowed";
  // One second beyond the limit, by the clock handed in; no real time is spent waiting.
  host->Service(Now() + ZANSession::SilenceLimit + 1.0);
  ASSERT_TRUE(host->TakeLost());
  EXPECT_EQ(host->Message(), "Player 2 was silent for 5 seconds and was dropped; the computer plays the side");
  EXPECT_EQ(host->Status(), ZANSession::TStatus::Waiting);

  joiner->Service(Now() + ZANSession::SilenceLimit + 1.0);
  EXPECT_TRUE(joiner->TakeLost());
  EXPECT_EQ(joiner->Status(), ZANSession::TStatus::Closed);
  // Two things can end the game for the joiner here: its own silence limit, or the host's goodbye
  // if that is read first. Either message is right.
  EXPECT_TRUE(joiner->Message() == "The host was silent for 5 seconds; the game ended" ||
              joiner->Message() == "The host left the game")
      << joiner->Message();
}

TEST_F(NetSession, JoiningWhereNoGameRunsEndsWithAMessage) {
  // A port the host opened and closed again: nobody listens there now.
  ASSERT_TRUE(host->Host(0, Loopback));
  // Read while the host is open, as the port was picked by the system and is needed after Close.
  const uint16_t port = host->Port();
  host->Close();
  ASSERT_TRUE(joiner->Join(Loopback, port));
  joiner->Service(Now());
  // The jump in time ends the attempt, and the joiner then reports that nobody answered, not that
  // a host fell silent.
  joiner->Service(Now() + ZANSession::SilenceLimit + 1.0);
  EXPECT_EQ(joiner->Status(), ZANSession::TStatus::Closed);
  EXPECT_EQ(joiner->Message(), "No game answered at 127.0.0.1:" + std::to_string(port));
}

// A raw ENet peer that connects to the host and is serviced until `done`.
struct RawPeer {
  // Host is owned here. Peer belongs to it and is freed along with it, so it must not be used
  // after the destructor.
  ENetHost* Host = nullptr;
  ENetPeer* Peer = nullptr;
  bool Connected = false;
  bool Disconnected = false;
  explicit RawPeer(uint16_t port) {
    // No address makes this a client that accepts no connections; it has room for one peer, and
    // the two zeros set no bandwidth limit.
    Host = enet_host_create(nullptr, 1, ZANProtocol::ChannelCount, 0, 0);
    ENetAddress address{};
    enet_address_set_host_ip(&address, Loopback);
    address.port = port;
    // Only starts the connection. It is complete when Service has seen the connect event, which
    // takes servicing at both ends.
    Peer = enet_host_connect(Host, &address, ZANProtocol::ChannelCount, 0);
  }
  ~RawPeer() { enet_host_destroy(Host); }
  void Service() {
    ENetEvent event;
    // A timeout of 0 returns at once when nothing is pending, so the loop empties the queue
    // without holding up the session pumped on the same thread.
    while (enet_host_service(Host, &event, 0) > 0) {
      // Both flags stay set once raised, so a test may look at them some rounds later.
      Connected = Connected || event.type == ENET_EVENT_TYPE_CONNECT;
      Disconnected = Disconnected || event.type == ENET_EVENT_TYPE_DISCONNECT;
      // ENet hands a received packet over to the caller, who has to free it.
      if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    }
  }
  void Send(const std::vector<uint8_t>& bytes) {
    enet_peer_send(Peer, ZANProtocol::ChannelReliable,
                   enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    // Puts the packet on the wire now instead of at the next Service.
    enet_host_flush(Host);
  }
};

// A peer that never says the game's hello holds the player's place for two
// seconds at most, however busily it talks; a real player joins after it.
TEST_F(NetSession, APeerWithoutAHelloIsDroppedWithinTwoSecondsWhateverItSends) {
  ASSERT_TRUE(host->Host(0, Loopback));
  RawPeer raw(host->Port());
  ASSERT_TRUE(PumpUntil({host}, [&] {
    raw.Service();
    return raw.Connected;
  }));
  const double start = Now();
  // Junk every few milliseconds, on the host's clock 1.5 seconds on: still there.
  ASSERT_FALSE(PumpUntil({host}, [&] {
    raw.Send({ZANProtocol::Version, 0, 4, 0xFF, 0xFF});
    raw.Service();
    // Ends on a disconnect or after 0.3 seconds, and the flag tested after the call tells which.
    // The host's clock is then about 1.8 seconds past the connection, still within the two
    // allowed.
    return raw.Disconnected || Now() - start > 0.3;
  }, 1.5) && raw.Disconnected);
  ASSERT_TRUE(PumpUntil({host}, [&] {
    raw.Send({ZANProtocol::Version, 0, 4, 0xFF, 0xFF});
    raw.Service();
    return raw.Disconnected;
  }, ZANSession::HelloLimit + 0.5));
  // However many junk messages were sent, the log holds a single line about this peer.
  EXPECT_EQ(CountLines(test.LogLines(), "Network: a peer from 127.0.0.1:"), 1);
  ASSERT_TRUE(joiner->Join(Loopback, host->Port()));
  // The host has already seen a clock 2.5 seconds ahead; an offset of 3.0 keeps its time from
  // running backwards.
  EXPECT_TRUE(PumpUntil({host, joiner}, [&] { return host->IsConnected() && joiner->IsConnected(); }, 3.0));
}

// No message of the game is larger than MaxMessageSize: a message of the
// largest size arrives, a larger packet is never gathered.
TEST_F(NetSession, PacketsLargerThanTheLargestMessageAreNeverGathered) {
  ASSERT_TRUE(host->Host(0, Loopback));
  RawPeer raw(host->Port());
  ASSERT_TRUE(PumpUntil({host}, [&] {
    raw.Service();
    return raw.Connected;
  }));
  raw.Send(std::vector<uint8_t>(ZANProtocol::MaxMessageSize, 0));
  ASSERT_TRUE(PumpUntil({host}, [&] {
    raw.Service();
    // The zeros are no valid message, but their bytes are counted on arrival, which is all this
    // test needs.
    return host->BytesReceived > 0;
  }));
  raw.Send(std::vector<uint8_t>(ZANProtocol::MaxMessageSize * 4, 0));
  // There is no event to wait for when something must not arrive, so both ends simply get 100
  // rounds, about 200 ms.
  for (int i = 0; i < 100; ++i) {
    host->Service(Now());
    raw.Service();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(host->BytesReceived, static_cast<int64_t>(ZANProtocol::MaxMessageSize));
}

TEST_F(NetSession, GarbageFromAPeerIsDroppedAndReportedInOneLine) {
  ASSERT_TRUE(host->Host(0, Loopback));
  // A raw ENet peer that never says hello and sends junk.
  ENetHost* raw = enet_host_create(nullptr, 1, ZANProtocol::ChannelCount, 0, 0);
  ASSERT_NE(raw, nullptr);
  ENetAddress address{};
  enet_address_set_host_ip(&address, Loopback);
  address.port = host->Port();
  ENetPeer* peer = enet_host_connect(raw, &address, ZANProtocol::ChannelCount, 0);
  ENetEvent event;
  bool connected = false;
  ASSERT_TRUE(PumpUntil({host}, [&] {
    while (enet_host_service(raw, &event, 0) > 0) connected = connected || event.type == ENET_EVENT_TYPE_CONNECT;
    return connected;
  }));
  const uint8_t junk[] = {ZANProtocol::Version, 0, 4, 0xFF, 0xFF};  // an input cut short
  constexpr int Sent = 40;
  for (int i = 0; i < Sent; ++i) {
    enet_peer_send(peer, ZANProtocol::ChannelReliable, enet_packet_create(junk, sizeof junk, ENET_PACKET_FLAG_RELIABLE));
  }
  enet_host_flush(raw);
  ASSERT_TRUE(PumpUntil({host}, [&] {
    while (enet_host_service(raw, &event, 0) > 0) {
    }
    // 40 messages of 5 bytes make 200. Waiting for the exact sum means that the host has read all
    // the junk before the checks begin.
    return host->BytesReceived == static_cast<int64_t>(Sent * sizeof junk);
  }));
  // A connection in ENet's sense does not make a player: without a hello the host goes on waiting.
  EXPECT_EQ(host->Status(), ZANSession::TStatus::Waiting);
  TNetInput input;
  EXPECT_FALSE(host->TakeInput(input));
  host->Close();
  enet_host_destroy(raw);
  // The log is read after Close, when the summary for the peer has to be written.
  const std::vector<std::string> lines = test.LogLines();
  // The two counts belong together: there is one line about dropped messages, and it is the one
  // that names all 40.
  EXPECT_EQ(CountLines(lines, "Network: dropped"), 1);
  EXPECT_EQ(CountLines(lines, "Network: dropped 40 messages from the peer (short 40)"), 1);
}

}  // namespace
