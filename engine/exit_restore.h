#pragma once
// What must be put back on the desktop however the game ends: platform layers
// that change the display (its mode, its gamma ramp) register how to undo it,
// and a fatal error, which ends the process at once without destroying any
// object, runs these before it goes.

namespace ExitRestore {
// Registers an undo function once; registering it again does nothing.
void Add(void (*restore)());
// Runs every registered function, last registered first.
void RunAll();
}  // namespace ExitRestore
