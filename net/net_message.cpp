/*
 * Turns network messages into bytes and back. NetEncode writes a header of protocol version and
 * kind, then the body, bringing most values into the range the receiver accepts. NetDecode reads
 * the same fields in the same order and refuses what is out of range, cut short or too long. A
 * snapshot may be written against an earlier one, naming for each entity just the fields that
 * changed; after decoding, NetResolveSnapshot must fill in the rest from that same base before the
 * entities are complete. Reader and writer share no field tags, so a change to one side's order or
 * widths needs the same change on the other.
 */
#include "net_message.h"

#include "net_buffer.h"

#include <algorithm>
#include <cmath>

#ifndef TOLVO_VERSION_MAJOR
// The test above looks at the major number alone, so a build that sets its version has to define
// all three.
#define TOLVO_VERSION_MAJOR 0
#define TOLVO_VERSION_MINOR 0
#define TOLVO_VERSION_PATCH 0
#endif

namespace {

constexpr float FixedScale = 16.0f;      // sixteenths of a board unit
// A full turn is 65536 steps, so one step is about 0.0055 degrees and the wrap at 360 falls
// exactly on the wrap of 16 bits.
constexpr float AngleScale = 65536.0f / 360.0f;
// An entity's look packed in 16 bits.
constexpr uint16_t LookKindBits = 7;
constexpr int LookTextureShift = 3;
constexpr uint8_t LookTextureMax = 15;
constexpr int LookBlendShift = 7;
constexpr uint16_t LookBlendBits = 7;
constexpr uint16_t LookFlipX = 1u << 10;
constexpr uint16_t LookFlipY = 1u << 11;
constexpr uint16_t LookMask = 0x0FFF;
constexpr uint8_t MaxBlend = 6;
constexpr uint8_t SnapshotPaused = 1;
constexpr int32_t LowestState = -1;
constexpr int32_t HighestState = 6;
constexpr uint16_t MaxCrystalsToGrow = 1000;

// Keeps values within the target type before they are rounded and cast; std::lround of a NaN or of
// a number too large for long has no specified result.
float Clamp(float value, float low, float high) {
  if (!(value >= low)) return low;  // NaN also ends here
  return std::min(value, high);
}

// Covers -2048 to 2047.9375 board units; what lies outside sticks to the nearest end. For example
// 10.3 becomes 164.8, travels as 165 and is read back as 10.3125.
int16_t ToFixed(float value) {
  return static_cast<int16_t>(std::lround(Clamp(value * FixedScale, -32768.0f, 32767.0f)));
}

uint16_t ToUnsignedFixed(float value) {
  return static_cast<uint16_t>(std::lround(Clamp(value * FixedScale, 0.0f, 65535.0f)));
}

// Brings an angle into one positive turn: -90 becomes 270 and travels as 49152. The final mask
// matters just below 360, where 359.999 rounds up to 65536 and has to become 0.
uint16_t ToTurn(float degrees) {
  float turn = std::fmod(degrees, 360.0f);
  // std::fmod of an infinite or NaN angle gives NaN, which the rounding below could not handle.
  if (!std::isfinite(turn)) turn = 0.0f;
  if (turn < 0.0f) turn += 360.0f;
  return static_cast<uint16_t>(static_cast<uint32_t>(std::lround(turn * AngleScale)) & 0xFFFFu);
}

// Times are finite and within a game's length; anything else is not honest.
bool TimeOk(float value) { return std::isfinite(value) && std::fabs(value) <= ZANProtocol::MaxTime; }

void WriteTime(TNetWriter& out, float value) {
  // The same bound as in TimeOk, so a time that has grown too long does not make the receiver
  // refuse the whole message.
  out.F32(Clamp(value, -ZANProtocol::MaxTime, ZANProtocol::MaxTime));
}

void WriteVersion(TNetWriter& out, const TNetGameVersion& version) {
  out.U8(version.Major);
  out.U8(version.Minor);
  out.U8(version.Patch);
}

TNetGameVersion ReadVersion(TNetReader& in) {
  TNetGameVersion version;
  version.Major = in.U8();
  version.Minor = in.U8();
  version.Patch = in.U8();
  return version;
}

// An entity as it travels: every field in its fixed-point form, so that two
// entities are compared exactly as a receiver would see them.
struct TWireEntity {
  uint16_t Id = 0;
  uint16_t Look = 0;  // kind 3 bits, texture 4, blend 3, flip x, flip y
  int16_t X = 0;
  int16_t Y = 0;
  uint16_t Angle = 0;
  uint16_t Size = 0;
  uint8_t Alpha = 0;
};

TWireEntity ToWire(const TNetEntity& entity) {
  TWireEntity wire;
  wire.Id = entity.Id;
  // Example: kind 3, texture 2, blend 1 and flip x give 3 + 16 + 128 + 1024 = 1171. Texture and
  // blend are capped before the shift, since a larger number would spill into the bits of its
  // neighbour.
  wire.Look = static_cast<uint16_t>((entity.Kind & LookKindBits) |
                                    (std::min<uint16_t>(entity.Texture, LookTextureMax) << LookTextureShift) |
                                    (std::min(entity.Blend, MaxBlend) << LookBlendShift) |
                                    (entity.FlipX ? LookFlipX : 0) | (entity.FlipY ? LookFlipY : 0));
  wire.X = ToFixed(entity.X);
  wire.Y = ToFixed(entity.Y);
  wire.Angle = ToTurn(entity.Angle);
  wire.Size = ToUnsignedFixed(entity.Size);
  wire.Alpha = static_cast<uint8_t>(std::lround(Clamp(entity.Alpha, 0.0f, 1.0f) * 255.0f));
  return wire;
}

// The fields in which two entities differ as they travel.
uint8_t ChangedFields(const TWireEntity& now, const TWireEntity& before) {
  // Comparing the rounded forms means a move too small to show costs nothing: x going from 10.00
  // to 10.02 is 160 both times, so FieldX stays clear.
  uint8_t fields = 0;
  if (now.Look != before.Look) fields |= TNetEntity::FieldLook;
  if (now.X != before.X) fields |= TNetEntity::FieldX;
  if (now.Y != before.Y) fields |= TNetEntity::FieldY;
  if (now.Angle != before.Angle) fields |= TNetEntity::FieldAngle;
  if (now.Size != before.Size) fields |= TNetEntity::FieldSize;
  if (now.Alpha != before.Alpha) fields |= TNetEntity::FieldAlpha;
  return fields;
}

// The order here is the format: ReadEntityFields must test the same bits in the same order, as
// nothing but the mask tells which values follow.
void WriteEntityFields(TNetWriter& out, const TWireEntity& wire, uint8_t fields) {
  if (fields & TNetEntity::FieldLook) out.U16(wire.Look);
  if (fields & TNetEntity::FieldX) out.I16(wire.X);
  if (fields & TNetEntity::FieldY) out.I16(wire.Y);
  if (fields & TNetEntity::FieldAngle) out.U16(wire.Angle);
  if (fields & TNetEntity::FieldSize) out.U16(wire.Size);
  if (fields & TNetEntity::FieldAlpha) out.U8(wire.Alpha);
}

// Fields missing from the mask keep whatever the entity held before, so they mean nothing until
// NetResolveSnapshot has run. A bad value does not end the reading, which keeps the reader in step
// with the entities that follow.
bool ReadEntityFields(TNetReader& in, const TNetLimits& limits, uint8_t fields, TNetEntity& entity) {
  entity.Fields = fields;
  bool ok = (fields & ~TNetEntity::FieldsAll) == 0;
  if (fields & TNetEntity::FieldLook) {
    const uint16_t look = in.U16();
    entity.Kind = static_cast<uint8_t>(look & LookKindBits);
    entity.Texture = static_cast<uint8_t>((look >> LookTextureShift) & LookTextureMax);
    entity.Blend = static_cast<uint8_t>((look >> LookBlendShift) & LookBlendBits);
    entity.FlipX = (look & LookFlipX) != 0;
    entity.FlipY = (look & LookFlipY) != 0;
    // Three bits can also hold kind 0 and blend 7, and four bits a texture this side does not
    // have, so each is checked after unpacking. The four unused high bits must be zero.
    ok = ok && entity.Kind >= 1 && entity.Kind <= 7 && entity.Texture < limits.TextureCount &&
         entity.Blend <= MaxBlend && (look & ~LookMask) == 0;
  }
  if (fields & TNetEntity::FieldX) entity.X = in.I16() / FixedScale;
  if (fields & TNetEntity::FieldY) entity.Y = in.I16() / FixedScale;
  if (fields & TNetEntity::FieldAngle) entity.Angle = in.U16() / AngleScale;
  if (fields & TNetEntity::FieldSize) entity.Size = in.U16() / FixedScale;
  if (fields & TNetEntity::FieldAlpha) entity.Alpha = in.U8() / 255.0f;
  return ok;
}

// The entity of that id in the snapshot; most keep their place, so that one is looked at first.
const TNetEntity* FindById(const TNetSnapshot& snapshot, uint16_t id, int32_t likely) {
  if (likely < snapshot.EntityCount && snapshot.Entities[likely].Id == id) return &snapshot.Entities[likely];
  for (int32_t i = 0; i < snapshot.EntityCount; ++i) {
    if (snapshot.Entities[i].Id == id) return &snapshot.Entities[i];
  }
  return nullptr;
}

// Without a base each entity goes out in full, with no mask byte. With one, each entity carries
// its id, a mask and the changed fields, and an entity that is new since the base gets the full
// mask. One that has vanished is simply not listed, because the list always names the whole board.
void WriteSnapshot(TNetWriter& out, const TNetSnapshot& s, const TNetSnapshot* base) {
  out.U32(s.Sequence);
  out.U32(s.InputSequence);
  // State -1 travels as 255; ReadSnapshot gets it back by casting the byte to int8_t.
  out.U8(static_cast<uint8_t>(std::clamp<int32_t>(s.State, LowestState, HighestState)));
  out.U8(s.Paused ? SnapshotPaused : 0);
  WriteTime(out, s.StateTime);
  for (const TNetPlayer& player : s.Players) {
    out.I32(std::clamp(player.Score, 0, ZANProtocol::MaxScore));
    out.U8(player.Mode);
  }
  WriteTime(out, s.MosaicTime);
  WriteTime(out, s.FlowersTime);
  WriteTime(out, s.SlowMotionTime);
  WriteTime(out, s.ConcaveTime);
  out.U16(std::min(s.CrystalsToGrow, MaxCrystalsToGrow));
  WriteTime(out, s.ScoreFlashTime);
  out.U8(s.ScoreFlashKind);
  WriteTime(out, s.NewBallFlashTime);
  WriteTime(out, s.FadeTime);
  WriteTime(out, s.BlurStrength);
  // Zero stands for "no base", so a snapshot with sequence 0 must not be passed as one: the reader
  // would then expect no mask bytes.
  out.U32(base != nullptr ? base->Sequence : 0);
  const uint8_t count = static_cast<uint8_t>(std::min<int32_t>(s.EntityCount, ZANProtocol::MaxEntities));
  out.U8(count);
  for (uint8_t i = 0; i < count; ++i) {
    const TWireEntity wire = ToWire(s.Entities[i]);
    out.U16(wire.Id);
    if (base == nullptr) {
      WriteEntityFields(out, wire, TNetEntity::FieldsAll);
      continue;
    }
    const TNetEntity* before = FindById(*base, wire.Id, i);
    // The base goes through ToWire as well, so both sides of the comparison are rounded alike. An
    // unchanged entity costs 3 bytes, its id and an empty mask, where a full one in a whole
    // snapshot takes 13.
    const uint8_t fields = before != nullptr ? ChangedFields(wire, ToWire(*before)) : TNetEntity::FieldsAll;
    out.U8(fields);
    WriteEntityFields(out, wire, fields);
  }
}

// Mirrors WriteSnapshot field by field and collects the checks in ok. The result says nothing
// about missing bytes; NetDecode asks the reader about those afterwards. On failure s is left
// partly overwritten.
bool ReadSnapshot(TNetReader& in, const TNetLimits& limits, TNetSnapshot& s) {
  s.Sequence = in.U32();
  s.InputSequence = in.U32();
  s.State = static_cast<int8_t>(in.U8());
  const uint8_t flags = in.U8();
  s.Paused = (flags & SnapshotPaused) != 0;
  s.StateTime = in.F32();
  bool ok = s.State >= LowestState && s.State <= HighestState && (flags & ~SnapshotPaused) == 0 &&
            TimeOk(s.StateTime);
  for (TNetPlayer& player : s.Players) {
    player.Score = in.I32();
    player.Mode = in.U8();
    ok = ok && player.Score >= 0 && player.Score <= ZANProtocol::MaxScore &&
         (player.Mode == 0 || player.Mode == 2);
  }
  s.MosaicTime = in.F32();
  s.FlowersTime = in.F32();
  s.SlowMotionTime = in.F32();
  s.ConcaveTime = in.F32();
  s.CrystalsToGrow = in.U16();
  s.ScoreFlashTime = in.F32();
  s.ScoreFlashKind = in.U8();
  s.NewBallFlashTime = in.F32();
  s.FadeTime = in.F32();
  s.BlurStrength = in.F32();
  ok = ok && TimeOk(s.MosaicTime) && TimeOk(s.FlowersTime) && TimeOk(s.SlowMotionTime) &&
       TimeOk(s.ConcaveTime) && s.CrystalsToGrow <= MaxCrystalsToGrow && TimeOk(s.ScoreFlashTime) &&
       s.ScoreFlashKind <= 1 && TimeOk(s.NewBallFlashTime) && TimeOk(s.FadeTime) && TimeOk(s.BlurStrength);
  s.BaseSequence = in.U32();
  // A snapshot can only build on an older one.
  ok = ok && (s.BaseSequence == 0 || s.BaseSequence < s.Sequence);
  const uint8_t count = in.U8();
  // The count is checked before it bounds the loop over the fixed entity array.
  if (count > ZANProtocol::MaxEntities) return false;
  s.EntityCount = count;
  // Once the data has run out, the remaining entities would be filled with values that were never
  // sent, so the loop stops.
  for (uint8_t i = 0; i < count && !in.Failed(); ++i) {
    TNetEntity& entity = s.Entities[i];
    entity.Id = in.U16();
    const uint8_t fields = s.BaseSequence == 0 ? TNetEntity::FieldsAll : in.U8();
    // The read stands before "&& ok" on purpose: the other way round, one bad value would skip the
    // reading of all later entities.
    ok = ReadEntityFields(in, limits, fields, entity) && ok;
  }
  return ok;
}

// The range of Value depends on the kind, and Extra has to be 0 where a kind does not use it.
// Limits come from the receiver: with a SoundCount of 0 every sound event is refused.
bool EventOk(const TNetEvent& event, const TNetLimits& limits) {
  switch (event.Kind) {
    case TNetEvent::KindSound:
      return event.Extra == 0 && event.Value >= 0 && event.Value < limits.SoundCount;
    case TNetEvent::KindFlash:
      return event.Extra == 0 && event.Value >= TNetEvent::FlashGoal && event.Value <= TNetEvent::FlashFade;
    case TNetEvent::KindGoal:
      return event.Extra <= 1 && (event.Value == 1 || event.Value == 2);
    case TNetEvent::KindState:
      return event.Extra == 0 && event.Value >= LowestState && event.Value <= HighestState;
    case TNetEvent::KindScore:
      return (event.Extra == 1 || event.Extra == 2) && event.Value >= 0 && event.Value <= ZANProtocol::MaxScore;
    default:
      return false;
  }
}

}  // namespace

const char* NetVerdictName(TNetVerdict verdict) {
  switch (verdict) {
    case TNetVerdict::Ok: return "ok";
    case TNetVerdict::Short: return "short";
    case TNetVerdict::Long: return "long";
    case TNetVerdict::Version: return "version";
    case TNetVerdict::Kind: return "kind";
    case TNetVerdict::Value: return "value";
    case TNetVerdict::Rate: return "rate";
    case TNetVerdict::Base: return "base";
  }
  return "?";
}

TNetGameVersion NetGameVersion() {
  return {TOLVO_VERSION_MAJOR, TOLVO_VERSION_MINOR, TOLVO_VERSION_PATCH};
}

// Returns the number of bytes written, or 0 when the message did not fit; 0 is unambiguous because
// the header alone takes 3. The base matters for snapshots only and should be one the receiver
// still holds, since NetResolveSnapshot asks for exactly that sequence.
size_t NetEncode(const TNetMessage& message, uint8_t* data, size_t capacity, const TNetSnapshot* base) {
  TNetWriter out(data, std::min(capacity, ZANProtocol::MaxMessageSize));
  out.U16(message.Kind == TNetKind::Hello ? message.Hello.Protocol : ZANProtocol::Version);
  out.U8(static_cast<uint8_t>(message.Kind));
  switch (message.Kind) {
    case TNetKind::Hello:
      out.U32(ZANProtocol::Magic);
      WriteVersion(out, message.Hello.Game);
      break;
    case TNetKind::Welcome:
      out.U8(message.Welcome.Side);
      break;
    case TNetKind::Refuse:
      out.U8(message.Refuse.Reason);
      out.U16(message.Refuse.Protocol);
      WriteVersion(out, message.Refuse.Game);
      break;
    case TNetKind::Input:
      out.U32(message.Input.Sequence);
      // NetDecode refuses a message with unknown button bits, so they are removed here.
      out.U8(message.Input.Buttons & TNetInput::ButtonMask);
      out.F32(Clamp(message.Input.Axis, -1.0f, 1.0f));
      out.U32(message.Input.SnapshotAck);
      break;
    case TNetKind::Snapshot:
      WriteSnapshot(out, message.Snapshot, base);
      break;
    case TNetKind::Event:
      out.U8(message.Event.Kind);
      out.U8(message.Event.Extra);
      out.I32(message.Event.Value);
      break;
  }
  return out.Failed() ? 0 : out.Size();
}

// Checks run from the outside in: total size, header, kind, version, then the body. The message is
// written while it is read, so after any verdict but Ok its contents are a mixture; TNetGuard
// decodes into a scratch message for that reason.
TNetVerdict NetDecode(const uint8_t* data, size_t size, const TNetLimits& limits, TNetMessage& message) {
  if (size > ZANProtocol::MaxMessageSize) return TNetVerdict::Long;
  TNetReader in(data, size);
  const uint16_t protocol = in.U16();
  const uint8_t kind = in.U8();
  if (in.Failed()) return TNetVerdict::Short;
  // The number is checked before the cast below, so the switch sees none but known kinds.
  if (kind == 0 || kind >= NetKindCount) return TNetVerdict::Kind;
  // A hello of any protocol version is read, so that the host can refuse it by name.
  if (protocol != ZANProtocol::Version && kind != static_cast<uint8_t>(TNetKind::Hello)) {
    return TNetVerdict::Version;
  }
  message.Kind = static_cast<TNetKind>(kind);
  bool ok = true;
  switch (message.Kind) {
    case TNetKind::Hello:
      message.Hello.Protocol = protocol;
      ok = in.U32() == ZANProtocol::Magic;
      message.Hello.Game = ReadVersion(in);
      break;
    case TNetKind::Welcome:
      message.Welcome.Side = in.U8();
      ok = message.Welcome.Side == 1 || message.Welcome.Side == 2;
      break;
    case TNetKind::Refuse:
      message.Refuse.Reason = in.U8();
      message.Refuse.Protocol = in.U16();
      message.Refuse.Game = ReadVersion(in);
      ok = message.Refuse.Reason == TNetRefuse::ReasonVersion || message.Refuse.Reason == TNetRefuse::ReasonFull;
      break;
    case TNetKind::Input:
      message.Input.Sequence = in.U32();
      message.Input.Buttons = in.U8();
      message.Input.Axis = in.F32();
      message.Input.SnapshotAck = in.U32();
      // Both comparisons are false for NaN, so such an axis is refused without a test of its own.
      ok = (message.Input.Buttons & ~TNetInput::ButtonMask) == 0 && message.Input.Axis >= -1.0f &&
           message.Input.Axis <= 1.0f;
      break;
    case TNetKind::Snapshot:
      ok = ReadSnapshot(in, limits, message.Snapshot);
      break;
    case TNetKind::Event:
      message.Event.Kind = in.U8();
      message.Event.Extra = in.U8();
      message.Event.Value = in.I32();
      ok = EventOk(message.Event, limits);
      break;
  }
  // Running out of data is reported ahead of a bad value, since values read past the end say
  // nothing about what the peer meant.
  if (in.Failed()) return TNetVerdict::Short;
  if (!ok) return TNetVerdict::Value;
  // Leftover bytes get the same verdict as a message over the size limit.
  return in.Remaining() == 0 ? TNetVerdict::Ok : TNetVerdict::Long;
}

// Completes a decoded snapshot in place. The base must itself be whole, as its entities are copied
// as they are. A wrong base is refused before anything changes; an entity the base lacks is found
// midway, when earlier ones are already filled in, so after false the snapshot is not to be shown
// or used as a base.
bool NetResolveSnapshot(TNetSnapshot& snapshot, const TNetSnapshot& base) {
  if (snapshot.BaseSequence == 0) return true;
  if (base.Sequence != snapshot.BaseSequence) return false;
  for (int32_t i = 0; i < snapshot.EntityCount; ++i) {
    TNetEntity& entity = snapshot.Entities[i];
    const uint8_t fields = entity.Fields;
    if (fields == TNetEntity::FieldsAll) continue;
    const TNetEntity* before = FindById(base, entity.Id, i);
    if (before == nullptr) return false;
    // The copy saves the received values while the base entity overwrites everything; the changed
    // fields are then laid back on top. With x 10 and y 20 in the base and only y 21 received, the
    // result is x 10, y 21.
    const TNetEntity carried = entity;
    entity = *before;
    entity.Id = carried.Id;
    if (fields & TNetEntity::FieldLook) {
      entity.Kind = carried.Kind;
      entity.Texture = carried.Texture;
      entity.Blend = carried.Blend;
      entity.FlipX = carried.FlipX;
      entity.FlipY = carried.FlipY;
    }
    if (fields & TNetEntity::FieldX) entity.X = carried.X;
    if (fields & TNetEntity::FieldY) entity.Y = carried.Y;
    if (fields & TNetEntity::FieldAngle) entity.Angle = carried.Angle;
    if (fields & TNetEntity::FieldSize) entity.Size = carried.Size;
    if (fields & TNetEntity::FieldAlpha) entity.Alpha = carried.Alpha;
  }
  // Whole now: it may serve as the base of a later one.
  snapshot.BaseSequence = 0;
  // The masks follow suit, so a resolved snapshot looks the same as one that was sent whole.
  for (int32_t i = 0; i < snapshot.EntityCount; ++i) snapshot.Entities[i].Fields = TNetEntity::FieldsAll;
  return true;
}
