#pragma once
// The whole state of a match's rules as a plain value: the controller's
// fields, the players, the rules' random sequence and every entity on the
// board in list order. Saved and loaded again it gives the same steps from
// the same commands, so that a recording can be watched from any moment and
// two games can compare where they stand by the state's hash. The particles
// are a picture, not rules: they are not part of it.
//
// The bytes are written into a buffer that keeps its room, so saving in
// steady play allocates nothing.

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

struct TAGRulesState {
  std::vector<uint8_t> Bytes;

  // FNV-1a over the bytes: equal states, equal hashes.
  uint64_t Hash() const;
};

class TAGStateWriter {
public:
  // Empties the state (keeping its room) and writes into it.
  explicit TAGStateWriter(TAGRulesState& state) : FBytes(state.Bytes) { FBytes.clear(); }

  template <typename T>
  void Put(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    const size_t at = FBytes.size();
    FBytes.resize(at + sizeof(T));
    std::memcpy(FBytes.data() + at, &value, sizeof(T));
  }

private:
  std::vector<uint8_t>& FBytes;
};

// Reads what a writer wrote, in the same order. Reading past the end gives
// zeros and marks the reader as failed, so a damaged state cannot read
// outside its bytes.
class TAGStateReader {
public:
  explicit TAGStateReader(const TAGRulesState& state) : FBytes(state.Bytes) {}

  template <typename T>
  T Get() {
    static_assert(std::is_trivially_copyable_v<T>);
    T value{};
    if (FAt + sizeof(T) > FBytes.size()) {
      FFailed = true;
      FAt = FBytes.size();
      return value;
    }
    std::memcpy(&value, FBytes.data() + FAt, sizeof(T));
    FAt += sizeof(T);
    return value;
  }
  template <typename T>
  void Get(T& value) {
    value = Get<T>();
  }
  // The state was read to its end and no further.
  bool Whole() const { return !FFailed && FAt == FBytes.size(); }
  bool Failed() const { return FFailed; }
  void Fail() { FFailed = true; }

private:
  const std::vector<uint8_t>& FBytes;
  size_t FAt = 0;
  bool FFailed = false;
};
