/*
 * Describes the settings of the configuration dialog as one constant table and converts their
 * values between the ini file and the controls. On loading, a stored text is parsed, brought into
 * its key's range and formatted for its control; on saving, the control's text goes through the
 * same parsers and the same range rule. Text that is no number turns into the row's default in
 * both directions. The memory estimate runs its inputs through the saving path too, so it agrees
 * with what would be written. Apart from the table there is no state, and the functions can be
 * called in any order.
 */
#include "config_keys.h"

#include "ini_file.h"
#include "settings_ranges.h"
#include "text_decimal.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

using enum TKeyKind;

// Shared by the invitation texts of both players, so a change here alters both defaults.
constexpr const char* kEnterGame = "Move joystick to enter game";

// Page, nested page, group, label caption, label name, note, control,
// section, key, kind, default, wide.
constexpr TConfigKey kKeys[] = {
    {"Display", "", "Resolution", "Screen Width:", "", "", "EWidth", "DISPLAY", "Width", Int, "640", false},
    {"Display", "", "Resolution", "Screen Height", "", "", "EHeight", "DISPLAY", "Height", Int, "480", false},
    {"Display", "", "Resolution", "Fullscreen:", "", "", "CBFullScreen", "DISPLAY", "Fullscreen", Flag, "1", false},
    {"Display", "", "Resolution", "Refresh Rate:", "LHz", "", "EHz", "DISPLAY", "Hz", Int, "60", false},
    {"Display", "", "Advanced Settings", "VSync:", "LVSync", "", "CBVSync", "DISPLAY", "VSync", Flag, "1", false},
    {"Display", "", "Advanced Settings", "Gamma:", "LGamma", "", "EGamma", "DISPLAY", "Gamma", Real, "1.00", false},
    {"Sound", "", "Sound", "Sound Volume:", "", "(1.00 = max)", "EVolume", "SOUND", "Volume", Real, "1.00", false},
    {"Sound", "", "Sound", "Play Background Music:", "", "", "CBBackgroundMusic", "SOUND", "BackgroundMusic", Flag,
     "1", false},
    {"Controls", "", "Player 1", "Uses Joypad #:", "", "(0 = Keyboard)", "EPlayer1Joypad", "PLAYER1", "Joypad", Int,
     "0", false},
    {"Controls", "", "Player 1", "Button for Up:", "", "", "EPlayer1Up", "PLAYER1", "KeyUp", Int, "0", false},
    {"Controls", "", "Player 1", "Button for Down:", "", "", "EPlayer1Down", "PLAYER1", "KeyDown", Int, "0", false},
    {"Controls", "", "Player 2", "Uses Joypad #:", "", "(0 = Keyboard)", "EPlayer2Joypad", "PLAYER2", "Joypad", Int,
     "0", false},
    {"Controls", "", "Player 2", "Button for Up:", "", "", "EPlayer2Up", "PLAYER2", "KeyUp", Int, "0", false},
    {"Controls", "", "Player 2", "Button for Down:", "", "", "EPlayer2Down", "PLAYER2", "KeyDown", Int, "0", false},
    {"Controls", "", "Menu", "Accept:", "", "", "EMenuAccept", "CONTROLS", "Accept", Int, "0", false},
    {"Controls", "", "Menu", "Cancel / Quit:", "", "", "EMenuCancel", "CONTROLS", "Cancel", Int, "0", false},
    {"Player Settings", "", "Player 1", "Name for Human Player:", "", "", "EPlayer1PlayerName", "PLAYER1",
     "PlayerName", Text, "Player 1", false},
    {"Player Settings", "", "Player 1", "Name for CPU Player:", "", "", "EPlayer1CPUName", "PLAYER1", "CPUName", Text,
     "CPU 1", false},
    {"Player Settings", "", "Player 1", "Text to display to invite player to game:", "", "",
     "EPlayer1TextToEnterGame", "PLAYER1", "TextToEnterGame", Text, kEnterGame, true},
    {"Player Settings", "", "Player 2", "Name for Human Player:", "", "", "EPlayer2PlayerName", "PLAYER2",
     "PlayerName", Text, "Player 2", false},
    {"Player Settings", "", "Player 2", "Name for CPU Player:", "", "", "EPlayer2CPUName", "PLAYER2", "CPUName", Text,
     "CPU 2", false},
    {"Player Settings", "", "Player 2", "Text to display to invite player to game:", "", "",
     "EPlayer2TextToEnterGame", "PLAYER2", "TextToEnterGame", Text, kEnterGame, true},
    {"Gameplay", "Paddles", "Paddle Speed", "Maximum Speed (Pixels per second):", "", "", "EMaxPaddleSpeed",
     "GAMEPLAY", "MaxPaddleSpeed", Real, "300.00", false},
    {"Gameplay", "Paddles", "SlowMotion-Movement", "Inertia Multiplier:", "", "", "EInertiaMultiplier", "GAMEPLAY",
     "PaddleInertiaIncreaseMultiplier", Real, "3.50", false},
    {"Gameplay", "Paddles", "SlowMotion-Movement", "Inertia Decrease Speed:", "", "", "EInertiaDecrease", "GAMEPLAY",
     "PaddleInertiaDecrease", Real, "300.00", false},
    {"Gameplay", "Paddles", "Ball reflection", "Top-spin intensity:", "", "", "ETopSpinIntensity", "GAMEPLAY",
     "TopSpinIntensity", Real, "0.18", false},
    {"Gameplay", "Paddles", "Ball reflection", "Angle Deviation per pixel:", "", "", "EAngleDeviation", "GAMEPLAY",
     "HitZoneAngleDeviation", Real, "0.40", false},
    {"Gameplay", "Ball", "Movement Speed", "Start Speed (pixels per second):", "", "", "EBallStartSpeed", "GAMEPLAY",
     "BallStartSpeed", Real, "400.00", false},
    {"Gameplay", "Ball", "Movement Speed", "Speed-up Timer:", "", "", "EBallSpeedUpTimer", "GAMEPLAY",
     "BallSpeedUpTimer", Real, "1.00", false},
    {"Gameplay", "Ball", "Movement Speed", "Increase per Speed-up step:", "", "", "EBallSpeedUpIncrease", "GAMEPLAY",
     "BallSpeedUpIncrease", Real, "12.00", false},
    {"Gameplay", "Ball", "Angular Speed", "Maximum angular speed:", "", "", "EBallMaximumAngularSpeed", "GAMEPLAY",
     "BallMaximumAngularSpeed", Real, "500.00", false},
    {"Gameplay", "Ball", "Angular Speed", "Angular speed decrease:", "", "", "EBallAngularSpeedDecrease", "GAMEPLAY",
     "BallAngularSpeedDecrease", Real, "10.00", false},
    {"Gameplay", "PowerUps", "PowerUp Appearance", "Appearance time (seconds):", "", "", "EPowerUpAppearanceTime",
     "GAMEPLAY", "PowerUpTimer", Real, "13.00", false},
    {"Gameplay", "PowerUps", "PowerUp Appearance", "Number of simultaneous PowerUps:", "", "",
     "EPowerUpSimultaneousPowerUps", "GAMEPLAY", "MaximumPowerUpsPresent", Int, "3", false},
    {"Gameplay", "PowerUps", "PowerUp Type Distribution", "Spawn Bomb on Number of Crystals:", "", "",
     "ESpawnBombOnCrystals", "GAMEPLAY", "SpawnPowerUpBombOnCrystals", Int, "10", false},
    {"Gameplay", "PowerUps", "PowerUp Type Distribution", "Chance to spawn Crystal:", "", "", "ERandomCrystal",
     "GAMEPLAY", "PowerUpRandomCrystal", Int, "2", false},
    {"Gameplay", "PowerUps", "PowerUp Type Distribution", "Chance to spawn Concave:", "", "", "ERandomConcave",
     "GAMEPLAY", "PowerUpRandomConcave", Int, "2", false},
    {"Gameplay", "PowerUps", "PowerUp Type Distribution", "Chance to spawn Pixel:", "", "", "ERandomPixel",
     "GAMEPLAY", "PowerUpRandomPixel", Int, "2", false},
    {"Gameplay", "PowerUps", "PowerUp Type Distribution", "Chance to spawn Flowers:", "", "", "ERandomFlowers",
     "GAMEPLAY", "PowerUpRandomFlowers", Int, "2", false},
    {"Gameplay", "PowerUps", "PowerUp Type Distribution", "Chance to spawn SlowMotion:", "", "", "ERandomSlowMotion",
     "GAMEPLAY", "PowerUpRandomSlowMotion", Int, "1", false},
    {"Gameplay", "PowerUps", "PowerUp Type Distribution", "Chance to spawn Bomb:", "", "", "ERandomBomb", "GAMEPLAY",
     "PowerUpRandomBomb", Int, "1", false},
    {"Gameplay", "Demo Mode", "Player Timeout",
     "Amount of idle-time until paddle is taken over by\nCPU player (seconds):", "", "", "EPlayerTimeout", "GAMEPLAY",
     "PlayerTimeOutDuration", Real, "15.00", true},
    {"Gameplay", "Replays", "Recorded Matches", "Number of recorded matches to keep (0 records none):", "", "",
     "EKeepReplays", "GAMEPLAY", "KeepReplays", Int, "50", false},
    {"Gameplay", "Replays", "Recorded Matches", "Show the last seconds before a goal again:", "", "",
     "CBGoalReplay", "GAMEPLAY", "GoalReplay", Flag, "0", true},
    {"Menu Access", "", "Access to Menus", "Can access / display Menus:", "", "", "CBCanDisplayMenu", "MENU",
     "CanDisplayMenu", Flag, "1", false},
    {"Menu Access", "", "Access to Menus", "Can quit game:", "", "", "CBCanQuit", "MENU", "CanQuit", Flag, "1", false},
    {"Style", "", "Motion Blur", "Enable Motion Blur:", "", "", "CBMotionBlur", "DISPLAY", "MotionBlur", Flag, "1",
     false},
    {"Style", "", "Motion Blur", "Number Of Stored Frames:", "LStoredFrames", "", "EStoredFrames", "DISPLAY",
     "MotionBlurFrames", Int, "10", false},
    {"Style", "", "Game Color", "Red:", "", "", "ETolvoRed", "TOLVO", "ColorR", Real, "1.00", false},
    {"Style", "", "Game Color", "Green:", "", "", "ETolvoGreen", "TOLVO", "ColorG", Real, "0.00", false},
    {"Style", "", "Game Color", "Blue:", "", "", "ETolvoBlue", "TOLVO", "ColorB", Real, "0.60", false},
    {"Network", "", "Network Game", "Port to host on and join:", "", "", "ENetworkPort", "NETWORK", "Port", Int,
     "41790", false},
    {"Network", "", "Network Game", "Address last joined (host or host:port):", "", "", "ELastAddress", "NETWORK",
     "LastAddress", Text, "", true},
};

// Strips spaces and tabs only. The result is a view into the caller's characters, so it must not
// outlive them.
std::string_view TrimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  // Empty or all-blank text ends here; substr would throw if it were given npos as its start.
  if (first == std::string_view::npos) {
    return {};
  }
  // For "  42 " the first kept index is 2 and the last is 3, so the length is 3 - 2 + 1 = 2.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A number brought into its key's working range by the rule the game uses,
// with the tool's default where the game would take its own default.
double FitToRange(const TConfigKey& key, double value) {
  // The default is parsed from the row's text, so the table stays the one place that holds it; 0.0
  // stands in only if that text is no number.
  const double fallback = ConfigValues::RealNumber(key.Default).value_or(0.0);
  return SettingRanges::Fit(key.Section, key.Key, value, fallback);
}

}  // namespace

// The span refers to the static table itself, and the form finds a control by subtracting data()
// from the address of a row. Callers must therefore pass on references to these rows, never
// copies. Row order is also layout order: rows of one group have to stay adjacent, because the
// form starts a new group box whenever page, nested page or group differs from the row before.
std::span<const TConfigKey> ConfigKeys() { return kKeys; }

namespace ConfigValues {

// The match is by key name alone, whatever the section, so KeyUp counts for both players. An
// integer row under another name gets a plain number box until its name is added to this list.
bool IsKeyField(const TConfigKey& key) {
  if (key.Kind != TKeyKind::Int) {
    return false;
  }
  for (const char* name : {"KeyUp", "KeyDown", "Accept", "Cancel"}) {
    if (std::strcmp(key.Key, name) == 0) {
      return true;
    }
  }
  return false;
}

// The form casts the control of such a row to a line edit, which the test for Int guarantees,
// since a Flag row gets a check box.
bool IsJoypadField(const TConfigKey& key) { return key.Kind == TKeyKind::Int && std::strcmp(key.Key, "Joypad") == 0; }

// Accepts an optional sign, an optional 0x and then digits up to the end of the trimmed text.
// Anything else gives nullopt, which callers can tell apart from a real 0.
std::optional<int32_t> WholeNumber(std::string_view text) {
  text = TrimBlanks(text);
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  // The negative side reaches one further: "-2147483648" is accepted, "2147483648" is not. The
  // 64-bit type lets a magnitude above 32 bits be read first and then compared.
  uint64_t limit = negative ? 0x80000000u : 0x7FFFFFFFu;
  // A digit must follow the prefix. A bare "0x" stays decimal, where parsing stops at the x and
  // the text is refused.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    // Hexadecimal gives the 32-bit pattern: 0xFFFFFFFF is -1.
    base = 16;
    // Replaces the signed limit even after a minus, so "-0x1" is read as pattern 1 and then
    // negated to -1.
    limit = 0xFFFFFFFFu;
    text.remove_prefix(2);
  }
  // from_chars itself would accept a second sign; only digits may follow.
  if (text.empty() || text[0] == '+' || text[0] == '-') {
    return std::nullopt;
  }
  uint64_t magnitude = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  // The error covers text without digits and 64-bit overflow, the end pointer covers trailing
  // characters as in "12a", and the limit covers the 32-bit range.
  if (error != std::errc() || end != text.data() + text.size() || magnitude > limit) {
    return std::nullopt;
  }
  // Negating the unsigned pattern wraps in a defined way: 5 becomes 0xFFFFFFFB, which is -5.
  // Negating a signed value would overflow for -2147483648.
  const uint32_t pattern = static_cast<uint32_t>(magnitude);
  return static_cast<int32_t>(negative ? 0u - pattern : pattern);
}

std::optional<double> RealNumber(std::string_view text) {
  // The game's own grammar, so that Config accepts exactly what the game
  // reads ("--5" is no number to either); blanks of any kind around it.
  const std::optional<double> value = ParseDecimal(TrimBlanks(text), '.');
  // Infinity and NaN count as no number, so callers fall back to the default instead of fitting
  // them to a range.
  if (!value || !std::isfinite(*value)) {
    return std::nullopt;
  }
  return value;
}

// Writes a point as the decimal sign in any locale and rounds to two places, so 12.3456 becomes
// "12.35" and further digits are lost on saving.
std::string FormatReal(double value) {
  // The largest finite double has 309 digits before the point; with sign, point and two decimals
  // that is 313 characters, so the conversion fits and its error code needs no check.
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  return std::string(buffer, result.ptr);
}

// Gives the text a control shows for its key. A missing entry and one that does not parse both
// lead to the default.
std::string LoadValue(const IniFile& file, const TConfigKey& key) {
  const std::optional<std::string> stored = file.Read(key.Section, key.Key);
  switch (key.Kind) {
    case TKeyKind::Int:
      // The condition tests whether a number was found, not its value, so a stored 0 is kept.
      if (const auto value = stored ? WholeNumber(*stored) : std::nullopt) {
        // A double holds every 32-bit integer exactly, so the detour through the range rule loses
        // nothing; the cast back cuts off any fraction.
        return std::to_string(static_cast<int32_t>(FitToRange(key, *value)));
      }
      return key.Default;
    case TKeyKind::Flag:
      if (const auto value = stored ? WholeNumber(*stored) : std::nullopt) {
        // Any nonzero number, such as 2 or -1, becomes "1", the only text for which the form ticks
        // the box.
        return *value != 0 ? "1" : "0";
      }
      return key.Default;
    case TKeyKind::Real:
      if (const auto value = stored ? RealNumber(*stored) : std::nullopt) {
        return FormatReal(FitToRange(key, *value));
      }
      // Returned without fitting or formatting, so the table has to spell its defaults just as the
      // box should show them, such as "3.50".
      return key.Default;
    case TKeyKind::Text:
      return stored.value_or(key.Default);
  }
  return key.Default;
}

// The reverse of LoadValue, from the control's text to the text for the file. An unreadable number
// is replaced by the default, not by the value stored before: "abc" as the screen width saves
// "640".
std::string SaveValue(const TConfigKey& key, const std::string& shown) {
  switch (key.Kind) {
    case TKeyKind::Int:
      if (const auto value = WholeNumber(shown)) {
        return std::to_string(static_cast<int32_t>(FitToRange(key, *value)));
      }
      return key.Default;
    case TKeyKind::Flag:
      // Compares the exact text, unlike loading; the form passes only "1" or "0".
      return shown == "1" ? "1" : "0";
    case TKeyKind::Real:
      if (const auto value = RealNumber(shown)) {
        return FormatReal(FitToRange(key, *value));
      }
      return key.Default;
    case TKeyKind::Text:
      // Passed on unchanged; the form's Save has already refused characters the file cannot hold.
      return shown;
  }
  return shown;
}

int64_t MotionBlurMemory(std::string_view width, std::string_view height, std::string_view frames) {
  // Each factor as the game will use it: what saving writes for the text.
  const auto used = [](const char* name, std::string_view text) -> int64_t {
    // The row is needed for its default and range. The names passed in below must equal the
    // table's keys, because an unmatched one yields 0 and makes the whole product 0.
    for (const TConfigKey& key : kKeys) {
      if (std::strcmp(key.Section, "DISPLAY") == 0 && std::strcmp(key.Key, name) == 0) {
        // An empty width box thus counts as 640 rather than 0.
        return WholeNumber(SaveValue(key, std::string(text))).value_or(0);
      }
    }
    return 0;
  };
  // With factors of 640, 480 and 10 the result is 12288000. The factors are 64-bit because
  // products soon leave the 32-bit range: 4096 * 4096 * 32 * 4 is already 2147483648.
  return used("Width", width) * used("Height", height) * used("MotionBlurFrames", frames) * 4;
}

}  // namespace ConfigValues
