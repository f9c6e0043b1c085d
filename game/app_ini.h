#pragma once
// Every setting of the game, read once at start-up from tolvo.ini in the
// program folder and kept in memory; the rules read the values at the moment
// of use, so a value changed in memory takes effect at once.

#include "zok_object.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class IniFile;

class ZAIni : public ZOKObject {
public:
  explicit ZAIni(ZOKObject* owner);
  const char* ClassName() const override { return "ZAIni"; }

  void Load(const std::string& name);
  void LoadDefault() { Load("tolvo"); }
  // Writes Fullscreen, WindowWidth and WindowHeight into the settings file
  // last loaded (made when missing), leaving every other line as it is.
  void SaveDisplayState();
  // Writes [NETWORK] LastAddress the same way.
  void SaveLastAddress();
  // Every key at its default, as a file without that key would give.
  void ApplyDefaults();

  // The settings that change what the rules do ([GAMEPLAY] and [MENU]) and
  // the players' names, as ("SECTION.Key", value) texts that give each value
  // back bit for bit: what a recording of a match keeps to play it again.
  using TTextPairs = std::vector<std::pair<std::string, std::string>>;
  TTextPairs RuleSettings() const;
  // Takes such settings; false, with the reason and nothing changed, when
  // one is unknown, cannot be read or lies outside its range.
  bool ApplyRuleSettings(const TTextPairs& settings, std::string& error);
  // The rule settings and names of another set of settings.
  void CopyRules(const ZAIni& from);

  // Every number read gets its key's working range (shared with the settings
  // tool): a value outside it, or one that does not parse, is replaced with
  // one log line naming the section, the key, the value read and the value used.
  // FitSize applies the same rule to a window size from elsewhere, named by
  // origin (e.g. "command line rx").
  static int32_t FitSize(const char* key, int64_t value, int32_t fallback, const std::string& origin);
  // A window (not full screen) is kept within the desktop's size.
  void FitWindowToDesktop(int32_t desktopWidth, int32_t desktopHeight);

  struct TPlayerKeys {
    std::string PlayerName;
    std::string CPUName;
    std::string TextToEnterGame;
    int32_t KeyUp = 0;
    int32_t KeyDown = 0;
    int32_t Joypad = 0;
  };

  // DISPLAY
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Hz = 0;
  bool Fullscreen = false;
  // The client size of the window when not full screen (Width and Height
  // unless the player changed it).
  int32_t WindowWidth = 0;
  int32_t WindowHeight = 0;
  bool VSync = false;
  float Gamma = 0;
  bool MotionBlur = false;
  int32_t MotionBlurFrames = 0;
  // SOUND
  float Volume = 0;
  bool BackgroundMusic = false;
  // Simultaneous playbacks of one sound.
  int32_t MaxPlaybacks = 0;
  // CONTROLS
  int32_t Accept = 0;
  int32_t Cancel = 0;
  // PLAYER1, PLAYER2
  TPlayerKeys Player1;
  TPlayerKeys Player2;
  // TOLVO
  float ColorR = 0;
  float ColorG = 0;
  float ColorB = 0;
  // GAMEPLAY
  float MaxPaddleSpeed = 0;
  float HitZoneAngleDeviation = 0;
  float TopSpinIntensity = 0;
  float BallStartSpeed = 0;
  float BallSpeedUpTimer = 0;
  float BallSpeedUpIncrease = 0;
  float BallSteepestAngleReflectFromBoard = 0;
  float BallSteepestAngleHitPaddle = 0;
  float BallMaximumAngularSpeed = 0;
  float BallAngularSpeedDecrease = 0;
  float PlayerTimeOutDuration = 0;
  float PowerUpTimer = 0;
  int32_t MaximumPowerUpsPresent = 0;
  int32_t SpawnPowerUpBombOnCrystals = 0;
  int32_t PowerUpRandomCrystal = 0;
  int32_t PowerUpRandomConcave = 0;
  int32_t PowerUpRandomPixel = 0;
  int32_t PowerUpRandomFlowers = 0;
  int32_t PowerUpRandomSlowMotion = 0;
  int32_t PowerUpRandomBomb = 0;
  float PaddleInertiaIncreaseMultiplier = 0;
  float PaddleInertiaDecrease = 0;
  // MENU
  // How many recorded matches are kept; 0 records none.
  int32_t KeepReplays = 0;
  // After a goal its last 3 seconds are shown again at half speed.
  bool GoalReplay = false;
  bool CanDisplayMenu = false;
  bool CanQuit = false;
  // NETWORK
  int32_t NetworkPort = 0;
  std::string LastAddress;

  TPlayerKeys& Player(int32_t index) { return index == 0 ? Player1 : Player2; }

private:
  void ReadAll(const IniFile& file);
  // Loads the settings file last loaded (a missing one is made), lets write
  // change its keys and saves it whole; a failure costs only a log line
  // beginning with what.
  void SaveKeys(const std::function<void(IniFile&)>& write, const std::string& what);

  std::string FName = "tolvo";
};
