// What Config saves, the game's settings reader reads back as the same values.

#include "app_ini.h"
#include "config_form.h"
#include "config_keys.h"
#include "settings_ranges.h"
#include "test_engine.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <charconv>
#include <functional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace {

using TValue = std::variant<int32_t, float, bool, std::string>;

// One row ties a control to the text put into it and to the settings field that must hold the
// result. Field wraps the member in a TValue, so the member's own type picks the variant
// alternative. That alternative is the only record of whether a row is a whole number, a float, a
// flag or text.
struct TKeyCase {
  const char* Control;
  const char* Typed;  // check boxes: "1" or "0"
  std::function<TValue(const ZAIni&)> Field;
};

// One value for every control, none of them a default of the tool or the game.
const TKeyCase kCases[] = {
    {"EWidth", "1280", [](const ZAIni& i) { return TValue(i.Width); }},
    {"EHeight", "720", [](const ZAIni& i) { return TValue(i.Height); }},
    {"CBFullScreen", "0", [](const ZAIni& i) { return TValue(i.Fullscreen); }},
    {"EHz", "75", [](const ZAIni& i) { return TValue(i.Hz); }},
    {"CBVSync", "0", [](const ZAIni& i) { return TValue(i.VSync); }},
    {"EGamma", "1.35", [](const ZAIni& i) { return TValue(i.Gamma); }},
    {"EVolume", "0.45", [](const ZAIni& i) { return TValue(i.Volume); }},
    {"CBBackgroundMusic", "0", [](const ZAIni& i) { return TValue(i.BackgroundMusic); }},
    {"EPlayer1Joypad", "1", [](const ZAIni& i) { return TValue(i.Player1.Joypad); }},
    {"EPlayer1Up", "17", [](const ZAIni& i) { return TValue(i.Player1.KeyUp); }},
    {"EPlayer1Down", "31", [](const ZAIni& i) { return TValue(i.Player1.KeyDown); }},
    {"EPlayer2Joypad", "2", [](const ZAIni& i) { return TValue(i.Player2.Joypad); }},
    {"EPlayer2Up", "200", [](const ZAIni& i) { return TValue(i.Player2.KeyUp); }},
    {"EPlayer2Down", "208", [](const ZAIni& i) { return TValue(i.Player2.KeyDown); }},
    {"EMenuAccept", "28", [](const ZAIni& i) { return TValue(i.Accept); }},
    {"EMenuCancel", "1", [](const ZAIni& i) { return TValue(i.Cancel); }},
    {"EPlayer1PlayerName", "Ann", [](const ZAIni& i) { return TValue(i.Player1.PlayerName); }},
    {"EPlayer1CPUName", "Robot Left", [](const ZAIni& i) { return TValue(i.Player1.CPUName); }},
    {"EPlayer1TextToEnterGame", "Press W to play", [](const ZAIni& i) { return TValue(i.Player1.TextToEnterGame); }},
    {"EPlayer2PlayerName", "Bob", [](const ZAIni& i) { return TValue(i.Player2.PlayerName); }},
    {"EPlayer2CPUName", "Robot Right", [](const ZAIni& i) { return TValue(i.Player2.CPUName); }},
    {"EPlayer2TextToEnterGame", "Press Up to play", [](const ZAIni& i) { return TValue(i.Player2.TextToEnterGame); }},
    {"EMaxPaddleSpeed", "350.5", [](const ZAIni& i) { return TValue(i.MaxPaddleSpeed); }},
    {"EInertiaMultiplier", "2.75", [](const ZAIni& i) { return TValue(i.PaddleInertiaIncreaseMultiplier); }},
    {"EInertiaDecrease", "250", [](const ZAIni& i) { return TValue(i.PaddleInertiaDecrease); }},
    {"ETopSpinIntensity", "0.22", [](const ZAIni& i) { return TValue(i.TopSpinIntensity); }},
    {"EAngleDeviation", "0.55", [](const ZAIni& i) { return TValue(i.HitZoneAngleDeviation); }},
    {"EBallStartSpeed", "420", [](const ZAIni& i) { return TValue(i.BallStartSpeed); }},
    {"EBallSpeedUpTimer", "1.5", [](const ZAIni& i) { return TValue(i.BallSpeedUpTimer); }},
    {"EBallSpeedUpIncrease", "18", [](const ZAIni& i) { return TValue(i.BallSpeedUpIncrease); }},
    {"EBallMaximumAngularSpeed", "450", [](const ZAIni& i) { return TValue(i.BallMaximumAngularSpeed); }},
    {"EBallAngularSpeedDecrease", "12.5", [](const ZAIni& i) { return TValue(i.BallAngularSpeedDecrease); }},
    {"EPowerUpAppearanceTime", "9.5", [](const ZAIni& i) { return TValue(i.PowerUpTimer); }},
    {"EPowerUpSimultaneousPowerUps", "5", [](const ZAIni& i) { return TValue(i.MaximumPowerUpsPresent); }},
    {"ESpawnBombOnCrystals", "12", [](const ZAIni& i) { return TValue(i.SpawnPowerUpBombOnCrystals); }},
    {"ERandomCrystal", "4", [](const ZAIni& i) { return TValue(i.PowerUpRandomCrystal); }},
    {"ERandomConcave", "5", [](const ZAIni& i) { return TValue(i.PowerUpRandomConcave); }},
    {"ERandomPixel", "6", [](const ZAIni& i) { return TValue(i.PowerUpRandomPixel); }},
    {"ERandomFlowers", "7", [](const ZAIni& i) { return TValue(i.PowerUpRandomFlowers); }},
    {"ERandomSlowMotion", "8", [](const ZAIni& i) { return TValue(i.PowerUpRandomSlowMotion); }},
    {"ERandomBomb", "9", [](const ZAIni& i) { return TValue(i.PowerUpRandomBomb); }},
    {"EPlayerTimeout", "20", [](const ZAIni& i) { return TValue(i.PlayerTimeOutDuration); }},
    {"EKeepReplays", "7", [](const ZAIni& i) { return TValue(i.KeepReplays); }},
    {"CBGoalReplay", "1", [](const ZAIni& i) { return TValue(i.GoalReplay); }},
    {"CBCanDisplayMenu", "0", [](const ZAIni& i) { return TValue(i.CanDisplayMenu); }},
    {"CBCanQuit", "0", [](const ZAIni& i) { return TValue(i.CanQuit); }},
    {"CBMotionBlur", "0", [](const ZAIni& i) { return TValue(i.MotionBlur); }},
    {"EStoredFrames", "6", [](const ZAIni& i) { return TValue(i.MotionBlurFrames); }},
    {"ETolvoRed", "0.8", [](const ZAIni& i) { return TValue(i.ColorR); }},
    {"ETolvoGreen", "0.1", [](const ZAIni& i) { return TValue(i.ColorG); }},
    {"ETolvoBlue", "0.9", [](const ZAIni& i) { return TValue(i.ColorB); }},
    {"ENetworkPort", "5000", [](const ZAIni& i) { return TValue(i.NetworkPort); }},
    {"ELastAddress", "gamebox.local:5000", [](const ZAIni& i) { return TValue(i.LastAddress); }},
};

// The value the game should hold for what was typed, in the field's own type.
TValue Expected(const TValue& field, const std::string& typed) {
  // The field is visited for its type alone; its value v is never used. The same typed text can
  // thus give different results: "20" becomes the integer 20 for an int32_t field, 20.0f for a
  // float and the plain string for text.
  return std::visit(
      [&](const auto& v) -> TValue {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, int32_t>) {
          int32_t n = 0;
          // from_chars ignores the locale, so the expected number does not depend on the machine's
          // regional settings. If no digits are found, n keeps its starting 0.
          std::from_chars(typed.data(), typed.data() + typed.size(), n);
          return n;
        }
        if constexpr (std::is_same_v<T, float>) {
          // The text is parsed as a double and then narrowed, so "1.35" becomes the float nearest
          // to that double. The callers compare with ==, without tolerance, so the rounding here
          // matters.
          double d = 0;
          std::from_chars(typed.data(), typed.data() + typed.size(), d);
          return static_cast<float>(d);
        }
        if constexpr (std::is_same_v<T, bool>) return typed == "1";
        if constexpr (std::is_same_v<T, std::string>) return typed;
      },
      field);
}

std::string Describe(const TValue& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        // std::to_string has no overload for strings, so the text case must be split off at
        // compile time. Flags print as 1 or 0 and floats with six decimals, so 0.45f shows as
        // 0.450000. Two floats that differ only beyond that look the same in a failure message.
        if constexpr (std::is_same_v<T, std::string>) return "\"" + v + "\"";
        else return std::to_string(v);
      },
      value);
}

}  // namespace

// Qt Test runs each private slot as a separate test. Every slot builds its own TestEngine, and the
// range test builds one per typed value, so no slot relies on a settings file left by another.
class ConfigGameTest : public QObject {
  Q_OBJECT

private slots:
  void everyKeyConfigWritesReadsBackInTheGame() {
    TestEngine env;
    std::set<std::string> covered;
    {
      TFormMain form(env.Folder() + "tolvo.ini");
      // QFAIL returns only from the lambda: the failure is recorded and control goes back to the
      // form. The check on Save's result is therefore still needed.
      form.SetErrorBox([](const QString& text) { QFAIL(qPrintable(text)); });
      for (const TKeyCase& c : kCases) {
        // The table does not say which kind of control a row has. findChild matches both type and
        // object name and gives null otherwise, so a name that is no check box is looked up as a
        // line edit next.
        if (auto* box = form.findChild<QCheckBox*>(QString::fromLatin1(c.Control))) {
          box->setChecked(std::string(c.Typed) == "1");
        } else {
          auto* edit = form.findChild<QLineEdit*>(QString::fromLatin1(c.Control));
          // QVERIFY2 leaves the test function on failure, so a misspelt control name is reported
          // by name and the null pointer is never used.
          QVERIFY2(edit != nullptr, c.Control);
          edit->setText(QString::fromLatin1(c.Typed));
        }
        covered.insert(c.Control);
      }
      QVERIFY(form.Save());
    }
    // This goes from Config's own key list back to the table, so a key added to ConfigKeys without
    // a row in kCases fails here. The opposite case, a row without a key, is caught in the range
    // test.
    for (const TConfigKey& key : ConfigKeys()) {
      QVERIFY2(covered.count(key.Control) == 1, key.Control);
    }

    auto* ini = new ZAIni(env.engine);
    // The load must come after Save, since the values compared below are meant to come from the
    // file Config wrote.
    ini->LoadDefault();
    QVERIFY(env.ErrorLines().empty());
    for (const TKeyCase& c : kCases) {
      // The field is read first because Expected needs its type to parse the text. Variants are
      // equal only if they hold the same alternative and the same value.
      const TValue read = c.Field(*ini);
      const TValue expected = Expected(read, c.Typed);
      QVERIFY2(read == expected, qPrintable(QStringLiteral("%1: game reads %2, expected %3")
                                                .arg(c.Control, Describe(read).c_str(), Describe(expected).c_str())));
    }
    // Keys Config does not write keep the game's defaults.
    QCOMPARE(ini->BallSteepestAngleHitPaddle, 30.0f);
    QCOMPARE(ini->BallSteepestAngleReflectFromBoard, 0.0f);
    delete ini;
  }

  // Opening the shipped settings and pressing "Save and Quit" without an edit
  // changes nothing the game reads, though Config rewrites every value.
  void savingTheShippedFileUneditedKeepsWhatTheGameReads() {
    TestEngine env;
    env.WriteFile("tolvo.ini", ReadWholeFile(TOLVO_SHIPPED_INI));
    auto* ini = new ZAIni(env.engine);
    ini->LoadDefault();
    // The values are copied out before the form saves, because the same ini object is loaded again
    // later. Entry i belongs to kCases[i], and the second loop relies on that order.
    std::vector<TValue> before;
    for (const TKeyCase& c : kCases) before.push_back(c.Field(*ini));
    // This setting has no row in kCases, so it is kept and compared on its own.
    const float steepestBefore = ini->BallSteepestAngleHitPaddle;

    TFormMain form(env.Folder() + "tolvo.ini");
    form.SetErrorBox([](const QString& text) { QFAIL(qPrintable(text)); });
    QVERIFY(form.Save());
    // The raw text has to differ, which proves that Save rewrote the file. Without this check, a
    // Save that did nothing would pass the comparison below.
    QVERIFY(env.ReadFile("tolvo.ini") != ReadWholeFile(TOLVO_SHIPPED_INI));

    ini->LoadDefault();
    for (size_t i = 0; i < std::size(kCases); ++i) {
      const TValue after = kCases[i].Field(*ini);
      QVERIFY2(after == before[i], qPrintable(QStringLiteral("%1: %2 became %3")
                                                  .arg(kCases[i].Control, Describe(before[i]).c_str(),
                                                       Describe(after).c_str())));
    }
    QCOMPARE(ini->BallSteepestAngleHitPaddle, steepestBefore);
    // Checked after both loads, so an error from reading either the shipped file or the rewritten
    // one fails the test.
    QVERIFY(env.ErrorLines().empty());
    delete ini;
  }

  // Config holds typed numbers to the game's working ranges (one table for both
  // programs): what it saves for a value far outside is what the game uses,
  // and the game has nothing left to replace.
  void valuesOutsideTheRangesAreSavedAsTheGameUsesThem() {
    // Both numbers fit in an int32_t, whose limit is 2147483647, so whole-number keys are tested
    // for range limits and not for parse overflow.
    for (const char* typed : {"1000000000", "-1000000000"}) {
      TestEngine env;
      std::vector<const TKeyCase*> ranged;
      {
        TFormMain form(env.Folder() + "tolvo.ini");
        form.SetErrorBox([](const QString& text) { QFAIL(qPrintable(text)); });
        for (const TKeyCase& c : kCases) {
          const TConfigKey* key = nullptr;
          for (const TConfigKey& k : ConfigKeys()) {
            if (std::string(k.Control) == c.Control) key = &k;
          }
          QVERIFY2(key != nullptr, c.Control);
          // Only numeric keys get the extreme value; text and check box controls stay as the form
          // set them. Each numeric key must also have an entry in the range table, so adding one
          // without a range fails on the next line.
          if (key->Kind == TKeyKind::Int || key->Kind == TKeyKind::Real) {
            QVERIFY2(SettingRanges::Find(key->Section, key->Key) != nullptr, c.Control);
            form.findChild<QLineEdit*>(QString::fromLatin1(c.Control))->setText(QString::fromLatin1(typed));
            ranged.push_back(&c);
          }
        }
        QVERIFY(form.Save());
      }
      auto* ini = new ZAIni(env.engine);
      ini->LoadDefault();
      // rfind with start position 0 can match only at the beginning, so this is a "starts with"
      // test. A line that has the words further along does not count.
      for (const std::string& line : env.LogLines()) {
        QVERIFY2(line.rfind("Settings: ", 0) != 0, line.c_str());
      }
      // Ranges whose ends are sound values give those ends.
      QCOMPARE(ini->Width, typed[0] == '-' ? 64 : 8192);
      // The sign of the typed text picks the expected end: "-1000000000" must give 0 frames,
      // "1000000000" must give 10.
      QCOMPARE(ini->MotionBlurFrames, typed[0] == '-' ? 0 : 10);
      QCOMPARE(ini->Volume, typed[0] == '-' ? 0.0f : 1.0f);
      // Guards against an empty run: if no key counted as numeric, nothing would have been typed
      // into the form.
      QVERIFY(!ranged.empty());
      delete ini;
    }
  }
};

// The class is declared in a .cpp file, so the moc output for its Q_OBJECT macro has to be
// included here, after the class.
QTEST_MAIN(ConfigGameTest)
#include "config_game_test.moc"
