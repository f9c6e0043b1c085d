// Config's dialog: layout, loading, the update rule, saving and the failure of
// a save, on the offscreen platform with the file in a fresh temporary folder.

#include "config_form.h"
#include "config_keys.h"
#include "settings_ranges.h"
#include "special_files.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <SDL.h>
#include <fcntl.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <tuple>
#include <unistd.h>

namespace {

// Reads in binary mode so that carriage returns and single-byte characters reach the comparison
// unchanged. A missing file gives an empty string.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces the file's content. The temporary stream is closed at the end of the statement, so a
// form made on the next line sees all the bytes.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Finds an edit box by its object name. An unknown name aborts the test program through qFatal, so
// callers use the result without a null check.
QLineEdit* Edit(const TFormMain& form, const char* name) {
  auto* edit = form.findChild<QLineEdit*>(QString::fromLatin1(name));
  if (edit == nullptr) qFatal("no edit box %s", name);
  return edit;
}

QCheckBox* Box(const TFormMain& form, const char* name) {
  auto* box = form.findChild<QCheckBox*>(QString::fromLatin1(name));
  if (box == nullptr) qFatal("no check box %s", name);
  return box;
}

// What a control shows, check boxes as "1" or "0".
QString Shown(const TFormMain& form, const char* name) {
  // A name is tried as a check box first and then as an edit box; Edit aborts when it is neither.
  if (auto* box = form.findChild<QCheckBox*>(QString::fromLatin1(name))) {
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
  }
  return Edit(form, name)->text();
}

// The counterpart of Shown, taking the same text form. For a check box, anything other than "1"
// clears it. The value is set directly and not typed, so filtering of key presses does not apply.
void SetShown(const TFormMain& form, const char* name, const QString& value) {
  if (auto* box = form.findChild<QCheckBox*>(QString::fromLatin1(name))) {
    box->setChecked(value == QLatin1String("1"));
  } else {
    Edit(form, name)->setText(value);
  }
}

// Types text into a widget one character at a time, as a keyboard of any
// layout delivers it (QTest's key clicks know ASCII only).
void Type(QWidget* widget, const QString& text) {
  // Goes by code points, not by UTF-16 units, so a character that needs two units arrives in one
  // event.
  for (const char32_t code : text.toUcs4()) {
    const QString character = QString::fromUcs4(&code, 1);
    // The key is left unknown, so the widget has only the event's text to go by.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, character);
    QApplication::sendEvent(widget, &release);
  }
}

QStringList TabCaptions(const QTabWidget* tabs) {
  QStringList captions;
  for (int i = 0; i < tabs->count(); ++i) captions << tabs->tabText(i);
  return captions;
}

// The value of key in section as written, by a plain scan of the text.
std::string WrittenValue(const std::string& text, const std::string& section, const std::string& key) {
  // Deliberately simple and separate from the loader: names must match in case, and the first
  // match wins. "<missing>" tells an absent key from one with an empty value.
  std::istringstream in(text);
  std::string line, current;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 1 && line.front() == '[') {
      // Drops the two brackets: "[SOUND]" has 7 characters, of which the 5 after the first are
      // kept.
      current = line.substr(1, line.size() - 2);
    } else if (current == section && line.rfind(key + "=", 0) == 0) {
      // The "=" in the prefix keeps "MotionBlur" from matching "MotionBlurFrames=10". The value
      // begins one character after the key.
      return line.substr(key.size() + 1);
    }
  }
  return "<missing>";
}

// What Save writes when there was no file before, compared byte for byte. The order of sections
// and keys, the blank lines, the line ends and the two decimals all count, so a new key or a
// changed default has to be entered here too.
const char* kDefaultFile =
    "[DISPLAY]\nWidth=640\nHeight=480\nFullscreen=1\nHz=60\nVSync=1\nGamma=1.00\nMotionBlur=1\nMotionBlurFrames=10\n"
    "\n[SOUND]\nVolume=1.00\nBackgroundMusic=1\n"
    "\n[PLAYER1]\nJoypad=0\nKeyUp=0\nKeyDown=0\nPlayerName=Player 1\nCPUName=CPU 1\n"
    "TextToEnterGame=Move joystick to enter game\n"
    "\n[PLAYER2]\nJoypad=0\nKeyUp=0\nKeyDown=0\nPlayerName=Player 2\nCPUName=CPU 2\n"
    "TextToEnterGame=Move joystick to enter game\n"
    "\n[CONTROLS]\nAccept=0\nCancel=0\n"
    "\n[GAMEPLAY]\nMaxPaddleSpeed=300.00\nPaddleInertiaIncreaseMultiplier=3.50\nPaddleInertiaDecrease=300.00\n"
    "TopSpinIntensity=0.18\nHitZoneAngleDeviation=0.40\nBallStartSpeed=400.00\nBallSpeedUpTimer=1.00\n"
    "BallSpeedUpIncrease=12.00\nBallMaximumAngularSpeed=500.00\nBallAngularSpeedDecrease=10.00\n"
    "PowerUpTimer=13.00\nMaximumPowerUpsPresent=3\nSpawnPowerUpBombOnCrystals=10\nPowerUpRandomCrystal=2\n"
    "PowerUpRandomConcave=2\nPowerUpRandomPixel=2\nPowerUpRandomFlowers=2\nPowerUpRandomSlowMotion=1\n"
    "PowerUpRandomBomb=1\nPlayerTimeOutDuration=15.00\nKeepReplays=50\nGoalReplay=0\n"
    "\n[MENU]\nCanDisplayMenu=1\nCanQuit=1\n"
    "\n[TOLVO]\nColorR=1.00\nColorG=0.00\nColorB=0.60\n"
    "\n[NETWORK]\nPort=41790\nLastAddress=\n";

}  // namespace

// Qt Test runs each private slot as a test, and once for each row when a slot of the same name
// ending in _data exists. init and cleanup run around every such run, so no settings file carries
// over from one row to the next.
class ConfigFormTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> FFolder;
  // The settings file for the current run. init sets only the path; a test that wants a file there
  // writes it before it makes a form.
  std::string FPath;

  // Makes a form on FPath whose error box is replaced by a callback, so a failing save cannot stop
  // the run in a modal box. Messages go to errors, or fail the test when none are expected. The
  // list is held by pointer and must outlive the form.
  std::unique_ptr<TFormMain> NewForm(QStringList* errors = nullptr) {
    auto form = std::make_unique<TFormMain>(FPath);
    form->SetErrorBox([errors](const QString& text) {
      if (errors != nullptr) {
        *errors << text;
      } else {
        // QFAIL returns from the lambda only: the test is marked as failed, but the form's own
        // code runs on.
        QFAIL(qPrintable("unexpected error box: " + text));
      }
    });
    return form;
  }

private slots:
  void init() {
    FFolder = std::make_unique<QTemporaryDir>();
    QVERIFY(FFolder->isValid());
    FPath = FFolder->filePath(QStringLiteral("tolvo.ini")).toStdString();
  }

  void cleanup() {
    // One test takes write permission from the folder. It is given back first, or the folder's
    // content could not be removed.
    std::filesystem::permissions(FFolder->path().toStdString(), std::filesystem::perms::owner_all);
    FFolder.reset();
  }

  void theDialogHasItsPagesGroupsAndControls() {
    const auto form = NewForm();
    QCOMPARE(form->objectName(), QStringLiteral("FormMain"));
    QCOMPARE(form->windowTitle(), QStringLiteral("Tolvo Configuration Tool"));
    QCOMPARE(form->size(), QSize(368, 512));
    // Equal minimum and maximum sizes mean that the dialog cannot be resized.
    QCOMPARE(form->minimumSize(), form->maximumSize());

    const auto* pages = form->findChild<QTabWidget*>(QStringLiteral("PageControl"));
    const auto* gameplay = form->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    QVERIFY(pages != nullptr && gameplay != nullptr);
    QCOMPARE(TabCaptions(pages), QStringList({"Display", "Sound", "Controls", "Player Settings", "Gameplay",
                                              "Menu Access", "Style", "Network"}));
    QCOMPARE(TabCaptions(gameplay), QStringList({"Paddles", "Ball", "PowerUps", "Demo Mode", "Replays"}));
    // Page 4, counted from 0, is "Gameplay"; the inner tabs have to sit on it.
    QVERIFY(pages->widget(4)->isAncestorOf(gameplay));

    // Every control sits in its group box next to a label with its caption.
    for (const TConfigKey& key : ConfigKeys()) {
      // ConfigKeys drives the check, so a new key is covered as soon as it is in that table.
      const auto* control = form->findChild<QWidget*>(QString::fromLatin1(key.Control));
      QVERIFY2(control != nullptr, key.Control);
      const auto* group = qobject_cast<const QGroupBox*>(control->parentWidget());
      QVERIFY2(group != nullptr && group->title() == QLatin1String(key.Group), key.Control);
      bool labelled = false;
      for (const QLabel* label : group->findChildren<QLabel*>()) {
        // The caption alone is not enough: the label must also be the control's buddy, which ties
        // the two together for keyboard access.
        labelled = labelled || (label->buddy() == control && label->text() == QLatin1String(key.Caption));
      }
      QVERIFY2(labelled, key.Control);
    }
    const auto* button = form->findChild<QPushButton*>(QStringLiteral("BtnSaveAndQuit"));
    QVERIFY(button != nullptr);
    QCOMPARE(button->text(), QStringLiteral("Save and Quit"));
  }

  void withoutAFileShowsTheDefaultsAndSaveAndQuitWritesThem() {
    const auto form = NewForm();
    QCOMPARE(Shown(*form, "EWidth"), QStringLiteral("640"));
    QCOMPARE(Shown(*form, "CBFullScreen"), QStringLiteral("1"));
    QCOMPARE(Shown(*form, "EMaxPaddleSpeed"), QStringLiteral("300.00"));
    QCOMPARE(Shown(*form, "ETolvoBlue"), QStringLiteral("0.60"));
    QCOMPARE(Shown(*form, "EPlayer2CPUName"), QStringLiteral("CPU 2"));
    // 640 * 480 pixels * 4 bytes * 10 frames = 12288000.
    QCOMPARE(form->findChild<QLabel*>(QStringLiteral("LMotionBlurRAM"))->text(), QStringLiteral("12288000 Byte"));

    form->show();
    // Goes through the button and not through Save(), because a successful save must also close
    // the dialog.
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("BtnSaveAndQuit")), Qt::LeftButton);
    QVERIFY(!form->isVisible());
    QCOMPARE(ReadBytes(FPath), std::string(kDefaultFile));
  }

  // The file is read as the game reads it; what does not parse shows the default.
  void loadsValuesAsTheGameReadsThem_data() {
    // Each row gives the text of the file, one control and what that control must show after
    // loading.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("shown");
    QTest::newRow("names match without case") << "[display]\nwidth=1024\n" << "EWidth" << "1024";
    QTest::newRow("hexadecimal key code") << "[PLAYER1]\nKeyUp=0xC8\n" << "EPlayer1Up" << "200";
    // 4294967296 is 2 to the power of 32. It must count as unreadable and give the default 480,
    // not wrap round to 0.
    QTest::newRow("integer out of range") << "[DISPLAY]\nHeight=4294967296\n" << "EHeight" << "480";
    QTest::newRow("flag 2 is on") << "[DISPLAY]\nFullscreen=2\n" << "CBFullScreen" << "1";
    QTest::newRow("flag 0 is off") << "[MENU]\nCanQuit=0\n" << "CBCanQuit" << "0";
    // A flag has to be a number; a word is unreadable and leaves the default, which is on.
    QTest::newRow("flag word") << "[DISPLAY]\nVSync=no\n" << "CBVSync" << "1";
    QTest::newRow("real rounded to two") << "[SOUND]\nVolume=0.257\n" << "EVolume" << "0.26";
    QTest::newRow("real with exponent") << "[GAMEPLAY]\nBallStartSpeed=2.5e2\n" << "EBallStartSpeed" << "250.00";
    // Only a point separates decimals, so the whole value is refused; it is not cut to 0.
    QTest::newRow("real with comma") << "[SOUND]\nVolume=0,5\n" << "EVolume" << "1.00";
    QTest::newRow("real with two signs") << "[SOUND]\nVolume=--5\n" << "EVolume" << "1.00";
    QTest::newRow("real letters") << "[TOLVO]\nColorB=abc\n" << "ETolvoBlue" << "0.60";
    QTest::newRow("real empty") << "[TOLVO]\nColorB=\n" << "ETolvoBlue" << "0.60";
    // For a text, an empty value is a value. For a real, as in the row before, it is unreadable.
    QTest::newRow("empty text stays empty") << "[PLAYER1]\nPlayerName=\n" << "EPlayer1PlayerName" << "";
    QTest::newRow("text trimmed") << "[PLAYER2]\nCPUName=  Deep Blue  \n" << "EPlayer2CPUName" << "Deep Blue";
    QTest::newRow("port 0 is no port") << "[NETWORK]\nPort=0\n" << "ENetworkPort" << "41790";
    QTest::newRow("last address") << "[NETWORK]\nLastAddress=10.0.0.7:5000\n" << "ELastAddress" << "10.0.0.7:5000";
  }

  void loadsValuesAsTheGameReadsThem() {
    QFETCH(QString, file);
    QFETCH(QString, control);
    QFETCH(QString, shown);
    // The file must exist before the form is made, since the form loads it while it is being
    // constructed.
    WriteBytes(FPath, file.toStdString());
    const auto form = NewForm();
    QCOMPARE(Shown(*form, qPrintable(control)), shown);
  }

  void updateRuleEnablesBoxesAndEstimatesMemory_data() {
    // Each row sets five inputs, then gives the memory label and the frame count that Save must
    // write. The estimate is width * height * 4 bytes * frames.
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("frames");
    QTest::addColumn<bool>("fullscreen");
    QTest::addColumn<bool>("motionBlur");
    QTest::addColumn<QString>("estimate");
    QTest::addColumn<QString>("savedFrames");
    // 1024 * 768 * 4 * 10 = 31457280.
    QTest::newRow("1024x768, 10 frames") << "1024" << "768" << "10" << true << true << "31457280 Byte" << "10";
    // Without motion blur no memory is needed, yet the 10 frames are still saved.
    QTest::newRow("motion blur off") << "1024" << "768" << "10" << true << false << "0 Byte" << "10";
    // The estimate counts what the game will use: a width that is no number
    // is saved as the default 640, frames beyond 10 as 10, sizes beyond 8192
    // as 8192 (a product past 32 bits).
    QTest::newRow("width not a number") << "abc" << "768" << "10" << true << true << "19660800 Byte" << "10";
    // Fullscreen off greys the refresh rate only; 800 * 600 * 4 * 1 = 1920000.
    QTest::newRow("windowed") << "800" << "600" << "1" << false << true << "1920000 Byte" << "1";
    // 300 frames are held to 10: 1920 * 1200 * 4 * 10 = 92160000.
    QTest::newRow("frames beyond the limit") << "1920" << "1200" << "300" << true << true << "92160000 Byte" << "10";
    // Negative frames are held to 0, both in the estimate and in the file.
    QTest::newRow("negative frames") << "1920" << "1200" << "-3" << true << true << "0 Byte" << "0";
    // Both sizes are held to 8192: 8192 * 8192 * 4 * 10 = 2684354560, more than a signed 32-bit
    // integer can hold.
    QTest::newRow("sizes beyond the limit") << "100000" << "100000" << "10" << true << true << "2684354560 Byte"
                                            << "10";
  }

  void updateRuleEnablesBoxesAndEstimatesMemory() {
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, frames);
    QFETCH(bool, fullscreen);
    QFETCH(bool, motionBlur);
    QFETCH(QString, estimate);
    QFETCH(QString, savedFrames);
    const auto form = NewForm();
    // Typing and clicking run the rule: set each input after the check boxes.
    Box(*form, "CBFullScreen")->setChecked(fullscreen);
    Box(*form, "CBMotionBlur")->setChecked(motionBlur);
    Edit(*form, "EWidth")->setText(width);
    Edit(*form, "EHeight")->setText(height);
    Edit(*form, "EStoredFrames")->setText(frames);
    // Text can be set on a disabled box as well. 75 differs from the default of 60, so the check
    // after saving shows that the box was written.
    Edit(*form, "EHz")->setText(QStringLiteral("75"));

    QCOMPARE(form->findChild<QLabel*>(QStringLiteral("LMotionBlurRAM"))->text(), estimate);
    // The label has to be greyed together with its box, and the same goes for the stored frames
    // below.
    QCOMPARE(form->findChild<QLabel*>(QStringLiteral("LHz"))->isEnabled(), fullscreen);
    QCOMPARE(Edit(*form, "EHz")->isEnabled(), fullscreen);
    QCOMPARE(form->findChild<QLabel*>(QStringLiteral("LStoredFrames"))->isEnabled(), motionBlur);
    QCOMPARE(Edit(*form, "EStoredFrames")->isEnabled(), motionBlur);

    // Greyed-out boxes are saved all the same.
    QVERIFY(form->Save());
    const std::string text = ReadBytes(FPath);
    QCOMPARE(WrittenValue(text, "DISPLAY", "Hz"), std::string("75"));
    QCOMPARE(WrittenValue(text, "DISPLAY", "Fullscreen"), std::string(fullscreen ? "1" : "0"));
    QCOMPARE(WrittenValue(text, "DISPLAY", "MotionBlurFrames"), savedFrames.toStdString());
  }

  // Unreadable numbers become the key's default, numbers outside the game's
  // working range the range's rule; reals are written with two decimals.
  void savesTheTextOfTheBoxes_data() {
    // Each row puts one text into one box and gives the section, key and value that must stand in
    // the file after a save.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("written");
    QTest::newRow("empty width") << "EWidth" << "" << "DISPLAY" << "Width" << "640";
    QTest::newRow("width letters") << "EWidth" << "wide" << "DISPLAY" << "Width" << "640";
    // A readable number outside the range moves to the nearest end: -5 becomes 64 and, in the next
    // row, 100000 becomes 8192.
    QTest::newRow("width below the range") << "EWidth" << "-5" << "DISPLAY" << "Width" << "64";
    QTest::newRow("width above the range") << "EWidth" << "100000" << "DISPLAY" << "Width" << "8192";
    // Key codes are not held to an end of their range: one beyond the devices becomes 0, since the
    // nearest valid code would name some other key.
    QTest::newRow("key code beyond the devices") << "EPlayer1Up" << "99999" << "PLAYER1" << "KeyUp" << "0";
    QTest::newRow("width with blanks") << "EWidth" << " 800 " << "DISPLAY" << "Width" << "800";
    QTest::newRow("negative key code") << "EMenuAccept" << "-1" << "CONTROLS" << "Accept" << "-1";
    QTest::newRow("hexadecimal key code") << "EPlayer2Down" << "0xD0" << "PLAYER2" << "KeyDown" << "208";
    // One more than the largest signed 32-bit integer. It counts as unreadable and gives the
    // default 480, where a readable 100000 would be held to 8192.
    QTest::newRow("integer too large") << "EHeight" << "2147483648" << "DISPLAY" << "Height" << "480";
    QTest::newRow("real below the range") << "EGamma" << "0.003" << "DISPLAY" << "Gamma" << "0.10";
    // Unlike Gamma in the row before, this key is not lifted to a minimum, so rounding to two
    // decimals leaves 0.00.
    QTest::newRow("real below a hundredth") << "ETopSpinIntensity" << "0.003" << "GAMEPLAY" << "TopSpinIntensity"
                                            << "0.00";
    QTest::newRow("real rounded") << "EGamma" << "1.256" << "DISPLAY" << "Gamma" << "1.26";
    QTest::newRow("negative real") << "ETopSpinIntensity" << "-0.5" << "GAMEPLAY" << "TopSpinIntensity" << "-0.50";
    QTest::newRow("real exponent") << "EVolume" << "5e-1" << "SOUND" << "Volume" << "0.50";
    QTest::newRow("real with comma") << "EVolume" << "0,5" << "SOUND" << "Volume" << "1.00";
    QTest::newRow("real infinity") << "EMaxPaddleSpeed" << "inf" << "GAMEPLAY" << "MaxPaddleSpeed" << "300.00";
    QTest::newRow("real with two signs") << "EVolume" << "--5" << "SOUND" << "Volume" << "1.00";
    QTest::newRow("real with plus and minus") << "EVolume" << "+-5" << "SOUND" << "Volume" << "1.00";
    QTest::newRow("empty real") << "ETolvoRed" << "" << "TOLVO" << "ColorR" << "1.00";
    QTest::newRow("volume as a percentage") << "EVolume" << "50" << "SOUND" << "Volume" << "1.00";
    // Characters with a meaning in the file format are written as they are, without quotes or
    // escapes.
    QTest::newRow("text unchanged") << "EPlayer1PlayerName" << "A = B; [x]" << "PLAYER1" << "PlayerName"
                                    << "A = B; [x]";
    // A port out of range becomes the default port. It is not moved to 65535.
    QTest::newRow("port above the range") << "ENetworkPort" << "70000" << "NETWORK" << "Port" << "41790";
    QTest::newRow("port in range") << "ENetworkPort" << "5000" << "NETWORK" << "Port" << "5000";
    QTest::newRow("address") << "ELastAddress" << "gamebox.local:5000" << "NETWORK" << "LastAddress"
                             << "gamebox.local:5000";
  }

  void savesTheTextOfTheBoxes() {
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, written);
    const auto form = NewForm();
    Edit(*form, qPrintable(control))->setText(typed);
    QVERIFY(form->Save());
    QCOMPARE(WrittenValue(ReadBytes(FPath), section.toStdString(), key.toStdString()), written.toStdString());
  }

  // Sets every control to a value of its own, saves, and compares what a second form shows. Values
  // carry the running number n, so two swapped numbers or texts are noticed, except where a narrow
  // range forces a substitute.
  void everyKeySurvivesSaveAndLoad() {
    // A value for every key that differs from its default, inside the key's
    // working range (a quarter into it where n is beyond its end).
    QStringList values;
    int n = 0;
    for (const TConfigKey& key : ConfigKeys()) {
      ++n;
      const TSettingRange* range = SettingRanges::Find(key.Section, key.Key);
      const auto inRange = [&](double v) {
        // Only the upper end is tested. In a range from 0 to 1, a value beyond it becomes 0 + (1 -
        // 0) / 4 = 0.25.
        return range == nullptr || v <= range->Max ? v : range->Min + (range->Max - range->Min) / 4;
      };
      switch (key.Kind) {
        case TKeyKind::Int: values << QString::number(static_cast<int>(inRange(100 + n))); break;
        // Formatted with two decimals, as the form shows reals, so the comparison of texts can be
        // exact.
        case TKeyKind::Real: values << QString::number(inRange(n + 0.25), 'f', 2); break;
        // The last character lies outside ASCII, so the round trip also covers the conversion to
        // single bytes.
        case TKeyKind::Text: values << QStringLiteral("Text %1 \xe9").arg(n); break;
        // A flag has only two values, so the one that is not the default is taken.
        case TKeyKind::Flag: values << (QLatin1String(key.Default) == QLatin1String("1") ? "0" : "1"); break;
      }
    }
    {
      // The first form is destroyed at the end of this block, so the second one can get the values
      // only from the file.
      const auto form = NewForm();
      for (size_t i = 0; i < ConfigKeys().size(); ++i) {
        SetShown(*form, ConfigKeys()[i].Control, values[qsizetype(i)]);
      }
      QVERIFY(form->Save());
    }
    const auto reopened = NewForm();
    for (size_t i = 0; i < ConfigKeys().size(); ++i) {
      QCOMPARE(Shown(*reopened, ConfigKeys()[i].Control), values[qsizetype(i)]);
    }
    // Texts are single bytes in the file, as the game reads them.
    QCOMPARE(WrittenValue(ReadBytes(FPath), "PLAYER1", "PlayerName"), std::string("Text 17 \xe9"));
  }

  void aKeyFieldCapturesTheKeyPressedAndNamesIt() {
    const auto form = NewForm();
    form->show();
    // The label that names a key is found under the control's own name with "Name" appended.
    auto name = [&](const char* control) {
      return form->findChild<QLabel*>(QString::fromLatin1(control) + QStringLiteral("Name"))->text();
    };
    // Clicked, then a key: the key's DirectInput code and its name.
    QLineEdit* up = Edit(*form, "EPlayer1Up");
    // The click starts the wait for a key, which the label announces; the next key press is stored
    // as a code and not typed into the box.
    QTest::mouseClick(up, Qt::LeftButton);
    QCOMPARE(name("EPlayer1Up"), QStringLiteral("Press a key..."));
    QTest::keyClick(up, Qt::Key_Up);
    QCOMPARE(up->text(), QStringLiteral("200"));
    QCOMPARE(name("EPlayer1Up"), QStringLiteral("Up Arrow"));
    // Enter on the field, then Escape: Escape is a key like any other.
    QLineEdit* cancel = Edit(*form, "EMenuCancel");
    cancel->setFocus();
    // Return starts the wait from the keyboard, so a key can be set without a mouse. It is not
    // itself captured: the field ends up with the code of Escape.
    QTest::keyClick(cancel, Qt::Key_Return);
    QTest::keyClick(cancel, Qt::Key_Escape);
    QCOMPARE(cancel->text(), QStringLiteral("1"));
    QCOMPARE(name("EMenuCancel"), QStringLiteral("Escape"));
    // Letters, keypad keys and Tab while waiting.
    const struct {
      // The modifier matters: with KeypadModifier, Key_8 stands for the keypad's 8 and has a code
      // of its own.
      int Key;
      Qt::KeyboardModifiers Modifiers;
      const char* Code;
      const char* Name;
    } keys[] = {{Qt::Key_W, Qt::NoModifier, "17", "W"},
                {Qt::Key_8, Qt::KeypadModifier, "72", "Keypad 8"},
                {Qt::Key_Enter, Qt::KeypadModifier, "156", "Keypad Enter"},
                {Qt::Key_Tab, Qt::NoModifier, "15", "Tab"}};
    QLineEdit* down = Edit(*form, "EPlayer2Down");
    for (const auto& key : keys) {
      // Each pass clicks the field again to start a new wait. Tab, the last key, must be captured
      // too and not move the focus away.
      QTest::mouseClick(down, Qt::LeftButton);
      QTest::keyClick(down, static_cast<Qt::Key>(key.Key), key.Modifiers);
      QCOMPARE(down->text(), QString::fromLatin1(key.Code));
      QCOMPARE(name("EPlayer2Down"), QString::fromLatin1(key.Name));
    }
    // After a double click, typing a number still works, and the name follows it.
    QLineEdit* accept = Edit(*form, "EMenuAccept");
    QTest::mouseDClick(accept, Qt::LeftButton);
    // After the double click the digits are typed as text and not captured as keys. The expected
    // result is exactly "2503", so the old content has to be replaced and not added to.
    QTest::keyClicks(accept, QStringLiteral("2503"));
    QCOMPARE(accept->text(), QStringLiteral("2503"));
    QCOMPARE(name("EMenuAccept"), QStringLiteral("Joypad 2 Button 4"));

    QVERIFY(form->Save());
    const std::string text = ReadBytes(FPath);
    QCOMPARE(WrittenValue(text, "PLAYER1", "KeyUp"), std::string("200"));
    QCOMPARE(WrittenValue(text, "CONTROLS", "Cancel"), std::string("1"));
    QCOMPARE(WrittenValue(text, "CONTROLS", "Accept"), std::string("2503"));
  }

  void aCharacterTheFileCannotHoldIsRefusedVisibly() {
    QStringList errors;
    const auto form = NewForm(&errors);
    // The form must be on screen, because isVisible is false for a label inside a hidden window.
    form->show();
    const auto* message = form->findChild<QLabel*>(QStringLiteral("LMessage"));
    QVERIFY(message != nullptr && message->isHidden());
    // A name and the network address alike.
    for (const auto& [control, section, key] : {std::tuple{"EPlayer1PlayerName", "PLAYER1", "PlayerName"},
                                                std::tuple{"ELastAddress", "NETWORK", "LastAddress"}}) {
      QLineEdit* name = Edit(*form, control);
      name->setFocus();
      name->clear();
      Type(name, QStringLiteral("J\u00FCrgen \u20AC"));  // the euro sign is in the font, not in Latin-1
      Type(name, QStringLiteral("\u0416"));              // a Cyrillic letter is in neither
      // The euro sign was accepted and the Cyrillic letter left out, with the text before it
      // unchanged.
      QCOMPARE(name->text(), QStringLiteral("J\u00FCrgen \u20AC"));
      QVERIFY(message->isVisible());
      QVERIFY2(message->text().contains(QStringLiteral("\u0416")), qPrintable(message->text()));
      // The next accepted character takes the message away again.
      Type(name, QStringLiteral("!"));
      QVERIFY(message->isHidden());
      QVERIFY(form->Save());
      // One byte per character: FC for the u with two dots and 80 for the euro sign, its place in
      // Windows-1252.
      QCOMPARE(WrittenValue(ReadBytes(FPath), section, key), std::string("J\xFCrgen \x80!"));
    }

    // A text that came in past the keyboard is not saved with stand-ins.
    const std::string before = ReadBytes(FPath);
    // setText sends no key events, so the refusal while typing does not apply and Save has to find
    // the character itself.
    Edit(*form, "EPlayer2CPUName")->setText(QStringLiteral("Deep \u65E5"));
    QVERIFY(!form->Save());
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains(QStringLiteral("\u65E5")), qPrintable(errors[0]));
    // The refusal must come before anything is written, so the file keeps the content of the last
    // good save.
    QCOMPARE(ReadBytes(FPath), before);
  }

  void theJoypadListOffersThePadsConnectedNow() {
    // SDL counts the calls for each subsystem, so this one is paired with the SDL_QuitSubSystem at
    // the end and keeps the joysticks alive between them.
    SDL_InitSubSystem(SDL_INIT_JOYSTICK);
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = 2;
    desc.nbuttons = 4;
    desc.name = "Test Pad";
    // The virtual pad is attached before the form is made, so it is already in the list when the
    // dialog opens.
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    QVERIFY2(index >= 0, SDL_GetError());
    {
      const auto form = NewForm();
      auto* list = form->findChild<QComboBox*>(QStringLiteral("EPlayer2JoypadList"));
      QVERIFY(list != nullptr);
      QCOMPARE(list->count(), 2);
      QCOMPARE(list->itemText(0), QStringLiteral("0 = Keyboard"));
      QCOMPARE(list->itemText(1), QStringLiteral("1 = Test Pad"));
      QCOMPARE(list->currentIndex(), 0);
      list->setCurrentIndex(1);
      // Qt emits activated only when a user picks an entry, not for setCurrentIndex, so the test
      // sends it by hand.
      emit list->activated(1);
      QCOMPARE(Edit(*form, "EPlayer2Joypad")->text(), QStringLiteral("1"));
      Edit(*form, "EPlayer2Joypad")->setText(QStringLiteral("3"));  // not connected now
      // The number in the box stays valid without its pad; the list shows no selection and does
      // not fall back to an entry that would be wrong.
      QCOMPARE(list->currentIndex(), -1);
      Edit(*form, "EPlayer2Joypad")->setText(QStringLiteral("1"));
      QVERIFY(form->Save());

      // A pad plugged in while Config is open shows up when a list opens.
      desc.name = "Second Pad";
      const int second = SDL_JoystickAttachVirtualEx(&desc);
      auto* other = form->findChild<QComboBox*>(QStringLiteral("EPlayer1JoypadList"));
      // Opening the list of player 1 looks for pads again. The list of player 2 must gain the new
      // entry as well and keep its own selection.
      other->showPopup();
      other->hidePopup();
      QCOMPARE(other->count(), 3);
      QCOMPARE(list->itemText(2), QStringLiteral("2 = Second Pad"));
      QCOMPARE(list->currentIndex(), 1);
      SDL_JoystickDetachVirtual(second);
    }
    SDL_JoystickDetachVirtual(index);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    // The pad number was saved while the dialog was open and is read from the file after the form
    // has gone.
    QCOMPARE(WrittenValue(ReadBytes(FPath), "PLAYER2", "Joypad"), std::string("1"));
  }

  void keepsCommentsAndUnknownKeys() {
    // Mixes what Config does not manage, such as comments, an unknown key and an unknown section,
    // with a key it does, all with CRLF line ends.
    const std::string original =
        "; Tolvo settings\r\n"
        "[DISPLAY]\r\n"
        "Width=1024\r\n"
        "Monitor=2\r\n"
        "\r\n"
        "[GAMEPLAY]\r\n"
        "BallSteepestAngleHitPaddle=45\r\n"
        "; tuned by hand\r\n"
        "\r\n"
        "[EXTRA]\r\n"
        "Anything=goes\r\n";
    WriteBytes(FPath, original);
    const auto form = NewForm();
    Edit(*form, "EWidth")->setText(QStringLiteral("800"));
    QVERIFY(form->Save());

    const std::string saved = ReadBytes(FPath);
    // Each original line is still there, in its order, with Width changed in place.
    std::istringstream before(original), after(saved);
    std::string expected, line;
    size_t afterLines = 0;
    // Walks both texts forward together. Lines that Save added are skipped, but the saved text is
    // not rewound, so a lost line or a changed order leaves found false.
    while (std::getline(before, expected)) {
      // getline keeps the carriage return, so it is part of both strings.
      if (expected == "Width=1024\r") expected = "Width=800\r";
      bool found = false;
      while (!found && std::getline(after, line)) {
        ++afterLines;
        found = line == expected;
      }
      QVERIFY2(found, expected.c_str());
    }
    QCOMPARE(saved.find("Width=1024"), std::string::npos);
    // A key that was not in the file is added with its default.
    QCOMPARE(WrittenValue(saved, "GAMEPLAY", "PlayerTimeOutDuration"), std::string("15.00"));
    // Added lines must use the file's own line ends: two line feeds in a row would be a blank line
    // without a carriage return.
    QVERIFY(saved.find("\r\n") != std::string::npos && saved.find("\n\n") == std::string::npos);
  }

  void aDecimalCommaLocaleStillWritesPoints() {
    // Set before the form is made, so that loading, showing and saving all run under a locale that
    // writes 1,50.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    WriteBytes(FPath, "[DISPLAY]\nGamma=1.5\n");
    const auto form = NewForm();
    const QString shownGamma = Shown(*form, "EGamma");
    Edit(*form, "EVolume")->setText(QStringLiteral("0.75"));
    const bool saved = form->Save();
    // Put back before the first check, because a failing QCOMPARE returns at once and would leave
    // the German locale to the tests that follow.
    QLocale::setDefault(QLocale::c());
    QCOMPARE(shownGamma, QStringLiteral("1.50"));
    QVERIFY(saved);
    const std::string text = ReadBytes(FPath);
    QCOMPARE(WrittenValue(text, "SOUND", "Volume"), std::string("0.75"));
    QCOMPARE(WrittenValue(text, "TOLVO", "ColorB"), std::string("0.60"));
  }

  // A tolvo.ini that is no regular file shows the defaults, as a missing one
  // does, and one beyond its bound is told of on stderr as well; Save and
  // Quit then puts a settings file in its place. Something at the temporary
  // name (a FIFO would hold the save for ever) is replaced too. Nothing waits.
  void settingsThatAreNoRegularFileOrTooLargeShowTheDefaultsAndAreReplaced_data() {
    QTest::addColumn<int>("special");  // index into SpecialFiles(); -1: a huge file
    QTest::addColumn<bool>("temporary");  // made at the temporary name beside a good tolvo.ini
    // Each kind of special file gives two rows: once in place of tolvo.ini and once at the
    // temporary name. The folder is left out, as a save cannot replace it.
    for (int i = 0; i < static_cast<int>(SpecialFiles().size()); ++i) {
      if (std::string(SpecialFiles()[size_t(i)].Name) == "folder") continue;  // a failed save, above
      QTest::newRow(SpecialFiles()[size_t(i)].Name) << i << false;
      QTest::newRow((std::string(SpecialFiles()[size_t(i)].Name) + " at the temporary name").c_str()) << i << true;
    }
    QTest::newRow("a gigabyte") << -1 << false;
  }

  void settingsThatAreNoRegularFileOrTooLargeShowTheDefaultsAndAreReplaced() {
    QFETCH(int, special);
    QFETCH(bool, temporary);
    HangGuard guard;
    if (temporary) {
      WriteBytes(FPath, "[DISPLAY]\nWidth=1024\n");
      // The rows that set temporary have an index of 0 or more, so special is a valid index here.
      SpecialFiles()[size_t(special)].Make(FPath + ".tmp");
    } else if (special >= 0) {
      SpecialFiles()[size_t(special)].Make(FPath);
    } else {
      // 2 to the power of 30 bytes, far beyond the bound of 65536.
      MakeSparseFile(FPath, uint64_t{1} << 30);
    }
    // stderr is caught in a file while the dialog loads.
    const std::string caught = FPath + ".stderr";
    // Flushed before the switch, so that earlier output still goes to the real stderr and not into
    // the caught text.
    std::fflush(stderr);
    const int saved = dup(2);
    const int into = open(caught.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Redirecting the descriptor itself catches whatever is written to stderr, through a stream or
    // directly.
    dup2(into, 2);
    const auto form = NewForm();
    // Flushed again while the file is still in place, then the saved descriptor is put back and
    // both copies are closed.
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    close(into);
    const std::string said = ReadBytes(caught);
    std::filesystem::remove(caught);

    QCOMPARE(Shown(*form, "EWidth"), temporary ? QStringLiteral("1024") : QStringLiteral("640"));
    // Only the file beyond the bound is reported; the special files fall back to the defaults in
    // silence.
    QCOMPARE(said, special >= 0 ? std::string()
                                : "Tolvo Config: File \"" + FPath + "\" is larger than 65536 bytes!\n");
    Edit(*form, "EHeight")->setText(QStringLiteral("600"));
    QVERIFY(form->Save());
    // symlink_status does not follow links, so a link left in place would fail here even if it led
    // to a regular file.
    QVERIFY(std::filesystem::is_regular_file(std::filesystem::symlink_status(FPath)));
    QCOMPARE(WrittenValue(ReadBytes(FPath), "DISPLAY", "Height"), std::string("600"));
    // For the same reason a dangling link left at the temporary name would be noticed.
    QVERIFY(!std::filesystem::exists(std::filesystem::symlink_status(FPath + ".tmp")));
  }

  // A save that cannot write leaves the old file and the dialog as they were.
  void aFailedSaveReportsAndKeepsTheOldFile_data() {
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::newRow("read-only folder") << true;
    QTest::newRow("temporary file blocked") << false;
  }

  void aFailedSaveReportsAndKeepsTheOldFile() {
    QFETCH(bool, readOnlyFolder);
    const std::string original = "[DISPLAY]\nWidth=1024\n; mine\n";
    WriteBytes(FPath, original);
    const std::string folder = FFolder->path().toStdString();
    if (readOnlyFolder) {
      // Without write permission no file can be created in the folder, though the old one can
      // still be read.
      std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
      // A user such as root may write regardless of the permission bits, and the save would then
      // succeed. cleanup still runs after a skip and restores the folder.
      if (access(folder.c_str(), W_OK) == 0) {
        QSKIP("this user may write into read-only folders");
      }
    } else {
      // A folder in the way of the temporary file makes the write fail.
      std::filesystem::create_directories(FPath + ".tmp/busy");
    }

    QStringList errors;
    const auto form = NewForm(&errors);
    Edit(*form, "EWidth")->setText(QStringLiteral("800"));
    form->show();
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("BtnSaveAndQuit")), Qt::LeftButton);

    QCOMPARE(errors.size(), 1);
    // The message has to say what happened and, in the next check, name the folder concerned.
    QVERIFY2(errors[0].startsWith(QStringLiteral("The settings were not saved.")), qPrintable(errors[0]));
    QVERIFY2(errors[0].contains(FFolder->path()), qPrintable(errors[0]));
    // After a failed save the dialog stays open with the typed values, where a successful one
    // closes it.
    QVERIFY(form->isVisible());
    QCOMPARE(ReadBytes(FPath), original);
  }
};

// Provides main with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ConfigFormTest)
#include "config_form_test.moc"
