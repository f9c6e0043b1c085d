/*
 * Builds messages, encodes them to bytes, reads them back and checks both the values and the
 * verdict, first through NetEncode and NetDecode alone and then through TNetGuard, which adds a
 * mask of kinds, a rate limit and drop counts. Snapshots also travel as a difference against a
 * base, which NetResolveSnapshot has to complete before the entities can be compared. Helpers
 * spoil single bytes of valid messages at known offsets; the resulting table serves the
 * malformed-message test and, as seeds, the mangling test. Time is a number handed to the guard,
 * so no test waits.
 */
#include "net_guard.h"
#include "net_message.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <tuple>
#include <vector>

namespace {

// 12 textures and 20 sounds, so the first bad indices are 12 and 20. Texture 12 still fits the
// four texture bits of an entity's look, which lets a test send it and see the limit refuse it.
const TNetLimits Limits{12, 20};

using Bytes = std::vector<uint8_t>;

// The buffer starts at the largest message size and shrinks to the length NetEncode returns. The
// tests take an empty result as a message that could not be encoded.
Bytes Encode(const TNetMessage& message) {
  Bytes bytes(ZANProtocol::MaxMessageSize);
  bytes.resize(NetEncode(message, bytes.data(), bytes.size()));
  return bytes;
}

// Sets the kind and leaves the other fields at their defaults, which several tests rely on: a
// welcome built this way reads back as side 2.
TNetMessage Of(TNetKind kind) {
  TNetMessage message;
  message.Kind = kind;
  return message;
}

// Fills the entity list to its limit and gives neighbours different values, so that a field read
// from the wrong place shows up. Each value stays within what the decoder accepts: kinds 1 to 7,
// textures 0 to 11, blend modes 0 to 6.
TNetMessage FullSnapshot() {
  TNetMessage message = Of(TNetKind::Snapshot);
  TNetSnapshot& s = message.Snapshot;
  s.Sequence = 77;
  s.InputSequence = 70;
  s.State = 0;
  s.Paused = true;
  s.StateTime = 12.5f;
  s.Players[0] = {3, 0};
  s.Players[1] = {5, 2};
  s.MosaicTime = 1.25f;
  s.FlowersTime = 2.5f;
  s.SlowMotionTime = 0.5f;
  s.ConcaveTime = 4.0f;
  s.CrystalsToGrow = 6;
  s.ScoreFlashTime = 0.75f;
  s.ScoreFlashKind = 1;
  s.NewBallFlashTime = 0.25f;
  s.FadeTime = 0.125f;
  s.BlurStrength = 0.5f;
  s.EntityCount = ZANProtocol::MaxEntities;
  for (int32_t i = 0; i < s.EntityCount; ++i) {
    TNetEntity& e = s.Entities[i];
    // Ids run 1000, 1007, 1014 and so on. They must be unique because a snapshot built on a base
    // is matched by id, and they stay clear of the ids 1 and 60000 that other tests put in.
    e.Id = static_cast<uint16_t>(1000 + i * 7);
    e.Kind = static_cast<uint8_t>(1 + i % 7);
    e.Texture = static_cast<uint8_t>(i % Limits.TextureCount);
    e.Blend = static_cast<uint8_t>(i % 7);
    e.FlipX = i % 2 == 0;
    e.FlipY = i % 3 == 0;
    // The step is 81 sixteenths and the one for Y is 66 sixteenths, so positions fall exactly on
    // the fixed-point grid. Angle and alpha do not: 3.75 degrees is about 682.67 of the 65536
    // steps of a turn.
    e.X = -240.0f + static_cast<float>(i) * 5.0625f;
    e.Y = 185.0f - static_cast<float>(i) * 4.125f;
    e.Angle = static_cast<float>(i) * 3.75f;
    e.Size = 16.0f + static_cast<float>(i) * 0.5f;
    e.Alpha = static_cast<float>(i % 5) * 0.25f;
  }
  return message;
}

TNetVerdict Decode(const Bytes& bytes, TNetMessage& message) {
  return NetDecode(bytes.data(), bytes.size(), Limits, message);
}

// One output message takes each result in turn, so a check must follow its own decode before the
// next one overwrites it. The floats compared with EXPECT_EQ, such as -0.5 and 12.5, have exact
// binary forms and travel as full floats.
TEST(NetMessage, EveryKindComesBackAsItWasSent) {
  TNetMessage hello = Of(TNetKind::Hello);
  hello.Hello.Game = {1, 2, 3};
  TNetMessage welcome = Of(TNetKind::Welcome);
  TNetMessage refuse = Of(TNetKind::Refuse);
  refuse.Refuse = {TNetRefuse::ReasonVersion, ZANProtocol::Version, {4, 5, 6}};
  TNetMessage input = Of(TNetKind::Input);
  input.Input = {123456, TNetInput::ButtonUp | TNetInput::ButtonPause, -0.5f};
  TNetMessage event = Of(TNetKind::Event);
  event.Event = {TNetEvent::KindGoal, 1, 2};
  const TNetMessage snapshot = FullSnapshot();

  TNetMessage out;
  ASSERT_EQ(Decode(Encode(hello), out), TNetVerdict::Ok);
  EXPECT_EQ(out.Kind, TNetKind::Hello);
  EXPECT_EQ(out.Hello.Protocol, ZANProtocol::Version);
  EXPECT_EQ(out.Hello.Game, (TNetGameVersion{1, 2, 3}));
  ASSERT_EQ(Decode(Encode(welcome), out), TNetVerdict::Ok);
  EXPECT_EQ(out.Welcome.Side, 2);
  ASSERT_EQ(Decode(Encode(refuse), out), TNetVerdict::Ok);
  EXPECT_EQ(out.Refuse.Reason, TNetRefuse::ReasonVersion);
  EXPECT_EQ(out.Refuse.Game, (TNetGameVersion{4, 5, 6}));
  ASSERT_EQ(Decode(Encode(input), out), TNetVerdict::Ok);
  EXPECT_EQ(out.Input.Sequence, 123456u);
  EXPECT_EQ(out.Input.Buttons, TNetInput::ButtonUp | TNetInput::ButtonPause);
  EXPECT_EQ(out.Input.Axis, -0.5f);
  ASSERT_EQ(Decode(Encode(event), out), TNetVerdict::Ok);
  EXPECT_EQ(out.Event.Kind, TNetEvent::KindGoal);
  EXPECT_EQ(out.Event.Extra, 1);
  EXPECT_EQ(out.Event.Value, 2);

  const Bytes bytes = Encode(snapshot);
  ASSERT_FALSE(bytes.empty()) << "a full snapshot fits one message";
  ASSERT_EQ(Decode(bytes, out), TNetVerdict::Ok);
  const TNetSnapshot& a = snapshot.Snapshot;
  const TNetSnapshot& b = out.Snapshot;
  EXPECT_EQ(b.Sequence, a.Sequence);
  EXPECT_EQ(b.InputSequence, a.InputSequence);
  EXPECT_EQ(b.State, a.State);
  EXPECT_EQ(b.Paused, a.Paused);
  EXPECT_EQ(b.StateTime, a.StateTime);
  EXPECT_EQ(b.Players[0].Score, 3);
  EXPECT_EQ(b.Players[0].Mode, 0);
  EXPECT_EQ(b.Players[1].Score, 5);
  EXPECT_EQ(b.ConcaveTime, a.ConcaveTime);
  EXPECT_EQ(b.CrystalsToGrow, a.CrystalsToGrow);
  EXPECT_EQ(b.ScoreFlashKind, a.ScoreFlashKind);
  EXPECT_EQ(b.FadeTime, a.FadeTime);
  EXPECT_EQ(b.BlurStrength, a.BlurStrength);
  ASSERT_EQ(b.EntityCount, a.EntityCount);
  for (int32_t i = 0; i < a.EntityCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(b.Entities[i].Id, a.Entities[i].Id);
    EXPECT_EQ(b.Entities[i].Kind, a.Entities[i].Kind);
    EXPECT_EQ(b.Entities[i].Texture, a.Entities[i].Texture);
    EXPECT_EQ(b.Entities[i].Blend, a.Entities[i].Blend);
    EXPECT_EQ(b.Entities[i].FlipX, a.Entities[i].FlipX);
    EXPECT_EQ(b.Entities[i].FlipY, a.Entities[i].FlipY);
    // Fixed point: sixteenths of a unit, 65536ths of a turn, 255ths of alpha.
    EXPECT_NEAR(b.Entities[i].X, a.Entities[i].X, 1.0f / 32.0f);
    // The tolerance is half a sixteenth, the most that rounding to the nearest step can move a
    // value.
    EXPECT_NEAR(b.Entities[i].Y, a.Entities[i].Y, 1.0f / 32.0f);
    // One step is 360 / 65536, about 0.0055 degrees, so this allows a little under two steps.
    EXPECT_NEAR(b.Entities[i].Angle, a.Entities[i].Angle, 0.01f);
    EXPECT_NEAR(b.Entities[i].Size, a.Entities[i].Size, 1.0f / 32.0f);
    EXPECT_NEAR(b.Entities[i].Alpha, a.Entities[i].Alpha, 1.0f / 255.0f);
  }
}

// The sender clamps what the receiver would refuse: an axis past 1 or unknown buttons would
// otherwise come back as a Value verdict. The entities after the first keep their defaults, which
// must themselves be valid for the decode to succeed.
TEST(NetMessage, ValuesBeyondTheirRangeAreClampedWhenSent) {
  TNetMessage input = Of(TNetKind::Input);
  input.Input.Axis = 7.0f;
  input.Input.Buttons = 0xFF;
  TNetMessage snapshot = Of(TNetKind::Snapshot);
  snapshot.Snapshot.EntityCount = 255;
  snapshot.Snapshot.Entities[0].X = 1.0e9f;
  snapshot.Snapshot.Entities[0].Angle = -90.0f;
  snapshot.Snapshot.StateTime = std::numeric_limits<float>::quiet_NaN();
  snapshot.Snapshot.Players[0].Score = -4;

  TNetMessage out;
  ASSERT_EQ(Decode(Encode(input), out), TNetVerdict::Ok);
  EXPECT_EQ(out.Input.Axis, 1.0f);
  EXPECT_EQ(out.Input.Buttons, TNetInput::ButtonMask);
  ASSERT_EQ(Decode(Encode(snapshot), out), TNetVerdict::Ok);
  EXPECT_EQ(out.Snapshot.EntityCount, ZANProtocol::MaxEntities);
  // A position is a signed 16-bit count of sixteenths, so the largest is 32767 / 16 = 2047.9375.
  EXPECT_NEAR(out.Snapshot.Entities[0].X, 2047.9f, 0.1f);
  // Angles wrap instead of being clamped: -90 degrees is three quarters of a turn, 49152 of 65536
  // steps, and reads as 270.
  EXPECT_NEAR(out.Snapshot.Entities[0].Angle, 270.0f, 0.01f);
  // Not-a-number has no nearest bound; it goes out as the lower end of the range, so the receiver
  // still gets a finite time.
  EXPECT_EQ(out.Snapshot.StateTime, -ZANProtocol::MaxTime);
  EXPECT_EQ(out.Snapshot.Players[0].Score, 0);
}

// A hello is exempt from the version check that gives other kinds the Version verdict. If it were
// refused there, the host could not tell the player which versions differ.
TEST(NetMessage, HelloOfAnotherProtocolIsReadSoThatItCanBeRefusedByName) {
  TNetMessage hello = Of(TNetKind::Hello);
  hello.Hello.Protocol = ZANProtocol::Version + 1;
  hello.Hello.Game = {9, 8, 7};
  TNetMessage out;
  ASSERT_EQ(Decode(Encode(hello), out), TNetVerdict::Ok);
  EXPECT_EQ(out.Hello.Protocol, ZANProtocol::Version + 1);
  EXPECT_EQ(out.Hello.Game, (TNetGameVersion{9, 8, 7}));
}

// Like Encode, but describes the snapshot as changes against the base. The result can be completed
// only by a receiver holding a base with the same sequence and the entities it refers to.
Bytes EncodeOn(const TNetMessage& message, const TNetSnapshot& base) {
  Bytes bytes(ZANProtocol::MaxMessageSize);
  bytes.resize(NetEncode(message, bytes.data(), bytes.size(), &base));
  return bytes;
}

// Compares position by position, so the order of the entities counts too. Exact float comparison
// works because both boards were read from the same fixed-point steps.
void ExpectSameBoard(const TNetSnapshot& a, const TNetSnapshot& b) {
  ASSERT_EQ(a.EntityCount, b.EntityCount);
  for (int32_t i = 0; i < a.EntityCount; ++i) {
    SCOPED_TRACE(i);
    const TNetEntity& x = a.Entities[i];
    const TNetEntity& y = b.Entities[i];
    EXPECT_EQ(std::tie(x.Id, x.Kind, x.Texture, x.Blend, x.FlipX, x.FlipY, x.X, x.Y, x.Angle, x.Size, x.Alpha),
              std::tie(y.Id, y.Kind, y.Texture, y.Blend, y.FlipX, y.FlipY, y.X, y.Y, y.Angle, y.Size, y.Alpha));
  }
}

TEST(NetMessage, SnapshotBuiltOnABaseReadsAsTheWholeOne) {
  // The receiver holds the base as it read it; the next board moves a few
  // entities, loses one, gains one and changes order.
  const TNetMessage sent = FullSnapshot();
  // The base is the decoded copy, not the board as it was sent: its values are already rounded,
  // just as the receiver holds them.
  TNetMessage held;
  ASSERT_EQ(Decode(Encode(sent), held), TNetVerdict::Ok);
  TNetMessage next = sent;
  TNetSnapshot& n = next.Snapshot;
  n.Sequence = sent.Snapshot.Sequence + 3;
  n.Entities[3].X += 0.5f;
  n.Entities[4].Alpha = 0.6f;
  n.Entities[5].Texture = 3;
  n.Entities[6].Angle += 90.0f;
  n.Entities[7].Size += 1.0f;
  n.Entities[8].Y -= 8.0f;
  n.Entities[9].X += 0.01f;  // below a sixteenth: reads the same, travels as unchanged
  // Entities 10 and 11 change places, which a match by index would read as two altered entities.
  // Matching by id keeps them unchanged.
  std::swap(n.Entities[10], n.Entities[11]);
  // The last entity moves to slot 20, which drops the one that stood there, and the two lines
  // below turn the last slot into a newcomer the base does not know. The count stays the same.
  n.Entities[20] = n.Entities[n.EntityCount - 1];  // one gone
  n.Entities[n.EntityCount - 1].Id = 60000;       // one new
  n.Entities[n.EntityCount - 1].Kind = 2;

  const Bytes whole = Encode(next);
  const Bytes delta = EncodeOn(next, held.Snapshot);
  ASSERT_FALSE(delta.empty());
  EXPECT_LT(delta.size() * 3, whole.size()) << "an unchanged entity costs its id and a byte";

  TNetMessage wholeRead;
  TNetMessage deltaRead;
  ASSERT_EQ(Decode(whole, wholeRead), TNetVerdict::Ok);
  ASSERT_EQ(Decode(delta, deltaRead), TNetVerdict::Ok);
  // The message names the base it was built on, 77 here, so the receiver can tell whether it holds
  // the right one.
  EXPECT_EQ(deltaRead.Snapshot.BaseSequence, sent.Snapshot.Sequence);
  // NetResolveSnapshot completes its first argument in place, so it works on a copy.
  TNetSnapshot resolved = deltaRead.Snapshot;
  ASSERT_TRUE(NetResolveSnapshot(resolved, held.Snapshot));
  ExpectSameBoard(resolved, wholeRead.Snapshot);
  EXPECT_EQ(resolved.BaseSequence, 0u) << "complete now, it can be the base of a later one";

  // A completed snapshot serves as the base of the next, and a whole one needs none.
  next.Snapshot.Sequence += 1;
  // One unit is 16 whole steps, so the check below can ask for a difference of exactly 1.0.
  next.Snapshot.Entities[0].Y += 1.0f;
  TNetMessage again;
  ASSERT_EQ(Decode(EncodeOn(next, resolved), again), TNetVerdict::Ok);
  ASSERT_TRUE(NetResolveSnapshot(again.Snapshot, resolved));
  EXPECT_EQ(again.Snapshot.Entities[0].Y, wholeRead.Snapshot.Entities[0].Y + 1.0f);
  // A whole snapshot has base sequence 0 and resolves against anything, even an empty board.
  EXPECT_TRUE(NetResolveSnapshot(wholeRead.Snapshot, TNetSnapshot{}));
}

// Two bases must be turned down: one with sequence 76 where the message names 77, and one with the
// right sequence in which entity 7 no longer has its id 1049, so the message refers to something
// the base cannot supply.
TEST(NetMessage, SnapshotBuiltOnAnotherBaseIsNotCompleted) {
  const TNetMessage sent = FullSnapshot();
  TNetMessage held;
  ASSERT_EQ(Decode(Encode(sent), held), TNetVerdict::Ok);
  TNetMessage next = sent;
  next.Snapshot.Sequence += 1;
  TNetMessage read;
  ASSERT_EQ(Decode(EncodeOn(next, held.Snapshot), read), TNetVerdict::Ok);

  TNetSnapshot otherSequence = held.Snapshot;
  otherSequence.Sequence -= 1;
  TNetSnapshot missingOne = held.Snapshot;
  missingOne.Entities[7].Id = 1;
  for (const TNetSnapshot* base : {&otherSequence, &missingOne}) {
    // A fresh copy for each base, since resolving writes into the snapshot.
    TNetSnapshot s = read.Snapshot;
    EXPECT_FALSE(NetResolveSnapshot(s, *base));
  }
}

// Byte offsets inside an encoded message: 2 bytes version, 1 byte kind, then the fields.
constexpr size_t KindAt = 2;
// The base's sequence takes the four bytes 62 to 65, low byte first; the entity count is the
// single byte after it, and the entities start at 67. A field added to or removed from the
// snapshot moves these offsets and the bare numbers in the table below.
constexpr size_t SnapshotBaseAt = 62;
constexpr size_t SnapshotEntityCountAt = 66;
// An entity: 2 bytes id, then (built on a base) a byte of fields, then its
// 16-bit look: kind in bits 0-2, texture 3-6, blend mode 7-9, flips 10-11.
constexpr size_t FirstEntityAt = 67;
// Holds only for a whole snapshot. In one built on a base, this position is the byte of fields.
constexpr size_t FirstLookAt = FirstEntityAt + 2;

// Takes the message by value, so the caller's valid one stays intact, and at() throws if a changed
// layout leaves the offset outside the message.
Bytes With(Bytes bytes, size_t at, uint8_t value) {
  bytes.at(at) = value;
  return bytes;
}

Bytes WithFloat(Bytes bytes, size_t at, float value) {
  (void)bytes.at(at + 3);  // the float lies inside the message
  // Copied byte by byte because the offset need not be aligned for a float; the bytes keep the
  // order of the machine running the test.
  std::memcpy(&bytes[at], &value, 4);
  return bytes;
}

Bytes Resized(Bytes bytes, size_t size, uint8_t fill = 0) {
  bytes.resize(size, fill);
  return bytes;
}

// Verdict is the first reason the decoder must find, so a case also fixes which check wins when a
// message has several faults.
struct MalformedCase {
  const char* Name;
  Bytes Data;
  TNetVerdict Verdict;
};

// Each case starts from a valid message and spoils as little as possible, so that one particular
// check has to catch it. The mangling test uses the same data as seeds.
std::vector<MalformedCase> MalformedCases() {
  TNetMessage input = Of(TNetKind::Input);
  input.Input = {5, TNetInput::ButtonDown, 0.25f};
  // Bytes 3 to 6 hold the sequence, 7 the buttons and 8 to 11 the axis, 12 bytes in all.
  const Bytes in = Encode(input);
  TNetMessage event = Of(TNetKind::Event);
  event.Event = {TNetEvent::KindSound, 0, 3};
  // Byte 3 is the event's kind, 4 its extra and 5 to 8 its value, low byte first. Writing 20 to
  // byte 5 gives the first sound index past the list, and 0x80 in byte 8 sets the sign.
  const Bytes ev = Encode(event);
  TNetMessage small = Of(TNetKind::Snapshot);
  small.Snapshot.Sequence = 9;
  small.Snapshot.EntityCount = 1;
  small.Snapshot.Entities[0].Texture = 1;  // look 0x0109: kind 1, texture 1, blend 2
  // The look is stored as 0x09 then 0x01. Changing the first byte to 0x08 clears the kind; 0x89
  // and 0x03 together put 7 into the blend bits; 0x11 in the second byte sets bit 12, which has no
  // meaning.
  const Bytes snap = Encode(small);
  // The base is the same board one sequence earlier, and X changes only afterwards, so the delta
  // names base 8 and carries a single changed field. Raising the base to 9 or 10 makes the
  // snapshot depend on itself or on a later one.
  TNetSnapshot base = small.Snapshot;
  base.Sequence = 8;
  small.Snapshot.Entities[0].X = 5.0f;
  Bytes delta(ZANProtocol::MaxMessageSize);
  delta.resize(NetEncode(small, delta.data(), delta.size(), &base));
  TNetMessage hello = Of(TNetKind::Hello);
  const Bytes hi = Encode(hello);
  TNetMessage welcome = Of(TNetKind::Welcome);
  const Bytes wel = Encode(welcome);

  // The case with one entity too many is padded to the full message size; without that it would be
  // short as well, and the count check would go untested. Byte 20 of a snapshot is the top byte of
  // the first score, so 0x80 there makes it negative.
  return {
      {"empty", {}, TNetVerdict::Short},
      {"header cut", {1, 0}, TNetVerdict::Short},
      {"input cut", Resized(in, in.size() - 1), TNetVerdict::Short},
      {"input with a byte more", Resized(in, in.size() + 1), TNetVerdict::Long},
      {"larger than any message", Resized(in, ZANProtocol::MaxMessageSize + 1), TNetVerdict::Long},
      {"snapshot cut inside an entity", Resized(snap, snap.size() - 3), TNetVerdict::Short},
      {"snapshot claims more entities than it holds", With(snap, SnapshotEntityCountAt, 2), TNetVerdict::Short},
      {"snapshot claims more entities than the game holds",
       Resized(With(snap, SnapshotEntityCountAt, ZANProtocol::MaxEntities + 1), ZANProtocol::MaxMessageSize),
       TNetVerdict::Value},
      {"input of another protocol", With(in, 0, ZANProtocol::Version + 1), TNetVerdict::Version},
      {"snapshot of another protocol", With(snap, 1, 1), TNetVerdict::Version},
      {"kind zero", With(in, KindAt, 0), TNetVerdict::Kind},
      {"unknown kind", With(in, KindAt, NetKindCount), TNetVerdict::Kind},
      {"kind 255", With(in, KindAt, 255), TNetVerdict::Kind},
      {"hello without the magic", With(hi, 3, 'X'), TNetVerdict::Value},
      {"welcome to side 3", With(wel, 3, 3), TNetVerdict::Value},
      {"input with unknown buttons", With(in, 7, 0x20), TNetVerdict::Value},
      {"input axis past 1", WithFloat(in, 8, 1.5f), TNetVerdict::Value},
      {"input axis not a number", WithFloat(in, 8, std::numeric_limits<float>::quiet_NaN()), TNetVerdict::Value},
      {"sound index past the sound list", With(ev, 5, static_cast<uint8_t>(Limits.SoundCount)), TNetVerdict::Value},
      {"sound index negative", With(ev, 8, 0x80), TNetVerdict::Value},
      {"unknown event", With(ev, 3, 9), TNetVerdict::Value},
      {"score of side 3", With(With(ev, 3, TNetEvent::KindScore), 4, 3), TNetVerdict::Value},
      {"score of side 0", With(With(ev, 3, TNetEvent::KindScore), 4, 0), TNetVerdict::Value},
      {"entity texture past the board's textures",
       With(snap, FirstLookAt, static_cast<uint8_t>(1 | Limits.TextureCount << 3)), TNetVerdict::Value},
      {"entity kind 0", With(snap, FirstLookAt, 0x08), TNetVerdict::Value},
      {"entity look with unknown bits", With(snap, FirstLookAt + 1, 0x11), TNetVerdict::Value},
      {"entity blend mode 7", With(With(snap, FirstLookAt, 0x89), FirstLookAt + 1, 0x03), TNetVerdict::Value},
      {"snapshot built on itself", With(delta, SnapshotBaseAt, 9), TNetVerdict::Value},
      {"snapshot built on a newer one", With(delta, SnapshotBaseAt, 10), TNetVerdict::Value},
      {"entity with unknown fields", With(delta, FirstEntityAt + 2, 0x42), TNetVerdict::Value},
      {"entity fields cut", Resized(delta, delta.size() - 1), TNetVerdict::Short},
      {"game state 7", With(snap, 11, 7), TNetVerdict::Value},
      {"score flash kind 2", With(snap, 49, 2), TNetVerdict::Value},
      {"state time infinite", WithFloat(snap, 13, std::numeric_limits<float>::infinity()), TNetVerdict::Value},
      {"negative score", With(snap, 20, 0x80), TNetVerdict::Value},
  };
}

TEST(NetMessage, MalformedMessagesAreDroppedWithoutEffectAndCounted) {
  // Both gates at once: a message meant for one side is the wrong kind for the other.
  TNetGuard guard(~0u, 1.0e6f, 1.0e6f);
  guard.Limits = Limits;
  // The guard is handed this filled message as its output, so anything a refused message wrote
  // into it would show.
  TNetMessage held = FullSnapshot();
  const Bytes before = Encode(held);
  int64_t dropped = 0;
  for (const MalformedCase& c : MalformedCases()) {
    SCOPED_TRACE(c.Name);
    TNetMessage scratch;
    EXPECT_EQ(NetDecode(c.Data.data(), c.Data.size(), Limits, scratch), c.Verdict);
    EXPECT_FALSE(guard.Accept(c.Data.data(), c.Data.size(), 0.0, held));
    EXPECT_EQ(guard.DroppedTotal(), ++dropped);
    // Comparing the encoded bytes covers the whole message at once, without listing its fields.
    EXPECT_EQ(Encode(held), before) << "what the game holds stays as it was";
  }
  // The six are the empty message, the cut header, the cut input, the snapshot cut inside an
  // entity, the one claiming two entities and the cut entity fields. A new short case changes this
  // number and the text below.
  EXPECT_EQ(guard.Dropped(TNetVerdict::Short), 6);
  const std::string line = guard.Report();
  EXPECT_EQ(line.rfind("Network: dropped " + std::to_string(dropped) + " messages from the peer (short 6, long", 0), 0u)
      << line;
  EXPECT_EQ(guard.Report(), "") << "each drop is reported once";
}

// The guard takes two kinds, refills 60 tokens a second and holds at most 5.
TEST(NetMessage, GuardTakesOnlyItsKindsAndLimitsTheRate) {
  TNetGuard host(TNetGuard::KindBit(TNetKind::Hello) | TNetGuard::KindBit(TNetKind::Input), 60.0f, 5.0f);
  host.Limits = Limits;
  const Bytes snapshot = Encode(FullSnapshot());
  TNetMessage input = Of(TNetKind::Input);
  input.Input.Sequence = 1;
  const Bytes in = Encode(input);
  TNetMessage out;
  EXPECT_FALSE(host.Accept(snapshot.data(), snapshot.size(), 0.0, out)) << "a host receives no snapshots";
  EXPECT_EQ(host.Dropped(TNetVerdict::Kind), 1);

  // The burst is spent (one token went to the snapshot), then a sixtieth of a second buys one more.
  int accepted = 0;
  for (int i = 0; i < 10; ++i) accepted += host.Accept(in.data(), in.size(), 0.0, out) ? 1 : 0;
  EXPECT_EQ(accepted, 4);
  EXPECT_EQ(host.Dropped(TNetVerdict::Rate), 6);
  // The extra microsecond covers rounding: 60 times the elapsed time must reach one whole token.
  // What is left over is far too little for the next message.
  EXPECT_TRUE(host.Accept(in.data(), in.size(), 1.0 / 60.0 + 1e-6, out));
  EXPECT_FALSE(host.Accept(in.data(), in.size(), 1.0 / 60.0 + 1e-6, out));
  // A clock that goes back never adds tokens.
  EXPECT_FALSE(host.Accept(in.data(), in.size(), 0.0, out));
  // The refused messages left the last accepted input in place.
  EXPECT_EQ(out.Input.Sequence, 1u);
}

// The fixed seed makes each run feed the same bytes, so a failure can be repeated. The clock stays
// at zero and refills nothing, so the burst must exceed the eleven thousand or so messages fed.
TEST(NetMessage, MangledMessagesNeverPassWithBadIndices) {
  // A bounded, seeded run of mangled valid messages through a gate that takes every kind.
  TNetGuard guard(~0u, 1.0e9f, 1.0e9f);
  guard.Limits = Limits;
  TNetMessage message;
  TNetMessage base;
  ASSERT_EQ(Decode(Encode(FullSnapshot()), base), TNetVerdict::Ok);
  int64_t accepted = 0;
  // A refused message ends the call, which is a normal outcome here. A failed ASSERT also leaves
  // just this lambda; the failure is recorded and the loops go on.
  const auto Feed = [&](const Bytes& bytes) {
    if (!guard.Accept(bytes.data(), bytes.size(), 0.0, message)) return;
    ++accepted;
    if (message.Kind == TNetKind::Snapshot) {
      // Completed from a base, every entity still indexes within the lists.
      if (message.Snapshot.BaseSequence != 0) {
        // The base takes on whatever sequence the mangled message names, so resolving gets past
        // that check and reaches the merging of entities.
        base.Snapshot.Sequence = message.Snapshot.BaseSequence;
        if (!NetResolveSnapshot(message.Snapshot, base.Snapshot)) return;
      }
      ASSERT_LE(message.Snapshot.EntityCount, ZANProtocol::MaxEntities);
      for (int32_t i = 0; i < message.Snapshot.EntityCount; ++i) {
        ASSERT_LT(message.Snapshot.Entities[i].Texture, Limits.TextureCount);
      }
    }
    if (message.Kind == TNetKind::Event && message.Event.Kind == TNetEvent::KindSound) {
      ASSERT_LT(message.Event.Value, Limits.SoundCount);
    }
  };
  std::vector<Bytes> seeds;
  for (const MalformedCase& c : MalformedCases()) seeds.push_back(c.Data);
  seeds.push_back(Encode(FullSnapshot()));
  TNetMessage moved = FullSnapshot();
  moved.Snapshot.Sequence += 1;
  moved.Snapshot.Entities[2].X += 3.0f;
  moved.Snapshot.Entities[5].Texture = 2;
  seeds.push_back(EncodeOn(moved, base.Snapshot));
  std::mt19937 random(16);
  for (const Bytes& seed : seeds) {
    Feed(seed);
    for (int round = 0; round < 300; ++round) {
      Bytes bytes = seed;
      const int changes = 1 + static_cast<int>(random() % 4);
      for (int c = 0; c < changes; ++c) {
        switch (random() % 3) {
          case 0:
            if (!bytes.empty()) bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
            break;
          case 1:
            // The new size runs from 0 to one more than the old. Adding 2 also keeps the divisor
            // above zero for an empty message.
            bytes.resize(random() % (bytes.size() + 2));
            break;
          default:
            bytes.push_back(static_cast<uint8_t>(random()));
        }
      }
      Feed(bytes);
    }
  }
  // Guards against a run in which nothing gets through and the index checks never execute.
  EXPECT_GT(accepted, 0) << "some mangled messages are still valid ones";
}

}  // namespace
