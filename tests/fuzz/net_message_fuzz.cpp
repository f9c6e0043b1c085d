// The network message decoder over arbitrary received bytes: any message at
// all goes through both sides' receive gates and, when accepted, every field
// the game would read is read.

#include "net_guard.h"

#include <cstdint>
#include <cstdlib>

namespace {

// A board the joiner holds, for snapshots built on one: a few entities with
// the ids a mutated corpus message is likely to name.
const TNetSnapshot& Base() {
  static const TNetSnapshot base = [] {
    TNetSnapshot s;
    s.EntityCount = 8;
    for (int32_t i = 0; i < s.EntityCount; ++i) {
      s.Entities[i].Id = static_cast<uint16_t>(i + 1);
      s.Entities[i].Texture = static_cast<uint8_t>(i);
    }
    return s;
  }();
  return base;
}

// Touches every field a receiver would read, so that the sanitizers see any
// use of an unchecked count or index.
int32_t Use(TNetMessage& message, const TNetLimits& limits) {
  int32_t sum = 0;
  if (message.Kind == TNetKind::Snapshot) {
    TNetSnapshot& s = message.Snapshot;
    if (s.BaseSequence != 0) {
      TNetSnapshot base = Base();
      base.Sequence = s.BaseSequence;
      if (!NetResolveSnapshot(s, base)) return 0;
    }
    if (s.EntityCount > ZANProtocol::MaxEntities) std::abort();
    for (int32_t i = 0; i < s.EntityCount; ++i) {
      if (s.Entities[i].Texture >= limits.TextureCount) std::abort();
      sum += s.Entities[i].Kind + s.Entities[i].Texture;
    }
  }
  if (message.Kind == TNetKind::Event && message.Event.Kind == TNetEvent::KindSound &&
      message.Event.Value >= limits.SoundCount) {
    std::abort();
  }
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TNetMessage message;
  // Both sides' gates: the host accepts hello and input, the joiner the rest.
  TNetGuard host(TNetGuard::KindBit(TNetKind::Hello) | TNetGuard::KindBit(TNetKind::Input), 1000.0f, 1000.0f);
  TNetGuard joiner(TNetGuard::KindBit(TNetKind::Welcome) | TNetGuard::KindBit(TNetKind::Refuse) |
                       TNetGuard::KindBit(TNetKind::Snapshot) | TNetGuard::KindBit(TNetKind::Event),
                   1000.0f, 1000.0f);
  host.Limits = joiner.Limits = TNetLimits{12, 20};
  if (host.Accept(data, size, 0.0, message)) Use(message, host.Limits);
  if (joiner.Accept(data, size, 0.0, message)) Use(message, joiner.Limits);
  return 0;
}
