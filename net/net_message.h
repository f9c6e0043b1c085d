#pragma once
// The messages two games exchange in a network match, and their byte form.
//
// Every message begins with the protocol version (16 bits) and a kind byte.
// The joining side says hello with the game's magic and its version; the host
// welcomes it as player 2 or refuses it with a reason. Then the joiner sends
// its paddle input every frame, and the host sends state snapshots and events
// (sounds, flashes, goals, state changes).
//
// Decoding checks every message completely before any of it is used: the
// length (neither short nor with bytes left over), the protocol version, the
// kind, and every value against its range, indices into the game's own lists
// included. Numbers that travel as fixed point are bounded by their width.
//
// A snapshot either carries every entity whole, or only what changed against
// an older snapshot the joiner said it holds (its base): snapshots travel
// unreliably, so the host only ever builds on one the joiner acknowledged,
// and a lost snapshot costs nothing but its own frame.

#include <cstddef>
#include <cstdint>

namespace ZANProtocol {
constexpr uint16_t Version = 2;
// "TOLV" in the order the bytes travel.
constexpr uint32_t Magic = 0x564C4F54u;
constexpr uint16_t DefaultPort = 41790;
// Largest message either side sends or accepts; a snapshot fits one datagram.
constexpr size_t MaxMessageSize = 1200;
constexpr int32_t MaxEntities = 80;
// Channel 0 is reliable and ordered (handshake, events); channel 1 carries the
// per-frame input and snapshots unreliable but in sequence.
constexpr uint8_t ChannelReliable = 0;
constexpr uint8_t ChannelFrame = 1;
constexpr size_t ChannelCount = 2;
// Game times and positions beyond these are not from an honest game.
constexpr float MaxTime = 100000.0f;
constexpr int32_t MaxScore = 1000000;
}  // namespace ZANProtocol

enum class TNetKind : uint8_t {
  Hello = 1,
  Welcome = 2,
  Refuse = 3,
  Input = 4,
  Snapshot = 5,
  Event = 6,
};
constexpr uint8_t NetKindCount = 7;  // one past the highest kind

// Why a received message was not used.
enum class TNetVerdict : uint8_t {
  Ok = 0,
  Short,    // ends before its last field
  Long,     // bytes after its last field, or larger than any message
  Version,  // another protocol version
  Kind,     // unknown kind, or one this side never receives
  Value,    // a field out of its range
  Rate,     // more messages than the peer may send
  Base,     // a snapshot built on one this side does not hold
};
constexpr int32_t NetVerdictCount = 8;
const char* NetVerdictName(TNetVerdict verdict);

struct TNetGameVersion {
  uint8_t Major = 0;
  uint8_t Minor = 0;
  uint8_t Patch = 0;
  bool operator==(const TNetGameVersion&) const = default;
};
// The version of this build of the game.
TNetGameVersion NetGameVersion();

// The joiner's first message. Its layout never changes between protocol
// versions, so that a host can name the versions when it refuses a joiner.
struct TNetHello {
  uint16_t Protocol = ZANProtocol::Version;
  TNetGameVersion Game{};
};

struct TNetWelcome {
  uint8_t Side = 2;  // the side the joiner plays: 1 or 2
};

struct TNetRefuse {
  static constexpr uint8_t ReasonVersion = 1;
  static constexpr uint8_t ReasonFull = 2;
  uint8_t Reason = ReasonFull;
  // The host's versions, for the joiner's message.
  uint16_t Protocol = ZANProtocol::Version;
  TNetGameVersion Game{};
};

struct TNetInput {
  static constexpr uint8_t ButtonUp = 1;
  static constexpr uint8_t ButtonDown = 2;
  static constexpr uint8_t ButtonAccept = 4;
  static constexpr uint8_t ButtonCancel = 8;
  static constexpr uint8_t ButtonPause = 16;
  static constexpr uint8_t ButtonMask = 31;
  uint32_t Sequence = 0;
  uint8_t Buttons = 0;
  float Axis = 0.0f;  // joystick axis, -1 to 1
  // The newest snapshot the joiner holds, which the host may build on; 0: none.
  uint32_t SnapshotAck = 0;
};

// One entity as the joiner draws it. Position and size travel in sixteenths
// of a board unit, the angle in 65536ths of a turn, alpha in 255ths.
struct TNetEntity {
  // The groups of fields a snapshot built on a base carries when they changed.
  static constexpr uint8_t FieldLook = 1;  // kind, texture, blend mode, flips
  static constexpr uint8_t FieldX = 2;
  static constexpr uint8_t FieldY = 4;
  static constexpr uint8_t FieldAngle = 8;
  static constexpr uint8_t FieldSize = 16;
  static constexpr uint8_t FieldAlpha = 32;
  static constexpr uint8_t FieldsAll = 63;

  uint16_t Id = 0;      // the same entity keeps its number from snapshot to snapshot
  uint8_t Kind = 1;     // entity kind code, 1 to 7
  uint8_t Texture = 0;  // index into the board's textures
  uint8_t Blend = 2;    // blend mode, 0 to 6
  bool FlipX = false;
  bool FlipY = false;
  float X = 0.0f;
  float Y = 0.0f;
  float Angle = 0.0f;
  float Size = 1.0f;
  float Alpha = 1.0f;
  // Decoded: the fields the message carried; the others come from the base.
  uint8_t Fields = FieldsAll;
};

struct TNetPlayer {
  int32_t Score = 0;
  uint8_t Mode = 2;  // 0 human, 2 computer
};

struct TNetSnapshot {
  uint32_t Sequence = 0;
  uint32_t InputSequence = 0;  // the last joiner input the host applied
  int8_t State = -1;           // game state, -1 to 6
  bool Paused = false;
  float StateTime = 0.0f;
  TNetPlayer Players[2]{};
  float MosaicTime = 0.0f;
  float FlowersTime = 0.0f;
  float SlowMotionTime = 0.0f;
  float ConcaveTime = 0.0f;
  uint16_t CrystalsToGrow = 0;
  float ScoreFlashTime = 0.0f;
  uint8_t ScoreFlashKind = 0;  // 0 goal, 1 own goal
  float NewBallFlashTime = 0.0f;
  float FadeTime = 0.0f;
  float BlurStrength = 0.0f;
  // The snapshot the entities were written against; 0: they travel whole.
  uint32_t BaseSequence = 0;
  uint8_t EntityCount = 0;
  TNetEntity Entities[ZANProtocol::MaxEntities]{};
};

struct TNetEvent {
  static constexpr uint8_t KindSound = 1;   // Value: index into the sound list
  static constexpr uint8_t KindFlash = 2;   // Value: FlashGoal to FlashFade
  static constexpr uint8_t KindGoal = 3;    // Value: side 1 or 2; Extra 1 for an own goal
  static constexpr uint8_t KindState = 4;   // Value: game state, -1 to 6
  static constexpr uint8_t KindScore = 5;   // Extra: side 1 or 2; Value: its score
  static constexpr uint8_t FlashGoal = 0;
  static constexpr uint8_t FlashOwnGoal = 1;
  static constexpr uint8_t FlashNewBall = 2;
  static constexpr uint8_t FlashFade = 3;
  uint8_t Kind = KindSound;
  uint8_t Extra = 0;
  int32_t Value = 0;
};

// The lengths of the game's own lists that network fields index.
struct TNetLimits {
  int32_t TextureCount = 0;
  int32_t SoundCount = 0;
};

struct TNetMessage {
  TNetKind Kind = TNetKind::Hello;
  TNetHello Hello;
  TNetWelcome Welcome;
  TNetRefuse Refuse;
  TNetInput Input;
  TNetSnapshot Snapshot;
  TNetEvent Event;
};

// Writes the message of message.Kind; the number of bytes, 0 when it does not
// fit. Values beyond a field's range are clamped to it. A snapshot with a
// base (one the receiver holds) carries only the entity fields that differ
// from it, as the receiver would read them.
size_t NetEncode(const TNetMessage& message, uint8_t* data, size_t capacity, const TNetSnapshot* base = nullptr);
// Reads one received message. Only on Ok is `message` complete; on any other
// verdict its contents are unspecified.
TNetVerdict NetDecode(const uint8_t* data, size_t size, const TNetLimits& limits, TNetMessage& message);
// Completes a decoded snapshot built on `base` (the snapshot of its
// BaseSequence) with the fields it did not carry. False, leaving the snapshot
// unusable, when an entity it builds on is not in the base.
bool NetResolveSnapshot(TNetSnapshot& snapshot, const TNetSnapshot& base);
