/*
 * Turns a press on a real key into the number of its input code and shows that code's name on a
 * label beside the box. The control is either an ordinary number box or waiting for a key, and
 * FCapturing, which most handlers test or change, says which. A mouse press or Enter starts the
 * wait, and keyPressEvent then asks KeyCodeOf for the code and writes it as decimal text. ShowName
 * derives the label from the flag and the text, so it has to run after either changes. Capture
 * yields keyboard codes only, so mouse and joypad codes have to be typed.
 */
#include "config_keyedit.h"

#include "config_keynames.h"
#include "config_keys.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>

namespace {

// Key and Keypad are matched together because Qt uses one key value for two physical keys:
// Qt::Key_Home is 0x47 on the keypad and 0xC7 elsewhere.
struct TQtKey {
  int Key;
  bool Keypad;
  uint8_t Code;
};

// Qt's keys and the DirectInput codes of the keys that carry them on a
// standard keyboard; used where the platform gives no hardware key code.
constexpr TQtKey kQtKeys[] = {
    {Qt::Key_Escape, false, 0x01}, {Qt::Key_Minus, false, 0x0C}, {Qt::Key_Equal, false, 0x0D},
    {Qt::Key_Backspace, false, 0x0E}, {Qt::Key_Tab, false, 0x0F}, {Qt::Key_Backtab, false, 0x0F},
    {Qt::Key_BracketLeft, false, 0x1A}, {Qt::Key_BracketRight, false, 0x1B}, {Qt::Key_Return, false, 0x1C},
    {Qt::Key_Control, false, 0x1D}, {Qt::Key_Semicolon, false, 0x27}, {Qt::Key_Apostrophe, false, 0x28},
    {Qt::Key_QuoteLeft, false, 0x29}, {Qt::Key_Shift, false, 0x2A}, {Qt::Key_Backslash, false, 0x2B},
    {Qt::Key_Comma, false, 0x33}, {Qt::Key_Period, false, 0x34}, {Qt::Key_Slash, false, 0x35},
    {Qt::Key_Asterisk, true, 0x37}, {Qt::Key_Alt, false, 0x38}, {Qt::Key_Space, false, 0x39},
    {Qt::Key_CapsLock, false, 0x3A}, {Qt::Key_NumLock, false, 0x45}, {Qt::Key_ScrollLock, false, 0x46},
    {Qt::Key_Minus, true, 0x4A}, {Qt::Key_Plus, true, 0x4E}, {Qt::Key_Period, true, 0x53},
    {Qt::Key_Comma, true, 0xB3}, {Qt::Key_Delete, true, 0x53}, {Qt::Key_Insert, true, 0x52},
    {Qt::Key_Home, true, 0x47}, {Qt::Key_Up, true, 0x48}, {Qt::Key_PageUp, true, 0x49},
    {Qt::Key_Left, true, 0x4B}, {Qt::Key_Clear, true, 0x4C}, {Qt::Key_Right, true, 0x4D},
    {Qt::Key_End, true, 0x4F}, {Qt::Key_Down, true, 0x50}, {Qt::Key_PageDown, true, 0x51},
    {Qt::Key_Less, false, 0x56}, {Qt::Key_Enter, true, 0x9C}, {Qt::Key_Slash, true, 0xB5},
    {Qt::Key_Print, false, 0xB7}, {Qt::Key_AltGr, false, 0xB8}, {Qt::Key_Pause, false, 0xC5},
    {Qt::Key_Home, false, 0xC7}, {Qt::Key_Up, false, 0xC8}, {Qt::Key_PageUp, false, 0xC9},
    {Qt::Key_Left, false, 0xCB}, {Qt::Key_Right, false, 0xCD}, {Qt::Key_End, false, 0xCF},
    {Qt::Key_Down, false, 0xD0}, {Qt::Key_PageDown, false, 0xD1}, {Qt::Key_Insert, false, 0xD2},
    {Qt::Key_Delete, false, 0xD3}, {Qt::Key_Meta, false, 0xDB}, {Qt::Key_Super_L, false, 0xDB},
    {Qt::Key_Super_R, false, 0xDC}, {Qt::Key_Menu, false, 0xDD},
};

// The letters in the order of the alphabet and the digits 0 … 9.
constexpr uint8_t kLetterCodes[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                      0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
// Indexed by digit, so 0 comes first although its code 0x0B follows that of 9.
constexpr uint8_t kDigitCodes[10] = {0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};
constexpr uint8_t kKeypadDigitCodes[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};

// Letters, digits and function keys are computed from their offset in Qt's contiguous ranges; the
// table is searched only for the rest.
int CodeOfQtKey(int key, bool keypad) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) {
    return kLetterCodes[key - Qt::Key_A];
  }
  if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    return (keypad ? kKeypadDigitCodes : kDigitCodes)[key - Qt::Key_0];
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F10) {
    return 0x3B + (key - Qt::Key_F1);
  }
  // F11 and F12 need their own base because their codes do not follow F10, which ends at 0x3B + 9
  // = 0x44.
  if (key == Qt::Key_F11 || key == Qt::Key_F12) {
    return 0x57 + (key - Qt::Key_F11);
  }
  for (const TQtKey& entry : kQtKeys) {
    if (entry.Key == key && entry.Keypad == keypad) {
      return entry.Code;
    }
  }
  // 0 means no code, and keyPressEvent goes on waiting when it gets it.
  return 0;
}

}  // namespace

TKeyEdit::TKeyEdit(QLabel* nameLabel, QWidget* parent) : QLineEdit(parent), FName(nameLabel) {
  // textChanged also fires for setText, so a loaded value updates the label just as typing does.
  // The direct call below fills the label before any change has happened.
  connect(this, &QLineEdit::textChanged, this, [this] { ShowName(); });
  ShowName();
}

int TKeyEdit::KeyCodeOf(const QKeyEvent& event) {
  // X11 and Wayland give the hardware key (Linux event code + 8), which names
  // the key where it sits whatever the keyboard layout, as the game reads it.
  const QString platform = QGuiApplication::platformName();
  // The test for more than 8 keeps the unsigned subtraction from wrapping. Scan code 38, for
  // example, becomes event code 30 and then 0x1E, the A key. An event code without an entry falls
  // through to the lookup by Qt key.
  if ((platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"))) &&
      event.nativeScanCode() > 8) {
    if (const uint8_t code = KeyNames::KeyCodeOfEvdev(event.nativeScanCode() - 8)) {
      return code;
    }
  }
  return CodeOfQtKey(event.key(), (event.modifiers() & Qt::KeypadModifier) != 0);
}

void TKeyEdit::StartCapture() {
  FCapturing = true;
  setFocus(Qt::MouseFocusReason);
  ShowName();
}

// Leaves the text as it was, so an abandoned capture keeps the old code.
void TKeyEdit::StopCapture() {
  FCapturing = false;
  ShowName();
}

bool TKeyEdit::event(QEvent* event) {
  // Tab would move the focus on; while waiting it is a key like any other.
  if (FCapturing && event->type() == QEvent::KeyPress) {
    // Calling the handler directly and returning true bypasses the base class, where Tab and
    // Backtab change the focus.
    keyPressEvent(static_cast<QKeyEvent*>(event));
    return true;
  }
  return QLineEdit::event(event);
}

void TKeyEdit::mousePressEvent(QMouseEvent* event) {
  QLineEdit::mousePressEvent(event);
  StartCapture();
}

void TKeyEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  // The first press of the double click has already started a capture, which must end here so that
  // digits can be typed. Selecting everything lets the first digit replace the old number.
  StopCapture();
  QLineEdit::mouseDoubleClickEvent(event);
  selectAll();
}

void TKeyEdit::keyPressEvent(QKeyEvent* event) {
  if (!FCapturing) {
    // Returning here keeps the Enter that starts the wait from being taken as the captured key.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      StartCapture();
      event->accept();
      return;
    }
    QLineEdit::keyPressEvent(event);
    return;
  }
  // Accepted even when no code is found, so that the key does not travel on to the parent widget.
  // Escape has a code as well and is stored; losing the focus is what cancels the wait.
  event->accept();
  // Without this, holding the Enter that began the capture would store its own code through the
  // repeats.
  if (event->isAutoRepeat()) {
    return;
  }
  // A key without a code (a layout's own symbol on a platform without key
  // codes) leaves the box waiting for another.
  if (const int code = KeyCodeOf(*event)) {
    // Cleared before setText, whose textChanged signal runs ShowName and would otherwise show the
    // prompt again.
    FCapturing = false;
    setText(QString::number(code));
    // setText emits nothing when the text is unchanged, as when A is pressed in a box already
    // holding 30; this call then removes the prompt.
    ShowName();
  }
}

void TKeyEdit::focusOutEvent(QFocusEvent* event) {
  StopCapture();
  QLineEdit::focusOutEvent(event);
}

void TKeyEdit::ShowName() {
  if (FName == nullptr) {
    return;
  }
  if (FCapturing) {
    FName->setText(QStringLiteral("Press a key..."));
    return;
  }
  // The number may lie outside the keyboard range: a typed 1033 is shown as "Mouse Wheel Up".
  const auto code = ConfigValues::WholeNumber(text().toLatin1().toStdString());
  FName->setText(code ? QString::fromStdString(KeyNames::InputCodeName(*code)) : QStringLiteral("Not a number"));
}
