#pragma once
// The last snapshots one side holds, found by sequence: the host keeps those
// it sent, to build the next on the newest one the joiner acknowledged; the
// joiner keeps those it received, to complete the next with what it did not
// carry. A second of snapshots at 60 a second covers a slow round trip;
// older ones are simply not found and the host sends the board whole.

#include "net_message.h"

#include <cstdint>

class TNetSnapshotRing {
public:
  static constexpr int32_t Capacity = 64;

  void Clear();
  void Store(const TNetSnapshot& snapshot);
  // The stored snapshot of that sequence, nullptr when it is not (or no longer) held.
  const TNetSnapshot* Find(uint32_t sequence) const;

private:
  TNetSnapshot FSnapshots[Capacity]{};
};
