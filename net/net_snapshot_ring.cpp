/*
 * Files snapshots in slots by sequence modulo Capacity; sequence 0 marks an empty slot.
 */
#include "net_snapshot_ring.h"

void TNetSnapshotRing::Clear() {
  for (TNetSnapshot& snapshot : FSnapshots) snapshot.Sequence = 0;
}

void TNetSnapshotRing::Store(const TNetSnapshot& snapshot) {
  if (snapshot.Sequence == 0) return;
  FSnapshots[snapshot.Sequence % Capacity] = snapshot;
}

const TNetSnapshot* TNetSnapshotRing::Find(uint32_t sequence) const {
  const TNetSnapshot& slot = FSnapshots[sequence % Capacity];
  // Sequences 5 and 69 share slot 5, so the stored number must match.
  return sequence != 0 && slot.Sequence == sequence ? &slot : nullptr;
}
