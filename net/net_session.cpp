/*
 * Runs one ENet host object through a match; arrivals and time limits are handled inside Service.
 * Service passes ENet's events to HandleConnect, HandleReceive and HandleDisconnect, and received
 * bytes must pass FGuard before HostReceive or JoinerReceive stores them for the Take methods.
 * Outgoing messages are built in the shared FOutgoing and encoded by Send, and frame messages are
 * spaced by FNow, the time of the last Service. A live FHost stands for one EnetAcquire, and Close
 * gives both back. LosePeer drops only the peer, so a host goes on listening for the next player.
 */
#include "net_session.h"

#include "net_pool.h"
#include "zok_console.h"
#include "zok_main.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstring>

namespace {

// Blocks of each size ENet's memory starts with: a frame's packets, their
// commands and acknowledgements several times over (about 250 kB).
constexpr int32_t BlocksReserved = 32;

// ENet is started once for all sessions of the process, with its memory
// from the network's pool.
int32_t EnetUsers = 0;

// Counts a user only on success, so a caller that gets false must not call EnetRelease. The
// callbacks go in with the first user, before ENet allocates anything, so each block it later
// frees came from the pool.
bool EnetAcquire() {
  if (EnetUsers == 0) {
    ENetCallbacks callbacks{};
    callbacks.malloc = &ZANPool::Take;
    callbacks.free = &ZANPool::Give;
    if (enet_initialize_with_callbacks(ENET_VERSION, &callbacks) != 0) return false;
    ZANPool::Reserve(BlocksReserved);
  }
  ++EnetUsers;
  return true;
}

// The caller destroys its ENet host first: the last release shuts ENet down and trims the pool,
// which must have no block out by then.
void EnetRelease() {
  if (EnetUsers > 0 && --EnetUsers == 0) {
    enet_deinitialize();
    // Every host is destroyed: nothing of the pool is still out.
    ZANPool::Trim();
  }
}

// The host keeps room for one player and for peers it is about to refuse.
constexpr size_t HostPeerSlots = 4;
// Bounds the work of one Service call; events beyond it stay with ENet until the next call.
constexpr int32_t EventsPerService = 64;
// Messages per second and at once a peer may send: a frame's input or
// snapshot at up to twice the usual 60 frames, and the events of a goal.
constexpr float ReceiveRate = 250.0f;
constexpr float ReceiveBurst = 200.0f;
// Frame messages are sent no more often than this, whatever the frame rate.
constexpr double FrameSendInterval = 1.0 / 125.0;

void Log(const std::string& line) {
  if (Engine != nullptr && Engine->Console != nullptr) Engine->Console->Log(line);
}

// Any reason other than ReasonFull is worded as a version mismatch.
std::string RefusalText(const TNetRefuse& refuse) {
  if (refuse.Reason == TNetRefuse::ReasonFull) return "the game already has two players";
  return "the host runs game version " + NetVersionText(refuse.Game) + " (protocol " +
         std::to_string(refuse.Protocol) + "), this is " + NetVersionText(NetGameVersion()) + " (protocol " +
         std::to_string(ZANProtocol::Version) + ")";
}

}  // namespace

std::string NetVersionText(const TNetGameVersion& version) {
  return std::to_string(version.Major) + "." + std::to_string(version.Minor) + "." + std::to_string(version.Patch);
}

ZANSession::ZANSession(ZOKObject* owner)
    : ZOKObject(owner, "Network Session"), FGuard(0, ReceiveRate, ReceiveBurst) {
  Hello.Game = NetGameVersion();
}

ZANSession::~ZANSession() { Close(); }

bool ZANSession::Host(uint16_t port, const std::string& bindAddress) {
  Close();
  if (!EnetAcquire()) {
    SetMessage("Network play is not available on this machine", true);
    return false;
  }
  ENetAddress address{};
  address.host = ENET_HOST_ANY;
  address.port = port;
  // An empty bindAddress skips the parse and leaves ENET_HOST_ANY in place.
  if (!bindAddress.empty() && enet_address_set_host_ip(&address, bindAddress.c_str()) != 0) {
    EnetRelease();
    SetMessage("Cannot host on " + bindAddress, true);
    return false;
  }
  FHost = enet_host_create(&address, HostPeerSlots, ZANProtocol::ChannelCount, 0, 0);
  if (FHost == nullptr) {
    EnetRelease();
    SetMessage("Cannot host a game on port " + std::to_string(port) + ": the port is in use", true);
    return false;
  }
  FitLimits();
  FRole = TRole::Host;
  FStatus = TStatus::Waiting;
  // A host takes only Hello and Input from the network; the kinds a host itself sends are not in
  // the mask. Join sets the opposite mask.
  FGuard = TNetGuard(TNetGuard::KindBit(TNetKind::Hello) | TNetGuard::KindBit(TNetKind::Input), ReceiveRate,
                     ReceiveBurst);
  // Port() asks the socket, so hosting on port 0 logs the port the system really chose.
  Log("Network: hosting a game on port " + std::to_string(Port()));
  SetMessage("Waiting for a player", false);
  return true;
}

bool ZANSession::Join(const std::string& address, uint16_t port) {
  Close();
  if (!EnetAcquire()) {
    SetMessage("Network play is not available on this machine", true);
    return false;
  }
  ENetAddress target{};
  target.port = port;
  FHost = enet_host_create(nullptr, 1, ZANProtocol::ChannelCount, 0, 0);
  // The name is looked up only when the host object exists. Either failure ends here, so the
  // cleanup has to test FHost before destroying it.
  if (FHost == nullptr || enet_address_set_host(&target, address.c_str()) != 0) {
    if (FHost != nullptr) enet_host_destroy(FHost);
    FHost = nullptr;
    EnetRelease();
    FStatus = TStatus::Closed;
    SetMessage("Cannot find the host " + address, true);
    return false;
  }
  FitLimits();
  // This only starts the connection. The result comes later through Service: a connect event sends
  // the hello, and a Welcome makes the status Connected.
  FPeer = enet_host_connect(FHost, &target, ZANProtocol::ChannelCount, 0);
  if (FPeer == nullptr) {
    enet_host_destroy(FHost);
    FHost = nullptr;
    EnetRelease();
    FStatus = TStatus::Closed;
    SetMessage("Cannot connect to " + address, true);
    return false;
  }
  FRole = TRole::Joiner;
  FStatus = TStatus::Joining;
  FPeerAddress = address + ":" + std::to_string(port);
  FLastHeard = -1.0;  // the silence is counted from the next service
  FGuard = TNetGuard(TNetGuard::KindBit(TNetKind::Welcome) | TNetGuard::KindBit(TNetKind::Refuse) |
                         TNetGuard::KindBit(TNetKind::Snapshot) | TNetGuard::KindBit(TNetKind::Event),
                     ReceiveRate, ReceiveBurst);
  SetMessage("Joining " + FPeerAddress, true);
  return true;
}

void ZANSession::Close() {
  // Without a host there is nothing to undo. This makes repeated calls harmless and keeps the
  // EnetRelease below matched to one acquire.
  if (FHost == nullptr) return;
  ReportDrops();
  // What is queued (a last event) leaves before the goodbye.
  enet_host_flush(FHost);
  // Every peer hears the goodbye as the host is flushed once, then the host goes.
  for (size_t i = 0; i < FHost->peerCount; ++i) {
    // Walks all of ENet's slots, not just FPeer, because peers still being refused occupy slots
    // too.
    ENetPeer* peer = &FHost->peers[i];
    if (peer->state != ENET_PEER_STATE_DISCONNECTED) enet_peer_disconnect_now(peer, 0);
  }
  enet_host_flush(FHost);
  enet_host_destroy(FHost);
  FHost = nullptr;
  FPeer = nullptr;
  FPeerWelcomed = false;
  FRole = TRole::None;
  FStatus = TStatus::Idle;
  FHasInput = FHasSnapshot = false;
  ForgetSnapshots();
  // FEventFirst may stay where it is: the queue wraps, so an empty one can start at any slot.
  FEventCount = 0;
  FLastFrameSend = -1.0;
  FPendingButtons = 0;
  FFinishing = false;
  EnetRelease();
}

void ZANSession::FitLimits() {
  // No message of the game is larger than MaxMessageSize: a peer can make
  // this machine gather no larger packet, nor hold more than a few frames'
  // worth of them waiting.
  FHost->maximumPacketSize = ZANProtocol::MaxMessageSize;
  FHost->maximumWaitingData = ZANProtocol::MaxMessageSize * 64;
}

// Two ways lead from here to Close: the peer's disconnect event, or Service finding that Silence
// seconds have passed since FFinishStart. Until then the game must keep calling Service.
void ZANSession::Finish() {
  if (FPeer == nullptr || !IsConnected()) {
    Close();
    return;
  }
  enet_peer_disconnect_later(FPeer, 0);
  FFinishing = true;
  FFinishStart = FNow;
  // No longer Connected, so SendSnapshot, SendEvent and SendInput refuse new messages while the
  // queued ones drain.
  FStatus = TStatus::Closed;
}

void ZANSession::Service(double now) {
  FNow = now;
  if (FHost == nullptr) return;
  if (FFinishing && now - FFinishStart > Silence) {
    Close();
    return;
  }
  // Join has no clock and leaves -1 here; the first Service after it starts the count.
  if (FLastHeard < 0.0) FLastHeard = now;
  ENetEvent event;
  // FHost is tested on each turn because a disconnect event during Finish calls Close, which
  // destroys the host in the middle of this loop. The timeout of 0 makes ENet return at once when
  // nothing is waiting.
  for (int32_t i = 0; i < EventsPerService && FHost != nullptr && enet_host_service(FHost, &event, 0) > 0; ++i) {
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        HandleConnect(event.peer, now);
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        HandleReceive(event.peer, event.packet->data, event.packet->dataLength, now);
        // A received packet belongs to the receiver, and its data is valid only until this call,
        // so the handlers must decode what they need before it.
        enet_packet_destroy(event.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        HandleDisconnect(event.peer);
        break;
      case ENET_EVENT_TYPE_NONE:
        break;
    }
  }
  // Any message from the peer renews FLastHeard, so the silence test alone would let a peer hold
  // the place without a hello. One that connects at 10.0 and sends only inputs is dropped at the
  // first Service after 12.0.
  if (FRole == TRole::Host && FPeer != nullptr && !FPeerWelcomed && now - FPeerConnected > HelloLimit) {
    Log("Network: a peer from " + AddressText(FPeer) + " said no hello within " +
        std::to_string(static_cast<int>(HelloLimit)) + " seconds and was dropped");
    enet_peer_disconnect_now(FPeer, 0);
    // enet_peer_disconnect_now raises no disconnect event on this side, so the place must be freed
    // here.
    FPeer = nullptr;
  }
  // A finishing session is left to its own limit above. The case of a host whose peer is not
  // welcomed is reached only if Silence is set below HelloLimit, as the hello test comes first.
  if (FPeer != nullptr && !FFinishing && now - FLastHeard > Silence) {
    if (FRole == TRole::Host && FPeerWelcomed) {
      LosePeer("Player 2 was silent for " + std::to_string(static_cast<int>(Silence)) +
                   " seconds and was dropped; the computer plays the side",
               true);
    } else if (FRole == TRole::Host) {
      // A peer that connected but never said hello.
      enet_peer_disconnect_now(FPeer, 0);
      FPeer = nullptr;
    } else if (FStatus == TStatus::Joining) {
      LosePeer("No game answered at " + FPeerAddress, true);
    } else {
      LosePeer("The host was silent for " + std::to_string(static_cast<int>(Silence)) + " seconds; the game ended",
               true);
    }
  }
}

void ZANSession::HandleConnect(ENetPeer* peer, double now) {
  if (FRole == TRole::Joiner) {
    if (peer != FPeer) return;
    FLastHeard = now;
    FOutgoing.Kind = TNetKind::Hello;
    FOutgoing.Hello = Hello;
    Send(FPeer, FOutgoing, ZANProtocol::ChannelReliable);
    return;
  }
  // The first peer to connect holds the place even before its hello, so a second one is refused as
  // full meanwhile.
  if (FPeer != nullptr) {
    Refuse(peer, TNetRefuse::ReasonFull);
    return;
  }
  FPeer = peer;
  FPeerWelcomed = false;
  FLastHeard = now;
  FPeerConnected = now;
  // Milliseconds: a Silence of 5.0 gives 5000. It is passed as both minimum and maximum timeout,
  // while the 0 keeps ENet's default for the timeout limit.
  const auto limit = static_cast<enet_uint32>(Silence * 1000.0);
  enet_peer_timeout(peer, 0, limit, limit);
}

void ZANSession::HandleReceive(ENetPeer* peer, const uint8_t* data, size_t size, double now) {
  if (peer != FPeer) return;  // peers being refused have nothing more to say
  // Bytes and the time last heard count before the guard decides, so a dropped message still shows
  // that the peer is alive.
  BytesReceived += static_cast<int64_t>(size);
  FLastHeard = now;
  // Copied for every message, so a change the game makes to Limits applies from the next arrival.
  FGuard.Limits = Limits;
  if (!FGuard.Accept(data, size, now, FReceived)) return;
  if (FRole == TRole::Host) {
    HostReceive(peer, FReceived);
  } else {
    JoinerReceive(FReceived);
  }
}

void ZANSession::HostReceive(ENetPeer* peer, const TNetMessage& message) {
  if (message.Kind == TNetKind::Hello) {
    if (FPeerWelcomed) return;
    if (message.Hello.Protocol != ZANProtocol::Version || !(message.Hello.Game == NetGameVersion())) {
      SetMessage("Refused a player from " + AddressText(peer) + ": it runs game version " +
                     NetVersionText(message.Hello.Game) + " (protocol " + std::to_string(message.Hello.Protocol) +
                     "), this is " + NetVersionText(NetGameVersion()) + " (protocol " +
                     std::to_string(ZANProtocol::Version) + ")",
                 true);
      // The place is freed before the refusal goes out. Another player can connect at once, and
      // the refused peer's later disconnect event no longer matches FPeer.
      FPeer = nullptr;
      Refuse(peer, TNetRefuse::ReasonVersion);
      return;
    }
    FPeerWelcomed = true;
    // LosePeer leaves the ring alone, so the snapshots sent to an earlier player are dropped here;
    // the new one holds none of them to build on.
    ForgetSnapshots();
    FPeerAddress = AddressText(peer);
    FStatus = TStatus::Connected;
    FOutgoing.Kind = TNetKind::Welcome;
    FOutgoing.Welcome.Side = 2;
    Send(peer, FOutgoing, ZANProtocol::ChannelReliable);
    SetMessage("Player 2 joined from " + FPeerAddress, true);
    return;
  }
  if (message.Kind == TNetKind::Input && FPeerWelcomed) {
    // The channel keeps order, so the newest arrival is the newest input.
    FInput = message.Input;
    FHasInput = true;
    // The newest snapshot the joiner holds is the base of the next ones.
    FSnapshotAck = std::max(FSnapshotAck, message.Input.SnapshotAck);
  }
}

void ZANSession::JoinerReceive(const TNetMessage& message) {
  switch (message.Kind) {
    case TNetKind::Welcome:
      // Only the first Welcome counts; a repeated one finds the status already Connected.
      if (FStatus != TStatus::Joining) return;
      FStatus = TStatus::Connected;
      SetMessage("Joined the game at " + FPeerAddress + " as player " + std::to_string(message.Welcome.Side), true);
      return;
    case TNetKind::Refuse: {
      const std::string reason = RefusalText(message.Refuse);
      LosePeer("The host refused to let you join: " + reason, false);
      // Must follow LosePeer, which sets Closed. LosePeer also clears FPeer, so the disconnect
      // event that follows a refusal is ignored and the reason stays on screen.
      FStatus = TStatus::Refused;
      return;
    }
    case TNetKind::Snapshot:
      if (FStatus != TStatus::Connected) return;
      TakeIn(message.Snapshot);
      return;
    case TNetKind::Event:
      if (FStatus != TStatus::Connected) return;
      if (FEventCount == EventCapacity) return;  // the game stopped reading; old events win
      // The slot after the newest event, wrapped: with FEventFirst at 60 and 5 events waiting, the
      // new one goes to 65 % 64 = 1.
      FEvents[(FEventFirst + FEventCount) % EventCapacity] = message.Event;
      ++FEventCount;
      return;
    default:
      return;
  }
}

void ZANSession::Refuse(ENetPeer* peer, uint8_t reason) {
  FOutgoing.Kind = TNetKind::Refuse;
  FOutgoing.Refuse.Reason = reason;
  FOutgoing.Refuse.Protocol = ZANProtocol::Version;
  FOutgoing.Refuse.Game = NetGameVersion();
  Send(peer, FOutgoing, ZANProtocol::ChannelReliable);
  // Only a full game is reported here; for a version mismatch HostReceive has already set a
  // message with both versions.
  if (reason == TNetRefuse::ReasonFull) {
    SetMessage("Refused a third player from " + AddressText(peer) + ": the game already has two players", true);
  }
  // Leaves once the refusal is delivered.
  enet_peer_disconnect_later(peer, 0);
}

void ZANSession::HandleDisconnect(ENetPeer* peer) {
  if (peer != FPeer) return;
  if (FFinishing) {
    Close();
    return;
  }
  if (FRole == TRole::Host) {
    if (FPeerWelcomed) {
      LosePeer("Player 2 left the game; the computer plays the side", false);
    } else {
      // A peer that leaves before its hello was never a player: the status is still Waiting, and
      // TakeLost reports nothing.
      FPeer = nullptr;
    }
  } else if (FStatus == TStatus::Joining) {
    LosePeer("No game answered at " + FPeerAddress, false);
  } else {
    LosePeer("The host left the game", false);
  }
}

// Pass reset as true when the connection may still be open, as after silence, and false when the
// other side has ended it or is about to. FHost stays alive in both cases, until Close.
void ZANSession::LosePeer(const std::string& message, bool reset) {
  ReportDrops();
  // The peer is told when it can still hear; a crashed one is simply forgotten.
  if (reset && FPeer != nullptr) enet_peer_disconnect_now(FPeer, 0);
  FPeer = nullptr;
  FPeerWelcomed = false;
  FHasInput = false;
  FLost = true;
  FStatus = FRole == TRole::Host ? TStatus::Waiting : TStatus::Closed;
  SetMessage(message, true);
}

bool ZANSession::TakeLost() {
  const bool lost = FLost;
  FLost = false;
  return lost;
}

// The two go together, since FSnapshotAck names an entry of the ring.
void ZANSession::ForgetSnapshots() {
  FSnapshots.Clear();
  FSnapshotAck = 0;
}

void ZANSession::TakeIn(const TNetSnapshot& snapshot) {
  FSnapshot = snapshot;
  // A base of 0 marks a whole snapshot. Otherwise the base must still be in the ring: a snapshot
  // 120 built on 117 can be completed only while 117 is held.
  if (FSnapshot.BaseSequence != 0) {
    const TNetSnapshot* base = FSnapshots.Find(FSnapshot.BaseSequence);
    if (base == nullptr || !NetResolveSnapshot(FSnapshot, *base)) {
      // The host builds only on snapshots this side acknowledged, so this is
      // no honest host's doing; the next whole snapshot sets things right.
      FGuard.Reject(TNetVerdict::Base);
      return;
    }
  }
  // Stored after completion, so that it can serve as a base itself. The next SendInput carries its
  // sequence back to the host.
  FSnapshots.Store(FSnapshot);
  FSnapshotAck = FSnapshot.Sequence;
  FHasSnapshot = true;
}

bool ZANSession::Send(ENetPeer* peer, const TNetMessage& message, uint8_t channel, const TNetSnapshot* base) {
  const size_t size = NetEncode(message, FBytes, sizeof FBytes, base);
  if (size == 0 || peer == nullptr) return false;
  const enet_uint32 flags = channel == ZANProtocol::ChannelReliable ? ENET_PACKET_FLAG_RELIABLE : 0;
  // ENet copies the bytes into the packet, so FBytes can be used again for the next message.
  ENetPacket* packet = enet_packet_create(FBytes, size, flags);
  if (packet == nullptr) return false;
  if (enet_peer_send(peer, channel, packet) != 0) {
    // ENet takes over a packet only when the send succeeds; after a failure it is still ours to
    // free.
    enet_packet_destroy(packet);
    return false;
  }
  BytesSent += static_cast<int64_t>(size);
  return true;
}

bool ZANSession::SendSnapshot(const TNetSnapshot& snapshot) {
  if (FRole != TRole::Host || !IsConnected()) return false;
  // FNow moves only in Service, so a second snapshot between two Service calls is held back as
  // well. At 250 frames a second, 4 ms apart, about every second frame is sent.
  if (FNow - FLastFrameSend < FrameSendInterval) return false;
  FLastFrameSend = FNow;
  FOutgoing.Kind = TNetKind::Snapshot;
  FOutgoing.Snapshot = snapshot;
  // Built on the newest snapshot the joiner holds, whole when there is none.
  const TNetSnapshot* base = FSnapshots.Find(FSnapshotAck);
  // A base must be older than the snapshot built on it. If the acknowledged sequence is equal or
  // higher, the snapshot goes whole.
  if (base != nullptr && base->Sequence >= snapshot.Sequence) base = nullptr;
  const bool sent = Send(FPeer, FOutgoing, ZANProtocol::ChannelFrame, base);
  // Only what was sent can be acknowledged, so nothing else belongs in the ring.
  if (sent) FSnapshots.Store(snapshot);
  // Sends the frame now; without this it would wait for the next Service.
  enet_host_flush(FHost);
  return sent;
}

bool ZANSession::SendEvent(const TNetEvent& event) {
  if (FRole != TRole::Host || !IsConnected()) return false;
  FOutgoing.Kind = TNetKind::Event;
  FOutgoing.Event = event;
  return Send(FPeer, FOutgoing, ZANProtocol::ChannelReliable);
}

bool ZANSession::SendInput(const TNetInput& input) {
  if (FRole != TRole::Joiner || !IsConnected()) return false;
  // At a frame rate above the cap the buttons of skipped frames go with the
  // next message, so that a short press is never lost.
  FPendingButtons |= input.Buttons;
  // True although nothing is sent, because the buttons are kept. A press of 1 in this frame and 0
  // in the next still gives 1 | 0 = 1 in the message; the axis is simply the newest.
  if (FNow - FLastFrameSend < FrameSendInterval) return true;
  FLastFrameSend = FNow;
  FOutgoing.Kind = TNetKind::Input;
  FOutgoing.Input = input;
  FOutgoing.Input.Buttons = FPendingButtons;
  FOutgoing.Input.SnapshotAck = FSnapshotAck;
  FPendingButtons = 0;
  const bool sent = Send(FPeer, FOutgoing, ZANProtocol::ChannelFrame);
  enet_host_flush(FHost);
  return sent;
}

bool ZANSession::TakeInput(TNetInput& input) {
  if (!FHasInput) return false;
  input = FInput;
  FHasInput = false;
  return true;
}

bool ZANSession::TakeSnapshot(TNetSnapshot& snapshot) {
  if (!FHasSnapshot) return false;
  snapshot = FSnapshot;
  FHasSnapshot = false;
  return true;
}

bool ZANSession::TakeEvent(TNetEvent& event) {
  if (FEventCount == 0) return false;
  event = FEvents[FEventFirst];
  FEventFirst = (FEventFirst + 1) % EventCapacity;
  --FEventCount;
  return true;
}

uint16_t ZANSession::Port() const {
  if (FHost == nullptr) return 0;
  ENetAddress address{};
  // If the socket cannot be asked, the port ENet has on record is returned.
  if (enet_socket_get_address(FHost->socket, &address) != 0) return FHost->address.port;
  return address.port;
}

uint32_t ZANSession::RoundTrip() const {
  if (FPeer == nullptr || !IsConnected()) return 0;
  return FPeer->roundTripTime;
}

void ZANSession::SetMessage(const std::string& message, bool log) {
  FMessage = message;
  if (log) Log("Network: " + message);
}

void ZANSession::ReportDrops() {
  const std::string line = FGuard.Report();
  if (!line.empty()) Log(line);
}

std::string ZANSession::AddressText(const ENetPeer* peer) {
  char text[64] = {};
  // The length passed is one short of the array, which starts zeroed, so the text always ends in a
  // zero.
  if (enet_address_get_host_ip(&peer->address, text, sizeof text - 1) != 0) std::strcpy(text, "?");
  return std::string(text) + ":" + std::to_string(peer->address.port);
}
