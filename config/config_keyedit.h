#pragma once
// A key field of Config: the edit box of an action's input code. Clicking it,
// or pressing Enter while it has the focus, makes it wait for a key; the key
// pressed then is stored as its DirectInput code, the code the game reads.
// Typing a number still works (a double click, or reaching the box with Tab,
// lets the keys type). A label beside it names the code it holds.

#include <QLineEdit>

class QLabel;

class TKeyEdit : public QLineEdit {
public:
  // nameLabel: where the name of the code is shown; owned by the caller's layout.
  explicit TKeyEdit(QLabel* nameLabel, QWidget* parent = nullptr);

  bool Capturing() const { return FCapturing; }
  void StartCapture();
  void StopCapture();

  // The DirectInput code of the key of a key event, 0 when it has none.
  static int KeyCodeOf(const QKeyEvent& event);

protected:
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  void ShowName();

  QLabel* FName;
  bool FCapturing = false;
};
