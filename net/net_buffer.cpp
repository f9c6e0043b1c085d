/*
 * Packs and unpacks numbers byte by byte, lowest byte first, with one room check before each
 * number that latches the failed state.
 */
#include "net_buffer.h"

#include <cstring>

bool TNetWriter::Room(size_t bytes) {
  // FSize never passes FCapacity, so the subtraction cannot wrap, while FSize + bytes could. A
  // number that does not fit is not written in part.
  if (FFailed || FCapacity - FSize < bytes) {
    FFailed = true;
    return false;
  }
  return true;
}

void TNetWriter::U8(uint8_t value) {
  if (!Room(1)) return;
  FData[FSize++] = value;
}

void TNetWriter::U16(uint16_t value) {
  if (!Room(2)) return;
  FData[FSize++] = static_cast<uint8_t>(value);
  FData[FSize++] = static_cast<uint8_t>(value >> 8);
}

void TNetWriter::U32(uint32_t value) {
  if (!Room(4)) return;
  for (int shift = 0; shift < 32; shift += 8) {
    FData[FSize++] = static_cast<uint8_t>(value >> shift);
  }
}

void TNetWriter::F32(float value) {
  // The float travels as its 32-bit pattern; memcpy copies it without breaking the aliasing rules.
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  U32(bits);
}

bool TNetReader::Have(size_t bytes) {
  if (FFailed || FSize - FPosition < bytes) {
    FFailed = true;
    return false;
  }
  return true;
}

uint8_t TNetReader::U8() {
  if (!Have(1)) return 0;
  return FData[FPosition++];
}

uint16_t TNetReader::U16() {
  if (!Have(2)) return 0;
  // The bytes 0x34 0x12 give 0x1234.
  const uint16_t value = static_cast<uint16_t>(FData[FPosition] | (FData[FPosition + 1] << 8));
  FPosition += 2;
  return value;
}

uint32_t TNetReader::U32() {
  if (!Have(4)) return 0;
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) {
    value = (value << 8) | FData[FPosition + static_cast<size_t>(i)];
  }
  FPosition += 4;
  return value;
}

float TNetReader::F32() {
  const uint32_t bits = U32();
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}
