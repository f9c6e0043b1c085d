#pragma once
// One side of a network match over ENet: the host, which waits for one
// joining player and refuses any other, or the joiner. The session runs the
// handshake, passes the joiner's input to the host and the host's snapshots
// and events to the joiner, measures the round trip and drops a peer that
// closes, crashes or stays silent too long. It knows nothing of the rules:
// the game hands it what to send and reads what arrived, once a frame.
//
// Channel 0 is reliable (handshake, events), channel 1 unreliable but in
// sequence (input, snapshots); an old frame is never read after a newer one.

#include "net_guard.h"
#include "net_message.h"
#include "net_snapshot_ring.h"
#include "zok_object.h"

#include <cstdint>
#include <string>

struct _ENetHost;
struct _ENetPeer;

class ZANSession : public ZOKObject {
public:
  enum class TStatus {
    Idle,       // neither hosting nor joined
    Waiting,    // host: listening, no player yet
    Joining,    // joiner: connecting and saying hello
    Connected,  // the two play
    Refused,    // joiner: the host said no
    Closed,     // joiner: the host went away or never answered
  };
  enum class TRole { None, Host, Joiner };

  static constexpr double SilenceLimit = 5.0;  // seconds without a word from the peer
  // Seconds a peer that connected to a host has to say its hello, whatever
  // else it sends: nobody holds the player's place without one.
  static constexpr double HelloLimit = 2.0;
  static constexpr int32_t EventCapacity = 64;

  explicit ZANSession(ZOKObject* owner);
  ~ZANSession() override;
  const char* ClassName() const override { return "ZANSession"; }

  // Listens on the port (0: any free port, see Port) of bindAddress ("" for
  // every address of the machine). False, with Message saying why, when the
  // port cannot be opened.
  bool Host(uint16_t port, const std::string& bindAddress = "");
  // Starts connecting to a host by name or address.
  bool Join(const std::string& address, uint16_t port);
  // Ends the connection at once, telling the peer when possible.
  void Close();
  // Ends the connection once everything queued (the match's last events) has
  // arrived, or after the silence limit; then closes.
  void Finish();

  // Sends and receives what is due; now: seconds on a steady clock. Runs a
  // bounded number of network events per call.
  void Service(double now);

  // What the host sends (false when no player is connected).
  bool SendSnapshot(const TNetSnapshot& snapshot);
  bool SendEvent(const TNetEvent& event);
  // What the joiner sends. Frame messages (input, snapshots) go out at most
  // 125 times a second whatever the frame rate.
  bool SendInput(const TNetInput& input);

  // The newest input / snapshot that arrived since the last call.
  bool TakeInput(TNetInput& input);
  bool TakeSnapshot(TNetSnapshot& snapshot);
  // The next event in the order the host sent them.
  bool TakeEvent(TNetEvent& event);
  // True once after the peer was dropped or left (host), or after the
  // connection ended (joiner); Message says what happened.
  bool TakeLost();

  TRole Role() const { return FRole; }
  TStatus Status() const { return FStatus; }
  bool IsConnected() const { return FStatus == TStatus::Connected; }
  // A sentence for the screen about the last change: "Waiting for a player", refusals, losses.
  const std::string& Message() const { return FMessage; }
  // The port the host listens on.
  uint16_t Port() const;
  // Mean round trip to the peer in milliseconds, 0 when not connected.
  uint32_t RoundTrip() const;
  const std::string& PeerAddress() const { return FPeerAddress; }
  // Messages from the peer dropped so far, for whatever reason.
  int64_t DroppedTotal() const { return FGuard.DroppedTotal(); }

  // Bytes of messages sent and received, by this side, since the session began.
  int64_t BytesSent = 0;
  int64_t BytesReceived = 0;
  // Lengths of the game's lists that received fields index; set before messages arrive.
  TNetLimits Limits;
  // What this side says in its hello; a test may pretend to be another build.
  TNetHello Hello;
  // Seconds of silence after which the peer is dropped.
  double Silence = SilenceLimit;

private:
  // ENet's packet and waiting-data limits, set to what the game's messages need.
  void FitLimits();
  void HandleConnect(_ENetPeer* peer, double now);
  void HandleReceive(_ENetPeer* peer, const uint8_t* data, size_t size, double now);
  void HandleDisconnect(_ENetPeer* peer);
  void HostReceive(_ENetPeer* peer, const TNetMessage& message);
  void JoinerReceive(const TNetMessage& message);
  void Refuse(_ENetPeer* peer, uint8_t reason);
  // The player (host) or the host (joiner) is gone: says so and forgets it.
  void LosePeer(const std::string& message, bool reset);
  bool Send(_ENetPeer* peer, const TNetMessage& message, uint8_t channel, const TNetSnapshot* base = nullptr);
  // Joiner: completes an arrived snapshot from the one it builds on and keeps it.
  void TakeIn(const TNetSnapshot& snapshot);
  void ForgetSnapshots();
  void SetMessage(const std::string& message, bool log);
  void ReportDrops();
  static std::string AddressText(const _ENetPeer* peer);

  _ENetHost* FHost = nullptr;
  _ENetPeer* FPeer = nullptr;  // the player (host) or the host (joiner); nullptr when none
  bool FPeerWelcomed = false;  // host: the player said a valid hello
  TRole FRole = TRole::None;
  TStatus FStatus = TStatus::Idle;
  std::string FMessage;
  std::string FPeerAddress;
  double FLastHeard = 0.0;
  double FPeerConnected = 0.0;  // host: when the peer connected
  double FNow = 0.0;
  bool FLost = false;
  bool FFinishing = false;
  double FFinishStart = 0.0;
  TNetGuard FGuard;
  TNetMessage FReceived;  // the gate's output
  TNetMessage FOutgoing;  // the message being sent
  uint8_t FBytes[ZANProtocol::MaxMessageSize]{};
  TNetInput FInput{};
  bool FHasInput = false;
  TNetSnapshot FSnapshot{};
  bool FHasSnapshot = false;
  // Host: the snapshots sent, and the newest the joiner acknowledged.
  // Joiner: the snapshots received whole or completed, and the newest of them.
  TNetSnapshotRing FSnapshots;
  uint32_t FSnapshotAck = 0;
  double FLastFrameSend = -1.0;
  uint8_t FPendingButtons = 0;
  TNetEvent FEvents[EventCapacity]{};
  int32_t FEventFirst = 0;
  int32_t FEventCount = 0;
};

// "1.0.0"
std::string NetVersionText(const TNetGameVersion& version);
