#include "settings_ranges.h"

#include "ini_file.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using enum TRangeRule;

// Sizes: at least a small window, at most 8K; the game further keeps a
// window within the desktop. Times and speeds are bounded where a larger value
// only freezes or floods the game; counts and weights are kept small enough
// that their sums cannot overflow.
constexpr TSettingRange kRanges[] = {
    {"DISPLAY", "Width", 64, 8192, Nearest},
    {"DISPLAY", "Height", 64, 8192, Nearest},
    // The window's size when not full screen; an unusable one takes the frame's.
    {"DISPLAY", "WindowWidth", 64, 8192, Default},
    {"DISPLAY", "WindowHeight", 64, 8192, Default},
    {"DISPLAY", "Hz", 0, 1000, Nearest},
    {"DISPLAY", "Gamma", 0.1, 10, Nearest},
    {"DISPLAY", "MotionBlurFrames", 0, 10, Nearest},
    {"SOUND", "Volume", 0, 1, Nearest},
    {"SOUND", "MaxPlaybacks", 1, 256, Nearest},
    // Key codes of the input devices (keyboard, mouse, four joysticks); -1 binds no key.
    {"CONTROLS", "Accept", -1, 3999, Default},
    {"CONTROLS", "Cancel", -1, 3999, Default},
    {"PLAYER1", "KeyUp", -1, 3999, Default},
    {"PLAYER1", "KeyDown", -1, 3999, Default},
    {"PLAYER1", "Joypad", 0, 4, Default},
    {"PLAYER2", "KeyUp", -1, 3999, Default},
    {"PLAYER2", "KeyDown", -1, 3999, Default},
    {"PLAYER2", "Joypad", 0, 4, Default},
    {"TOLVO", "ColorR", 0, 1, Nearest},
    {"TOLVO", "ColorG", 0, 1, Nearest},
    {"TOLVO", "ColorB", 0, 1, Nearest},
    {"GAMEPLAY", "MaxPaddleSpeed", 0, 10000, Nearest},
    {"GAMEPLAY", "HitZoneAngleDeviation", -360, 360, Nearest},
    {"GAMEPLAY", "TopSpinIntensity", -100, 100, Nearest},
    {"GAMEPLAY", "BallStartSpeed", 1, 10000, Nearest},
    {"GAMEPLAY", "BallSpeedUpTimer", 0.01, 3600, Nearest},
    {"GAMEPLAY", "BallSpeedUpIncrease", 0, 1000, Nearest},
    {"GAMEPLAY", "BallSteepestAngleReflectFromBoard", 0, 89, Nearest},
    {"GAMEPLAY", "BallSteepestAngleHitPaddle", 0, 89, Nearest},
    {"GAMEPLAY", "BallMaximumAngularSpeed", 0, 36000, Nearest},
    {"GAMEPLAY", "BallAngularSpeedDecrease", 0, 36000, Nearest},
    {"GAMEPLAY", "PlayerTimeOutDuration", 0, 86400, Nearest},
    {"GAMEPLAY", "PowerUpTimer", 0.1, 3600, Nearest},
    {"GAMEPLAY", "MaximumPowerUpsPresent", 0, 20, Nearest},
    {"GAMEPLAY", "SpawnPowerUpBombOnCrystals", 0, 1000, Nearest},
    {"GAMEPLAY", "PowerUpRandomCrystal", 0, 1000, Nearest},
    {"GAMEPLAY", "PowerUpRandomConcave", 0, 1000, Nearest},
    {"GAMEPLAY", "PowerUpRandomPixel", 0, 1000, Nearest},
    {"GAMEPLAY", "PowerUpRandomFlowers", 0, 1000, Nearest},
    {"GAMEPLAY", "PowerUpRandomSlowMotion", 0, 1000, Nearest},
    {"GAMEPLAY", "PowerUpRandomBomb", 0, 1000, Nearest},
    {"GAMEPLAY", "PaddleInertiaIncreaseMultiplier", 0, 100, Nearest},
    {"GAMEPLAY", "PaddleInertiaDecrease", 0, 100000, Nearest},
    {"GAMEPLAY", "KeepReplays", 0, 10000, Nearest},
    // A UDP port; 0 would mean "any free port", which no joining player could find.
    {"NETWORK", "Port", 1, 65535, Default},
};

}  // namespace

namespace SettingRanges {

std::span<const TSettingRange> All() { return kRanges; }

const TSettingRange* Find(std::string_view section, std::string_view key) {
  for (const TSettingRange& range : kRanges) {
    if (IniText::EqualsNoCase(range.Section, std::string(section)) &&
        IniText::EqualsNoCase(range.Key, std::string(key))) {
      return &range;
    }
  }
  return nullptr;
}

double Fit(const TSettingRange& range, double value, double fallback) {
  if (std::isnan(value)) {
    return fallback;
  }
  if (value >= range.Min && value <= range.Max) {
    return value;
  }
  return range.Rule == Default ? fallback : std::clamp(value, range.Min, range.Max);
}

double Fit(std::string_view section, std::string_view key, double value, double fallback) {
  const TSettingRange* range = Find(section, key);
  return range != nullptr ? Fit(*range, value, fallback) : value;
}

}  // namespace SettingRanges
