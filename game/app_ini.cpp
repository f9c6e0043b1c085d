/*
 * Loads the settings from an ini file into typed fields, and writes a few of them back. Every load
 * path, including a missing or unreadable file, ends in one function that reads each key with its
 * fallback, so the fields are filled whatever happened. A second route carries the gameplay rules
 * and the names shown as key and text pairs: it exports them exactly and takes them back all or
 * nothing. Loading replaces a bad value and logs it, while importing pairs refuses the whole set.
 * Load has to run before a save, because the save path is built from the name it stores.
 */
#include "app_ini.h"

#include "ini_file.h"
#include "settings_ranges.h"
#include "zok_console.h"
#include "zok_convert.h"
#include "zok_file.h"
#include "zok_main.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <optional>
#include <type_traits>
#include <variant>

namespace {

// Shortest text that reads back as the same number.
std::string NumberText(double value) {
  // A double's shortest text needs at most 24 characters, so the result is used without an error
  // check. to_chars writes no terminating zero, hence the string built from two pointers.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// A line reads, for instance, "Settings: [DISPLAY] Width=3000 is larger than the desktop, using
// 1920".
void ReportReplaced(const char* section, const char* key, const std::string& read, double used, const char* why) {
  Engine->Console->Log(std::string("Settings: [") + section + "] " + key + "=" + read + " " + why + ", using " +
                       NumberText(used));
}

// A number of the file brought into the key's working range: in range it is
// kept; outside it is replaced by the range's rule with one log line.
double FitNumber(const char* section, const char* key, const std::string& read, double value, double fallback) {
  const double used = SettingRanges::Fit(section, key, value, fallback);
  if (used != value) {
    ReportReplaced(section, key, read, used, "is out of range");
  }
  return used;
}

// An integer: decimal, or hexadecimal after "0x"; anything else reads as
// nothing. A value that is there but does not parse is reported.
std::optional<int64_t> ParseInteger(const IniFile& file, const char* section, const char* key, double fallback) {
  // A missing key and an empty one both count as not set and give no log line. The fallback serves
  // only the message here; the caller applies it.
  const auto text = file.Read(section, key);
  if (!text || text->empty()) {
    return std::nullopt;
  }
  const std::string& s = *text;
  // The form is checked before the conversion gets the text. "0x1F" passes as hexadecimal, while
  // "$1F", "12x", "-0x10" and a bare "0x" match neither form and are reported.
  const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
  const bool decimal = s.find_first_of("$xX") == std::string::npos;
  int64_t value = 0;
  if ((hex || decimal) && ZOKConvert::TryStrToInt(s, value)) {
    return value;
  }
  ReportReplaced(section, key, s, fallback, "cannot be read");
  return std::nullopt;
}

// The value stays in 64 bits until its range has been checked. Narrowed first, 4294967936 (2^32 +
// 640) would turn into 640 and pass as a valid width.
int32_t ReadInteger(const IniFile& file, const char* section, const char* key, int32_t fallback) {
  const auto value = ParseInteger(file, section, key, fallback);
  if (!value) {
    return fallback;
  }
  // Every integer key has a range inside 32 bits.
  return static_cast<int32_t>(FitNumber(section, key, *file.Read(section, key), static_cast<double>(*value), fallback));
}

// Flags have no range: 0 is false and every other integer is true, so "2" switches a flag on.
bool ReadFlag(const IniFile& file, const char* section, const char* key, bool fallback) {
  const auto value = ParseInteger(file, section, key, fallback ? 1 : 0);
  return value ? *value != 0 : fallback;
}

// The range is checked on the double, before the cast, since converting a double beyond float's
// range is undefined.
float ReadReal(const IniFile& file, const char* section, const char* key, float fallback) {
  const auto text = file.Read(section, key);
  if (!text || text->empty()) {
    return fallback;
  }
  double value = 0;
  if (!ZOKConvert::TryStrToDouble(*text, value)) {
    ReportReplaced(section, key, *text, fallback, "cannot be read");
    return fallback;
  }
  // Out of float's reach counts as out of range too.
  return static_cast<float>(FitNumber(section, key, *text, value, fallback));
}

// Longer text is cut without a log line. The limit is in bytes and equals MostNameBytes, so a name
// loaded here also passes the length check of ApplyRuleSettings; change the two together.
std::string ReadText(const IniFile& file, const char* section, const char* key) {
  std::string value = file.ReadString(section, key, "");
  if (value.size() > 2047) {
    value.resize(2047);
  }
  return value;
}

void ReadPlayer(const IniFile& file, const char* section, ZAIni::TPlayerKeys& player) {
  player.PlayerName = ReadText(file, section, "PlayerName");
  player.CPUName = ReadText(file, section, "CPUName");
  player.TextToEnterGame = ReadText(file, section, "TextToEnterGame");
  player.KeyUp = ReadInteger(file, section, "KeyUp", -1);
  player.KeyDown = ReadInteger(file, section, "KeyDown", -1);
  player.Joypad = ReadInteger(file, section, "Joypad", 0);
}

}  // namespace

ZAIni::ZAIni(ZOKObject* owner) : ZOKObject(owner, "Ini") {}

void ZAIni::Load(const std::string& name) {
  // Stored before anything can fail, so that after a missing file SaveKeys still knows which file
  // to create.
  FName = name;
  const std::string path = Engine->FileSystem->Path.Settings + name + ".ini";
  IniFile file;
  // A missing file is reported; the game then runs on the defaults rather than
  // on a 0 x 0 window with no keys bound.
  if (!Engine->FileSystem->Exists(path, true)) {
    ApplyDefaults();
    return;
  }
  std::string error;
  switch (file.LoadFromFile(HostPath(path), error)) {
    case RegularFile::TReadResult::Read:
      ReadAll(file);
      return;
    // An oversized file is raised through Engine->Error, other failures only reach the console;
    // both cases break out to the defaults below.
    case RegularFile::TReadResult::TooLarge:
      Engine->Error("ZK_FILE", error);
      break;
    default:
      Engine->Console->Log("Settings: " + path + " cannot be read, using the defaults");
      break;
  }
  ApplyDefaults();
}

// An empty file makes every key missing, so each read returns its fallback silently. The defaults
// therefore live in ReadAll alone.
void ZAIni::ApplyDefaults() { ReadAll(IniFile()); }

// Width and Height must be read before WindowWidth and WindowHeight, which use them as fallbacks:
// with Width=800 and no WindowWidth, the window is 800 wide too. A new key that recordings must
// keep also needs a row in RuleFields.
void ZAIni::ReadAll(const IniFile& f) {
  Width = ReadInteger(f, "DISPLAY", "Width", 640);
  Height = ReadInteger(f, "DISPLAY", "Height", 480);
  Hz = ReadInteger(f, "DISPLAY", "Hz", 60);
  Fullscreen = ReadFlag(f, "DISPLAY", "Fullscreen", true);
  // An unusable window size falls back, key by key, to the frame's size.
  WindowWidth = ReadInteger(f, "DISPLAY", "WindowWidth", Width);
  WindowHeight = ReadInteger(f, "DISPLAY", "WindowHeight", Height);
  VSync = ReadFlag(f, "DISPLAY", "VSync", true);
  Gamma = ReadReal(f, "DISPLAY", "Gamma", 1.0f);
  MotionBlur = ReadFlag(f, "DISPLAY", "MotionBlur", true);
  MotionBlurFrames = ReadInteger(f, "DISPLAY", "MotionBlurFrames", 10);
  Volume = ReadReal(f, "SOUND", "Volume", 1.0f);
  BackgroundMusic = ReadFlag(f, "SOUND", "BackgroundMusic", true);
  MaxPlaybacks = ReadInteger(f, "SOUND", "MaxPlaybacks", 32);
  Accept = ReadInteger(f, "CONTROLS", "Accept", -1);
  Cancel = ReadInteger(f, "CONTROLS", "Cancel", -1);
  ReadPlayer(f, "PLAYER1", Player1);
  ReadPlayer(f, "PLAYER2", Player2);
  ColorR = ReadReal(f, "TOLVO", "ColorR", 1.0f);
  ColorG = ReadReal(f, "TOLVO", "ColorG", 0.0f);
  ColorB = ReadReal(f, "TOLVO", "ColorB", 1.0f);
  MaxPaddleSpeed = ReadReal(f, "GAMEPLAY", "MaxPaddleSpeed", 400.0f);
  HitZoneAngleDeviation = ReadReal(f, "GAMEPLAY", "HitZoneAngleDeviation", 0.4f);
  TopSpinIntensity = ReadReal(f, "GAMEPLAY", "TopSpinIntensity", 0.18f);
  BallStartSpeed = ReadReal(f, "GAMEPLAY", "BallStartSpeed", 400.0f);
  BallSpeedUpTimer = ReadReal(f, "GAMEPLAY", "BallSpeedUpTimer", 1.0f);
  BallSpeedUpIncrease = ReadReal(f, "GAMEPLAY", "BallSpeedUpIncrease", 25.0f);
  BallSteepestAngleReflectFromBoard = ReadReal(f, "GAMEPLAY", "BallSteepestAngleReflectFromBoard", 0.0f);
  BallSteepestAngleHitPaddle = ReadReal(f, "GAMEPLAY", "BallSteepestAngleHitPaddle", 30.0f);
  BallMaximumAngularSpeed = ReadReal(f, "GAMEPLAY", "BallMaximumAngularSpeed", 500.0f);
  BallAngularSpeedDecrease = ReadReal(f, "GAMEPLAY", "BallAngularSpeedDecrease", 10.0f);
  PlayerTimeOutDuration = ReadReal(f, "GAMEPLAY", "PlayerTimeOutDuration", 10.0f);
  PowerUpTimer = ReadReal(f, "GAMEPLAY", "PowerUpTimer", 13.0f);
  MaximumPowerUpsPresent = ReadInteger(f, "GAMEPLAY", "MaximumPowerUpsPresent", 3);
  SpawnPowerUpBombOnCrystals = ReadInteger(f, "GAMEPLAY", "SpawnPowerUpBombOnCrystals", 10);
  PowerUpRandomCrystal = ReadInteger(f, "GAMEPLAY", "PowerUpRandomCrystal", 2);
  PowerUpRandomConcave = ReadInteger(f, "GAMEPLAY", "PowerUpRandomConcave", 2);
  PowerUpRandomPixel = ReadInteger(f, "GAMEPLAY", "PowerUpRandomPixel", 2);
  PowerUpRandomFlowers = ReadInteger(f, "GAMEPLAY", "PowerUpRandomFlowers", 2);
  PowerUpRandomSlowMotion = ReadInteger(f, "GAMEPLAY", "PowerUpRandomSlowMotion", 1);
  PowerUpRandomBomb = ReadInteger(f, "GAMEPLAY", "PowerUpRandomBomb", 1);
  PaddleInertiaIncreaseMultiplier = ReadReal(f, "GAMEPLAY", "PaddleInertiaIncreaseMultiplier", 3.5f);
  PaddleInertiaDecrease = ReadReal(f, "GAMEPLAY", "PaddleInertiaDecrease", 300.0f);
  KeepReplays = ReadInteger(f, "GAMEPLAY", "KeepReplays", 50);
  GoalReplay = ReadFlag(f, "GAMEPLAY", "GoalReplay", false);
  CanDisplayMenu = ReadFlag(f, "MENU", "CanDisplayMenu", true);
  CanQuit = ReadFlag(f, "MENU", "CanQuit", true);
  // The key in the file is "Port", unlike the field's name.
  NetworkPort = ReadInteger(f, "NETWORK", "Port", 41790);
  LastAddress = ReadText(f, "NETWORK", "LastAddress");
}

namespace {

// Every setting a recording keeps, by section and key.
using TRuleField = std::variant<float ZAIni::*, int32_t ZAIni::*, bool ZAIni::*>;
// The member pointer is not tied to an object, so one row serves the live settings as well as a
// scratch copy. Section and Key must be spelled as in ReadAll, because the range is looked up by
// them.
struct TRuleSetting {
  const char* Section;
  const char* Key;
  TRuleField Field;
};
// RuleSettings, ApplyRuleSettings and CopyRules all walk this table, so a new row takes part in
// all three. Renaming or removing a row makes pairs stored under the old key fail as unknown. The
// row order is the order of the exported pairs.
constexpr TRuleSetting RuleFields[] = {
    {"GAMEPLAY", "MaxPaddleSpeed", &ZAIni::MaxPaddleSpeed},
    {"GAMEPLAY", "HitZoneAngleDeviation", &ZAIni::HitZoneAngleDeviation},
    {"GAMEPLAY", "TopSpinIntensity", &ZAIni::TopSpinIntensity},
    {"GAMEPLAY", "BallStartSpeed", &ZAIni::BallStartSpeed},
    {"GAMEPLAY", "BallSpeedUpTimer", &ZAIni::BallSpeedUpTimer},
    {"GAMEPLAY", "BallSpeedUpIncrease", &ZAIni::BallSpeedUpIncrease},
    {"GAMEPLAY", "BallSteepestAngleReflectFromBoard", &ZAIni::BallSteepestAngleReflectFromBoard},
    {"GAMEPLAY", "BallSteepestAngleHitPaddle", &ZAIni::BallSteepestAngleHitPaddle},
    {"GAMEPLAY", "BallMaximumAngularSpeed", &ZAIni::BallMaximumAngularSpeed},
    {"GAMEPLAY", "BallAngularSpeedDecrease", &ZAIni::BallAngularSpeedDecrease},
    {"GAMEPLAY", "PlayerTimeOutDuration", &ZAIni::PlayerTimeOutDuration},
    {"GAMEPLAY", "PowerUpTimer", &ZAIni::PowerUpTimer},
    {"GAMEPLAY", "MaximumPowerUpsPresent", &ZAIni::MaximumPowerUpsPresent},
    {"GAMEPLAY", "SpawnPowerUpBombOnCrystals", &ZAIni::SpawnPowerUpBombOnCrystals},
    {"GAMEPLAY", "PowerUpRandomCrystal", &ZAIni::PowerUpRandomCrystal},
    {"GAMEPLAY", "PowerUpRandomConcave", &ZAIni::PowerUpRandomConcave},
    {"GAMEPLAY", "PowerUpRandomPixel", &ZAIni::PowerUpRandomPixel},
    {"GAMEPLAY", "PowerUpRandomFlowers", &ZAIni::PowerUpRandomFlowers},
    {"GAMEPLAY", "PowerUpRandomSlowMotion", &ZAIni::PowerUpRandomSlowMotion},
    {"GAMEPLAY", "PowerUpRandomBomb", &ZAIni::PowerUpRandomBomb},
    {"GAMEPLAY", "PaddleInertiaIncreaseMultiplier", &ZAIni::PaddleInertiaIncreaseMultiplier},
    {"GAMEPLAY", "PaddleInertiaDecrease", &ZAIni::PaddleInertiaDecrease},
    {"MENU", "CanDisplayMenu", &ZAIni::CanDisplayMenu},
    {"MENU", "CanQuit", &ZAIni::CanQuit},
};
// The names each side shows, for the computer and for a human.
constexpr const char* NameKeys[] = {"PlayerName", "CPUName"};
constexpr size_t MostNameBytes = 2047;

// Gives "GAMEPLAY.PowerUpTimer", for example. Export and import both build keys here, so they
// cannot drift apart.
std::string RuleKey(const char* section, const char* key) { return std::string(section) + "." + key; }

// The shortest text that reads back as the same number.
template <typename T>
std::string ExactText(T value) {
  // The value is formatted in its own type: the float 0.4f gives "0.4", but widened to double it
  // would give "0.4000000059604645". 32 characters hold any float or 32-bit integer.
  char text[32];
  const auto result = std::to_chars(std::begin(text), std::end(text), value);
  return std::string(text, result.ptr);
}

// The whole text must be used up. For an integer, "3.5" stops after the 3 and is refused, as are
// an empty text, a leading space or plus sign, and a number too large for T.
template <typename T>
bool ParseExact(const std::string& text, T& value) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  return result.ec == std::errc() && result.ptr == end;
}

// Both bounds are inclusive, and a key without a range takes any finite number. The finite test is
// needed because from_chars accepts "inf" and "nan" for floats.
bool InRange(const char* section, const char* key, double value) {
  const TSettingRange* range = SettingRanges::Find(section, key);
  return std::isfinite(value) && (range == nullptr || (value >= range->Min && value <= range->Max));
}

}  // namespace

ZAIni::TTextPairs ZAIni::RuleSettings() const {
  TTextPairs settings;
  for (const TRuleSetting& setting : RuleFields) {
    std::string value;
    std::visit(
        [&](auto field) {
          using T = std::remove_cvref_t<decltype(this->*field)>;
          // This has to be decided at compile time: to_chars takes no bool, so the other branch
          // would not compile for a flag.
          if constexpr (std::is_same_v<T, bool>) {
            value.assign(1, (this->*field) ? '1' : '0');
          } else {
            value = ExactText(this->*field);
          }
        },
        setting.Field);
    settings.emplace_back(RuleKey(setting.Section, setting.Key), value);
  }
  // Names are exported even when empty, so the list always has the same keys in the same order.
  for (int32_t side = 0; side < 2; ++side) {
    const char* section = side == 0 ? "PLAYER1" : "PLAYER2";
    const TPlayerKeys& player = side == 0 ? Player1 : Player2;
    settings.emplace_back(RuleKey(section, "PlayerName"), player.PlayerName);
    settings.emplace_back(RuleKey(section, "CPUName"), player.CPUName);
  }
  return settings;
}

bool ZAIni::ApplyRuleSettings(const TTextPairs& settings, std::string& error) {
  // Changes go to a scratch object, and an early return leaves this one untouched. It starts with
  // the current rules so that a setting absent from the pairs keeps its value. If a key appears
  // twice, the later pair wins; an empty list succeeds and changes nothing.
  ZAIni taken(nullptr);
  taken.CopyRules(*this);
  for (const auto& pair : settings) {
    // Named, not bound: a lambda below reads them.
    const std::string& key = pair.first;
    const std::string& value = pair.second;
    bool known = false;
    for (const TRuleSetting& setting : RuleFields) {
      if (key != RuleKey(setting.Section, setting.Key)) continue;
      known = true;
      bool ok = false;
      std::visit(
          [&](auto field) {
            using T = std::remove_cvref_t<decltype(taken.*field)>;
            if constexpr (std::is_same_v<T, bool>) {
              // Only the exact texts RuleSettings writes are taken. For other text the field
              // becomes false, but only in the scratch object, which is dropped when the check
              // below returns.
              ok = value == "0" || value == "1";
              taken.*field = value == "1";
            } else {
              T number{};
              ok = ParseExact(value, number) && InRange(setting.Section, setting.Key, static_cast<double>(number));
              if (ok) taken.*field = number;
            }
          },
          setting.Field);
      // The same message covers text that does not parse and a number outside its range.
      if (!ok) {
        error = "the setting " + key + " = \"" + value + "\" is out of range";
        return false;
      }
    }
    // The names are searched only when no row of the table matched, and the second side only when
    // the first did not.
    for (int32_t side = 0; side < 2 && !known; ++side) {
      const char* section = side == 0 ? "PLAYER1" : "PLAYER2";
      TPlayerKeys& player = side == 0 ? taken.Player1 : taken.Player2;
      for (const char* name : NameKeys) {
        if (key != RuleKey(section, name)) continue;
        known = true;
        // A long name is refused here, not cut as ReadText does, so what was recorded is never
        // altered silently.
        if (value.size() > MostNameBytes) {
          error = "the setting " + key + " is too long";
          return false;
        }
        (std::string(name) == "PlayerName" ? player.PlayerName : player.CPUName) = value;
      }
    }
    // One unknown key rejects the whole set, including pairs already accepted into the scratch
    // object.
    if (!known) {
      error = "the setting " + key + " is not one this game knows";
      return false;
    }
  }
  // The only write to this object, reached once every pair has passed.
  CopyRules(taken);
  return true;
}

// The names are copied one by one because assigning a whole player would also overwrite the key
// bindings and joypad, which the scratch object in ApplyRuleSettings never received.
void ZAIni::CopyRules(const ZAIni& from) {
  for (const TRuleSetting& setting : RuleFields) {
    std::visit([&](auto field) { this->*field = from.*field; }, setting.Field);
  }
  Player1.PlayerName = from.Player1.PlayerName;
  Player1.CPUName = from.Player1.CPUName;
  Player2.PlayerName = from.Player2.PlayerName;
  Player2.CPUName = from.Player2.CPUName;
}

// For a size that comes from elsewhere than the file. The origin appears only in the log, as in
// "5000 (origin)", and only if the value is replaced.
int32_t ZAIni::FitSize(const char* key, int64_t value, int32_t fallback, const std::string& origin) {
  return static_cast<int32_t>(
      FitNumber("DISPLAY", key, std::to_string(value) + " (" + origin + ")", static_cast<double>(value), fallback));
}

void ZAIni::FitWindowToDesktop(int32_t desktopWidth, int32_t desktopHeight) {
  // A window larger than the desktop is never seen whole, and its frame and
  // blur pictures cost memory for nothing.
  const auto fit = [](const char* key, int32_t& size, int32_t limit) {
    // A limit of 0 or less means no limit. Each dimension is cut by itself, so 3000 x 1000 on a
    // 1920 x 1080 desktop becomes 1920 x 1000. The report comes first because it quotes the old
    // size.
    if (limit > 0 && size > limit) {
      ReportReplaced("DISPLAY", key, std::to_string(size), limit, "is larger than the desktop");
      size = limit;
    }
  };
  fit("Width", Width, desktopWidth);
  fit("Height", Height, desktopHeight);
  fit("WindowWidth", WindowWidth, desktopWidth);
  fit("WindowHeight", WindowHeight, desktopHeight);
}

// The file is read again and only the keys set by the callback change, so replaced or fitted
// values of other settings do not leak into it. Failures are logged and not returned to the
// caller.
void ZAIni::SaveKeys(const std::function<void(IniFile&)>& write, const std::string& what) {
  const std::string path = HostPath(Engine->FileSystem->Path.Settings + FName + ".ini");
  IniFile file;
  // A missing file is made; its other keys keep their defaults. A file that
  // is there but cannot be read, or is too large, is left as it is.
  std::string error;
  const RegularFile::TReadResult read = file.LoadFromFile(path, error);
  if (read == RegularFile::TReadResult::Failed || read == RegularFile::TReadResult::TooLarge) {
    Engine->Console->Log(what + " not saved: " + error);
    return;
  }
  write(file);
  if (!file.SaveAtomically(path, error)) {
    // A read-only program folder costs only the remembered state.
    Engine->Console->Log(what + " not saved: " + error);
  }
}

// Width and Height are not written, so a cut to the desktop size stays out of the file for them
// but not for the window size. Once saved, the window size no longer follows Width and Height on
// the next load.
void ZAIni::SaveDisplayState() {
  SaveKeys(
      [this](IniFile& file) {
        file.Write("DISPLAY", "Fullscreen", Fullscreen ? "1" : "0");
        file.Write("DISPLAY", "WindowWidth", ZOKConvert::IntToStr(WindowWidth));
        file.Write("DISPLAY", "WindowHeight", ZOKConvert::IntToStr(WindowHeight));
      },
      "Display settings");
}

// The address is written whole; ReadText applies its length limit at the next load.
void ZAIni::SaveLastAddress() {
  SaveKeys([this](IniFile& file) { file.Write("NETWORK", "LastAddress", LastAddress); }, "The last network address");
}
