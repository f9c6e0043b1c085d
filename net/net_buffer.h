#pragma once
// Byte streams of the network messages. Numbers travel little-endian whatever
// the machine; the writer never writes past its buffer and the reader never
// reads past the received bytes. Either one, once it ran out of room, stays
// failed, so a message is checked once at its end instead of at every field.

#include <cstddef>
#include <cstdint>

class TNetWriter {
public:
  TNetWriter(uint8_t* data, size_t capacity) : FData(data), FCapacity(capacity) {}

  void U8(uint8_t value);
  void U16(uint16_t value);
  void U32(uint32_t value);
  void I16(int16_t value) { U16(static_cast<uint16_t>(value)); }
  void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
  void F32(float value);

  bool Failed() const { return FFailed; }
  size_t Size() const { return FSize; }

private:
  bool Room(size_t bytes);

  uint8_t* FData = nullptr;
  size_t FCapacity = 0;
  size_t FSize = 0;
  bool FFailed = false;
};

class TNetReader {
public:
  TNetReader(const uint8_t* data, size_t size) : FData(data), FSize(size) {}

  // Each returns 0 once the bytes ran out.
  uint8_t U8();
  uint16_t U16();
  uint32_t U32();
  int16_t I16() { return static_cast<int16_t>(U16()); }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  float F32();

  bool Failed() const { return FFailed; }
  size_t Remaining() const { return FSize - FPosition; }

private:
  bool Have(size_t bytes);

  const uint8_t* FData = nullptr;
  size_t FSize = 0;
  size_t FPosition = 0;
  bool FFailed = false;
};
