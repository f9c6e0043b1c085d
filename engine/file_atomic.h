#pragma once
// Replaces a file whole, so that a crash, a power cut or a full disk leaves
// either the old file or the new one and never a half-written one: the bytes
// go to a temporary file beside it (the path with ".tmp" added), which is
// synced to the disk, renamed over the file, and the folder synced after it.
//
// The temporary file is always made fresh: whatever a killed save or anybody
// else left at its name (a file, a link, a FIFO) is removed first and never
// written through. A save that fails removes the temporary file it made, and
// the file it would have replaced stays as it was.

#include <cstddef>
#include <string>

// Writes size bytes from data to the file at hostPath (host form). False,
// with a text that names the file and the reason, when any step fails. The
// game and the settings tool save every file they replace through it.
bool WriteFileAtomically(const std::string& hostPath, const void* data, size_t size, std::string& error);
