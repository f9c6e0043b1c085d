#pragma once
// The keys of tolvo.ini that Config edits, one row per control, in the order
// the dialog shows, loads and saves them, with the tool's own defaults; and
// the conversions between the text of the file and the text of the controls.
// No toolkit and no locale here: numbers are always read and written with "."
// whatever the user's number format, exactly as the game reads them.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class IniFile;

enum class TKeyKind { Int, Real, Text, Flag };

struct TConfigKey {
  const char* Page;       // caption of the tab page
  const char* SubPage;    // page of the nested "Gameplay" tabs, or ""
  const char* Group;      // caption of the group box
  const char* Caption;    // caption of the row's label
  const char* LabelName;  // object name of the label where the update rule needs it, or ""
  const char* Note;       // text beside the control, or ""
  const char* Control;    // object name of the edit box or check box
  const char* Section;
  const char* Key;
  TKeyKind Kind;
  const char* Default;    // as the control shows it; flags "1" or "0"
  bool Wide;              // control on its own line below the label (texts full width)
};

std::span<const TConfigKey> ConfigKeys();

namespace ConfigValues {
// Keys that hold an input code (a key's DirectInput code, or a mouse or
// joypad code): Config lets the user press the key.
bool IsKeyField(const TConfigKey& key);
// Keys that hold a joypad number (0 = keyboard).
bool IsJoypadField(const TConfigKey& key);
}  // namespace ConfigValues

namespace ConfigValues {

// A whole number in 32 bits: decimal, or hexadecimal after "0x"; blanks
// around it are allowed. Anything else is not a number.
std::optional<int32_t> WholeNumber(std::string_view text);
// A finite decimal number with "." as separator and an optional exponent, by
// the grammar the game reads settings with.
std::optional<double> RealNumber(std::string_view text);
// Fixed notation with two decimals and ".", e.g. "0.60", "300.00".
std::string FormatReal(double value);

// What the control of key shows for the file: the file's value brought into
// the key's working range as the game does (shared range table), or the
// default when the key is missing or does not parse. Flags give "1" or "0".
std::string LoadValue(const IniFile& file, const TConfigKey& key);
// What is written to the file for the control's text (flags "1" or "0"):
// numbers are brought into their working range, numbers that do not parse
// become the default, texts are written unchanged.
std::string SaveValue(const TConfigKey& key, const std::string& shown);

// Bytes of video memory motion blur needs: width x height x frames x 4 RGBA
// bytes, each factor the number the game will use for the text (brought into
// its working range, the default where the text is no number).
int64_t MotionBlurMemory(std::string_view width, std::string_view height, std::string_view frames);

}  // namespace ConfigValues
