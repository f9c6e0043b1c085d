#pragma once
// The gate every message from the peer passes before the game sees it: a
// rate limit, the kinds this side accepts, and the decoder's checks. A
// message that fails is dropped and counted; what the game holds stays as it
// was. The drops are reported in one log line per connection, never one per
// message, so that a flood cannot flood the log.

#include "net_message.h"

#include <cstdint>
#include <string>

class TNetGuard {
public:
  // accepted: the kinds this side receives, as a mask of 1 << kind.
  // rate, burst: messages per second the peer may send on average and at once.
  TNetGuard(uint32_t accepted, float rate, float burst);

  static constexpr uint32_t KindBit(TNetKind kind) { return 1u << static_cast<uint32_t>(kind); }

  // True when the message passed and is now in `message`; otherwise it was
  // counted and `message` is untouched. now: seconds on any steady clock.
  bool Accept(const uint8_t* data, size_t size, double now, TNetMessage& message);

  // Counts a message that passed the gate but could not be used after all.
  void Reject(TNetVerdict verdict) { ++FDropped[static_cast<int32_t>(verdict)]; }
  int64_t Dropped(TNetVerdict verdict) const { return FDropped[static_cast<int32_t>(verdict)]; }
  int64_t DroppedTotal() const;
  // The log line for the drops not yet reported ("" when there were none),
  // e.g. "Network: dropped 12 messages from the peer (short 3, value 9)".
  std::string Report();

  TNetLimits Limits;

private:
  bool TakeToken(double now);

  uint32_t FAccepted = 0;
  float FRate = 0.0f;
  float FBurst = 0.0f;
  float FTokens = 0.0f;
  double FLastTime = -1.0;
  int64_t FDropped[NetVerdictCount]{};
  int64_t FReported[NetVerdictCount]{};
  // Messages are decoded here first and copied out only when they passed.
  TNetMessage FScratch;
};
