#pragma once
// Config's one dialog over Qt Widgets: the tab pages, group boxes, labels,
// edit boxes and check boxes of every key Config edits, the motion-blur memory
// estimate and "Save and Quit". The controls hold the values between loading
// and saving; the form keeps no settings of its own.

#include <QWidget>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QTabWidget;
struct TConfigKey;

class TFormMain : public QWidget {
public:
  // Receives the text of an error the user must see. The default shows a
  // modal message box, or writes the text to stderr when TOLVO_ERROR_BOXES=0.
  using TErrorBox = std::function<void(const QString& text)>;

  // settingsPath: host path of tolvo.ini; the file need not exist.
  explicit TFormMain(std::string settingsPath, QWidget* parent = nullptr);

  void SetErrorBox(TErrorBox box) { FErrorBox = std::move(box); }
  const std::string& SettingsPath() const { return FSettingsPath; }

  // Fixes the number format and loads the file.
  void FormCreate();
  // Enables the boxes that depend on a check box and refreshes the estimate.
  void CBFullScreenClick();
  // Saves; closes the window only when the file was written.
  void BtnSaveAndQuitClick();

  void Load();
  // False (after the error box) when the file could not be written; the old
  // file is then left as it was.
  bool Save();

private:
  void BuildControls();
  // Below a Joypad box: the pads connected now by name, choosing one sets the box.
  void AddPadList(QGridLayout* grid, QLineEdit* edit);
  void ReadPads();
  void FillPadList(QComboBox* list, const QLineEdit* edit) const;
  static void SelectPad(QComboBox* list, const QLineEdit* edit);
  // A line under the pages; empty hides it.
  void ShowMessage(const QString& text);
  QWidget* ControlOf(const TConfigKey& key) const;
  void ShowError(const QString& text);

  std::string FSettingsPath;
  TErrorBox FErrorBox;
  QTabWidget* FPageControl = nullptr;
  // One control per row of ConfigKeys(), in the same order.
  std::vector<QWidget*> FControls;
  QLineEdit* FEWidth = nullptr;
  QLineEdit* FEHeight = nullptr;
  QLineEdit* FEHz = nullptr;
  QLineEdit* FEStoredFrames = nullptr;
  QCheckBox* FCBFullScreen = nullptr;
  QCheckBox* FCBMotionBlur = nullptr;
  QLabel* FLHz = nullptr;
  QLabel* FLStoredFrames = nullptr;
  QLabel* FLMotionBlurRAM = nullptr;
  QLabel* FLMessage = nullptr;
  std::vector<std::string> FPads;
  std::vector<std::pair<QComboBox*, QLineEdit*>> FPadLists;
};
