#pragma once
// What the fuzz targets share: one engine root for the whole run, whose
// program folder is a fresh temporary folder and whose log is off (a run
// reads millions of inputs), and a GL device on a hidden window for the
// targets that upload what they load.

#include <cstddef>
#include <cstdint>
#include <string>

class ZOKEngine;

namespace FuzzSupport {

// The engine, made at the first call and kept until the process ends.
ZOKEngine* StartEngine();
// Replaces the file at a path below the program folder ("pictures/x.bmp")
// with the given bytes, making its folders as needed.
void WriteFile(const std::string& relative, const uint8_t* data, size_t size);
// Writes an uncompressed TGA picture of one grey level (image type 2 for
// colour, 3 for grey-scale; depth 8, 24 or 32) for a target to load beside
// its input.
void WriteTga(const std::string& relative, uint8_t type, uint8_t depth, uint16_t width, uint16_t height);
// Makes the GL device at the first call; false when there is no display to
// open a window on (the target then loads without uploading).
bool StartGL();

}  // namespace FuzzSupport
