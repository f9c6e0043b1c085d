#pragma once
// The largest text file of each kind that the game and Config read. A file
// beyond its bound is reported by name and treated as a broken one, so that a
// huge or endless file costs a few MB at most instead of all the memory and
// minutes of reading. Each bound stands far above what the game ships (in
// brackets) and what a person writes by hand.

#include <cstdint>

namespace FileLimits {

// tolvo.ini (1.1 KB): every key with room for long comments.
constexpr uint64_t Settings = 64 * 1024;
// A shader program (1.1 KB at most): about two thousand instructions.
constexpr uint64_t ShaderProgram = 64 * 1024;
// A material script (none shipped; their lines are cut at 255 characters).
constexpr uint64_t MaterialScript = 64 * 1024;
// The font description (0.8 KB): sixteen rows of widths and their headers.
constexpr uint64_t FontDescription = 16 * 1024;
// sounds\sounds.txt (0.2 KB): hundreds of sounds, each one a file read in full.
constexpr uint64_t SoundList = 16 * 1024;
// gamecontrollerdb.txt (not shipped; SDL's community database is 0.6 MB).
constexpr uint64_t PadDatabase = 2 * 1024 * 1024;

}  // namespace FileLimits
