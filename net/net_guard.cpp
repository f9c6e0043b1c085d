/*
 * Decides whether a message may reach the caller. It first costs one token from a bucket that
 * refills with time, is then decoded into FScratch, and last has its kind held against the
 * accepted mask. The first check that fails picks the counter to raise, and the caller's message
 * is written after all three have passed. Report works from the same counters by remembering how
 * far it last told them.
 */
#include "net_guard.h"

#include <algorithm>

TNetGuard::TNetGuard(uint32_t accepted, float rate, float burst)
    : FAccepted(accepted), FRate(rate), FBurst(burst), FTokens(burst) {}

bool TNetGuard::TakeToken(double now) {
  // The first call finds FLastTime at -1 and so spends from the full burst. Later, at a rate of
  // 60, a gap of 0.1 s adds 6 tokens, never beyond FBurst.
  if (FLastTime >= 0.0 && now > FLastTime) {
    FTokens = std::min(FBurst, FTokens + static_cast<float>(now - FLastTime) * FRate);
  }
  // Keeping the later time stops a clock that steps back from crediting the same span twice.
  FLastTime = std::max(FLastTime, now);
  if (FTokens < 1.0f) return false;
  FTokens -= 1.0f;
  return true;
}

bool TNetGuard::Accept(const uint8_t* data, size_t size, double now, TNetMessage& message) {
  TNetVerdict verdict = TNetVerdict::Ok;
  if (!TakeToken(now)) {
    verdict = TNetVerdict::Rate;
  } else {
    verdict = NetDecode(data, size, Limits, FScratch);
    if (verdict == TNetVerdict::Ok && (FAccepted & KindBit(FScratch.Kind)) == 0) verdict = TNetVerdict::Kind;
  }
  if (verdict != TNetVerdict::Ok) {
    ++FDropped[static_cast<int32_t>(verdict)];
    return false;
  }
  // Only the record of the message's kind is copied: a snapshot's entity
  // array is the bulk of the message.
  message.Kind = FScratch.Kind;
  switch (FScratch.Kind) {
    case TNetKind::Hello: message.Hello = FScratch.Hello; break;
    case TNetKind::Welcome: message.Welcome = FScratch.Welcome; break;
    case TNetKind::Refuse: message.Refuse = FScratch.Refuse; break;
    case TNetKind::Input: message.Input = FScratch.Input; break;
    case TNetKind::Snapshot: message.Snapshot = FScratch.Snapshot; break;
    case TNetKind::Event: message.Event = FScratch.Event; break;
  }
  return true;
}

int64_t TNetGuard::DroppedTotal() const {
  int64_t total = 0;
  for (int64_t count : FDropped) total += count;
  return total;
}

std::string TNetGuard::Report() {
  int64_t total = 0;
  std::string reasons;
  for (int32_t i = 0; i < NetVerdictCount; ++i) {
    // The totals stay intact for DroppedTotal; with 12 counted and 9 already told, this line
    // reports 3.
    const int64_t count = FDropped[i] - FReported[i];
    FReported[i] = FDropped[i];
    if (count == 0) continue;
    total += count;
    if (!reasons.empty()) reasons += ", ";
    reasons += std::string(NetVerdictName(static_cast<TNetVerdict>(i))) + " " + std::to_string(count);
  }
  if (total == 0) return "";
  return "Network: dropped " + std::to_string(total) + " messages from the peer (" + reasons + ")";
}
