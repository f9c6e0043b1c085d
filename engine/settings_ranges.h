#pragma once
// The working range of every number in tolvo.ini, shared by the game and the
// settings tool so that what the tool saves is what the game uses. A value
// outside its range is replaced by the nearest end of the range, or, where an
// end means nothing sensible (key codes, joysticks), by the key's default.
// Flags and texts have no range.

#include <optional>
#include <span>
#include <string_view>

enum class TRangeRule { Nearest, Default };

struct TSettingRange {
  const char* Section;
  const char* Key;
  double Min;
  double Max;
  TRangeRule Rule;
};

namespace SettingRanges {

std::span<const TSettingRange> All();
// The range of a key (sections and keys without regard to case), or nullptr.
const TSettingRange* Find(std::string_view section, std::string_view key);
// The value used for value: itself inside the range, otherwise by the range's
// rule; a value that is not a number (NaN) gives fallback. The fallback is a
// key's default and lies inside the range.
double Fit(const TSettingRange& range, double value, double fallback);
// Fit for the key of section and key; a key without a range keeps value.
double Fit(std::string_view section, std::string_view key, double value, double fallback);

}  // namespace SettingRanges
