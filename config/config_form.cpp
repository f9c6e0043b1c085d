#include "config_form.h"

#include "config_keyedit.h"
#include "config_keys.h"
#include "config_pads.h"
#include "ini_file.h"
#include "text_cp1252.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValidator>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

constexpr int kClientWidth = 368;
constexpr int kClientHeight = 512;
constexpr int kNumberBoxWidth = 72;

// Texts of the file are single-byte strings in the game font's character
// set; every byte is one character and maps back to itself, so no text is
// altered by a save.
QString FromFile(const std::string& text) {
  QString shown;
  for (const char byte : text) {
    shown += QChar(static_cast<char16_t>(CP1252::ToCodePoint(static_cast<unsigned char>(byte))));
  }
  return shown;
}

// The first character of text the file cannot hold, or nothing.
std::optional<char32_t> Unstorable(const QString& text) {
  for (const char32_t code : text.toUcs4()) {
    if (!CP1252::FromCodePoint(code)) {
      return code;
    }
  }
  return std::nullopt;
}

// The bytes of text; only called for texts Unstorable has passed or for
// numbers, where an unstorable character makes the text no number.
std::string ToFile(const QString& text) {
  std::string bytes;
  for (const char32_t code : text.toUcs4()) {
    bytes += static_cast<char>(CP1252::FromCodePoint(code).value_or(0x7F));
  }
  return bytes;
}

QString Refusal(char32_t code) {
  return QStringLiteral("\"") + QString::fromUcs4(&code, 1) +
         QStringLiteral("\" cannot be stored: tolvo.ini holds only the characters of the game's font "
                        "(Windows-1252).");
}

// Lets only characters into a text box that the file can hold; it keeps the
// first refused one for the message.
// The list of pads asks for the pads connected now each time it opens.
class TPadList : public QComboBox {
public:
  void showPopup() override {
    if (BeforePopup) {
      BeforePopup();
    }
    QComboBox::showPopup();
  }
  std::function<void()> BeforePopup;
};

class TTextValidator : public QValidator {
public:
  using QValidator::QValidator;
  State validate(QString& input, int& /*pos*/) const override {
    if (const auto code = Unstorable(input)) {
      Refused = *code;
      return Invalid;
    }
    return Acceptable;
  }
  mutable char32_t Refused = 0;
};

bool BoxesAllowed() {
  const char* setting = std::getenv("TOLVO_ERROR_BOXES");
  return setting == nullptr || std::strcmp(setting, "0") != 0;
}

QWidget* NewPage(QTabWidget* tabs, const char* caption) {
  auto* page = new QWidget(tabs);
  auto* layout = new QVBoxLayout(page);
  layout->addStretch(1);
  tabs->addTab(page, QString::fromLatin1(caption));
  return page;
}

// The page of the given caption in tabs, made on first use so that pages
// appear in the order of the keys.
QWidget* PageOf(QTabWidget* tabs, const char* caption) {
  for (int i = 0; i < tabs->count(); ++i) {
    if (tabs->tabText(i) == QLatin1String(caption)) {
      return tabs->widget(i);
    }
  }
  return NewPage(tabs, caption);
}

// Adds a group box to a page, above the page's closing stretch.
QGridLayout* NewGroup(QWidget* page, const char* caption) {
  auto* box = new QGroupBox(QString::fromLatin1(caption), page);
  auto* grid = new QGridLayout(box);
  grid->setColumnStretch(0, 1);
  auto* pageLayout = static_cast<QVBoxLayout*>(page->layout());
  pageLayout->insertWidget(pageLayout->count() - 1, box);
  return grid;
}

QLabel* NewStaticText(QGridLayout* grid, const QString& text) {
  auto* label = new QLabel(text);
  label->setWordWrap(true);
  grid->addWidget(label, grid->rowCount(), 0, 1, 3);
  return label;
}

// Reads tolvo.ini into file. One that is there but too large or unreadable is
// told of on stderr and read as empty, as a missing one is: the dialog shows
// the defaults.
void LoadSettings(IniFile& file, const std::string& path) {
  std::string error;
  const RegularFile::TReadResult read = file.LoadFromFile(path, error);
  if (read == RegularFile::TReadResult::TooLarge || read == RegularFile::TReadResult::Failed) {
    std::fprintf(stderr, "Tolvo Config: %s\n", error.c_str());
  }
}

}  // namespace

TFormMain::TFormMain(std::string settingsPath, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FSettingsPath(std::move(settingsPath)) {
  setObjectName(QStringLiteral("FormMain"));
  setWindowTitle(QStringLiteral("Tolvo Configuration Tool"));
  QFont font(QStringLiteral("MS Sans Serif"), 8);
  font.setStyleHint(QFont::SansSerif);
  setFont(font);
  setFixedSize(kClientWidth, kClientHeight);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
  BuildControls();
  FormCreate();
}

void TFormMain::BuildControls() {
  auto* formLayout = new QVBoxLayout(this);
  FPageControl = new QTabWidget(this);
  FPageControl->setObjectName(QStringLiteral("PageControl"));
  FPageControl->setUsesScrollButtons(true);
  formLayout->addWidget(FPageControl, 1);
  QTabWidget* gameplayTabs = nullptr;

  QGridLayout* grid = nullptr;
  QGridLayout* motionBlurGroup = nullptr;
  const TConfigKey* previous = nullptr;
  for (const TConfigKey& key : ConfigKeys()) {
    const bool newGroup = previous == nullptr || std::strcmp(previous->Page, key.Page) != 0 ||
                          std::strcmp(previous->SubPage, key.SubPage) != 0 ||
                          std::strcmp(previous->Group, key.Group) != 0;
    previous = &key;
    if (newGroup) {
      QWidget* page = PageOf(FPageControl, key.Page);
      if (key.SubPage[0] != '\0') {
        if (gameplayTabs == nullptr) {
          gameplayTabs = new QTabWidget(page);
          gameplayTabs->setObjectName(QStringLiteral("PageControl1"));
          auto* pageLayout = static_cast<QVBoxLayout*>(page->layout());
          pageLayout->insertWidget(0, gameplayTabs, 1);
        }
        page = PageOf(gameplayTabs, key.SubPage);
      }
      grid = NewGroup(page, key.Group);
      if (std::strcmp(key.Group, "Motion Blur") == 0) {
        motionBlurGroup = grid;
      }
    }

    auto* label = new QLabel(QString::fromLatin1(key.Caption));
    if (key.LabelName[0] != '\0') {
      label->setObjectName(QString::fromLatin1(key.LabelName));
    }
    QWidget* control = nullptr;
    QWidget* beside = key.Note[0] != '\0' ? new QLabel(QString::fromLatin1(key.Note)) : nullptr;
    if (key.Kind == TKeyKind::Flag) {
      control = new QCheckBox();
    } else if (ConfigValues::IsKeyField(key)) {
      auto* name = new QLabel();
      name->setObjectName(QString::fromLatin1(key.Control) + QStringLiteral("Name"));
      auto* edit = new TKeyEdit(name);
      edit->setFixedWidth(kNumberBoxWidth);
      edit->setToolTip(QStringLiteral("Click here or press Enter, then press the key."));
      control = edit;
      beside = name;
    } else {
      auto* edit = new QLineEdit();
      if (key.Kind == TKeyKind::Text) {
        auto* validator = new TTextValidator(edit);
        edit->setValidator(validator);
        connect(edit, &QLineEdit::inputRejected, this, [this, validator] { ShowMessage(Refusal(validator->Refused)); });
        connect(edit, &QLineEdit::textEdited, this, [this] { ShowMessage(QString()); });
      } else {
        edit->setFixedWidth(kNumberBoxWidth);
      }
      control = edit;
    }
    control->setObjectName(QString::fromLatin1(key.Control));
    label->setBuddy(control);
    const int row = grid->rowCount();
    if (key.Wide) {
      grid->addWidget(label, row, 0, 1, 3);
      if (key.Kind == TKeyKind::Text) {
        grid->addWidget(control, row + 1, 0, 1, 3);
      } else {
        grid->addWidget(control, row + 1, 1, 1, 2);
      }
    } else {
      grid->addWidget(label, row, 0);
      grid->addWidget(control, row, 1, 1, beside != nullptr ? 1 : 2);
      if (beside != nullptr) {
        grid->addWidget(beside, row, 2);
      }
    }
    if (ConfigValues::IsJoypadField(key)) {
      AddPadList(grid, static_cast<QLineEdit*>(control));
    }
    FControls.push_back(control);
  }

  if (motionBlurGroup != nullptr) {
    NewStaticText(motionBlurGroup, QStringLiteral("Note: Motion Blur needs a lot of memory on the GPU."));
    NewStaticText(motionBlurGroup, QStringLiteral("Amount of memory needed for Motion Blur in current settings "
                                                  "(Resolution * Number of Frames):"));
    FLMotionBlurRAM = NewStaticText(motionBlurGroup, QString());
    FLMotionBlurRAM->setObjectName(QStringLiteral("LMotionBlurRAM"));
    FLMotionBlurRAM->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }

  FLMessage = new QLabel(this);
  FLMessage->setObjectName(QStringLiteral("LMessage"));
  FLMessage->setWordWrap(true);
  FLMessage->setStyleSheet(QStringLiteral("color: #b00000"));
  FLMessage->hide();
  formLayout->addWidget(FLMessage);

  auto* button = new QPushButton(QStringLiteral("Save and Quit"), this);
  button->setObjectName(QStringLiteral("BtnSaveAndQuit"));
  formLayout->addWidget(button);

  FEWidth = findChild<QLineEdit*>(QStringLiteral("EWidth"));
  FEHeight = findChild<QLineEdit*>(QStringLiteral("EHeight"));
  FEHz = findChild<QLineEdit*>(QStringLiteral("EHz"));
  FEStoredFrames = findChild<QLineEdit*>(QStringLiteral("EStoredFrames"));
  FCBFullScreen = findChild<QCheckBox*>(QStringLiteral("CBFullScreen"));
  FCBMotionBlur = findChild<QCheckBox*>(QStringLiteral("CBMotionBlur"));
  FLHz = findChild<QLabel*>(QStringLiteral("LHz"));
  FLStoredFrames = findChild<QLabel*>(QStringLiteral("LStoredFrames"));

  // Check boxes report programmatic changes too, so loading runs the rule.
  for (QLineEdit* edit : {FEWidth, FEHeight, FEStoredFrames}) {
    connect(edit, &QLineEdit::textChanged, this, [this] { CBFullScreenClick(); });
  }
  for (QCheckBox* box : {FCBFullScreen, FCBMotionBlur}) {
    connect(box, &QCheckBox::toggled, this, [this] { CBFullScreenClick(); });
  }
  connect(button, &QPushButton::clicked, this, [this] { BtnSaveAndQuitClick(); });
}

void TFormMain::AddPadList(QGridLayout* grid, QLineEdit* edit) {
  if (FPadLists.empty()) {
    ReadPads();
  }
  auto* list = new TPadList();
  list->setObjectName(edit->objectName() + QStringLiteral("List"));
  // Pads plugged in or pulled out while Config is open show up the next time
  // a list is opened.
  list->BeforePopup = [this] {
    ReadPads();
    for (const auto& [padList, padEdit] : FPadLists) {
      FillPadList(padList, padEdit);
    }
  };
  grid->addWidget(list, grid->rowCount(), 1, 1, 2);
  FPadLists.emplace_back(list, edit);
  FillPadList(list, edit);
  // The list follows the number in the box and sets it when a pad is chosen.
  connect(list, &QComboBox::activated, edit, [list, edit](int index) { edit->setText(list->itemData(index).toString()); });
  connect(edit, &QLineEdit::textChanged, list, [list, edit] { SelectPad(list, edit); });
}

void TFormMain::ReadPads() {
  const size_t slash = FSettingsPath.find_last_of('/');
  FPads = ConfigPads::ConnectedPads(slash == std::string::npos ? "" : FSettingsPath.substr(0, slash + 1));
}

void TFormMain::FillPadList(QComboBox* list, const QLineEdit* edit) const {
  list->clear();
  list->addItem(QStringLiteral("0 = Keyboard"), 0);
  for (size_t i = 0; i < FPads.size(); ++i) {
    list->addItem(QString::number(i + 1) + QStringLiteral(" = ") + QString::fromUtf8(FPads[i].c_str()),
                  static_cast<int>(i + 1));
  }
  list->setToolTip(FPads.empty() ? QStringLiteral("No joypad is connected now.") : QString());
  SelectPad(list, edit);
}

void TFormMain::SelectPad(QComboBox* list, const QLineEdit* edit) {
  // A number of a pad not connected now selects nothing.
  const auto number = ConfigValues::WholeNumber(edit->text().toLatin1().toStdString());
  list->setCurrentIndex(number ? list->findData(*number) : -1);
}

void TFormMain::ShowMessage(const QString& text) {
  FLMessage->setText(text);
  FLMessage->setVisible(!text.isEmpty());
}

QWidget* TFormMain::ControlOf(const TConfigKey& key) const {
  return FControls[static_cast<size_t>(&key - ConfigKeys().data())];
}

void TFormMain::FormCreate() {
  // Conversions of this program never depend on the user's number format;
  // this keeps any Qt conversion that consults the default locale on ".".
  QLocale::setDefault(QLocale::c());
  Load();
}

void TFormMain::Load() {
  IniFile file;
  LoadSettings(file, FSettingsPath);  // a missing file shows the defaults
  for (const TConfigKey& key : ConfigKeys()) {
    const std::string value = ConfigValues::LoadValue(file, key);
    QWidget* control = ControlOf(key);
    if (key.Kind == TKeyKind::Flag) {
      static_cast<QCheckBox*>(control)->setChecked(value == "1");
    } else {
      static_cast<QLineEdit*>(control)->setText(FromFile(value));
    }
  }
  CBFullScreenClick();
}

void TFormMain::CBFullScreenClick() {
  // Runs while the controls are still being made, before every box exists.
  if (FLMotionBlurRAM == nullptr) {
    return;
  }
  const bool fullscreen = FCBFullScreen->isChecked();
  FLHz->setEnabled(fullscreen);
  FEHz->setEnabled(fullscreen);
  const bool motionBlur = FCBMotionBlur->isChecked();
  FLStoredFrames->setEnabled(motionBlur);
  FEStoredFrames->setEnabled(motionBlur);
  const int64_t bytes = motionBlur ? ConfigValues::MotionBlurMemory(ToFile(FEWidth->text()), ToFile(FEHeight->text()),
                                                                    ToFile(FEStoredFrames->text()))
                                   : 0;
  FLMotionBlurRAM->setText(FromFile(std::to_string(bytes) + " Byte"));
}

bool TFormMain::Save() {
  // A text the file cannot hold is not written with stand-ins; the user is
  // told which box holds it and nothing is saved.
  for (const TConfigKey& key : ConfigKeys()) {
    if (key.Kind != TKeyKind::Text) {
      continue;
    }
    if (const auto code = Unstorable(static_cast<const QLineEdit*>(ControlOf(key))->text())) {
      ShowError(QStringLiteral("The settings were not saved.\n\n") + QString::fromLatin1(key.Caption) +
                QStringLiteral(" ") + Refusal(*code));
      return false;
    }
  }
  // Read the file again so that keys Config does not know stay as they are.
  IniFile file;
  LoadSettings(file, FSettingsPath);
  for (const TConfigKey& key : ConfigKeys()) {
    const QWidget* control = ControlOf(key);
    const std::string shown = key.Kind == TKeyKind::Flag
                                  ? (static_cast<const QCheckBox*>(control)->isChecked() ? "1" : "0")
                                  : ToFile(static_cast<const QLineEdit*>(control)->text());
    file.Write(key.Section, key.Key, ConfigValues::SaveValue(key, shown));
  }
  std::string error;
  if (!file.SaveAtomically(FSettingsPath, error)) {
    ShowError(QStringLiteral("The settings were not saved.\n\n") + FromFile(error));
    return false;
  }
  return true;
}

void TFormMain::BtnSaveAndQuitClick() {
  if (Save()) {
    close();
  }
}

void TFormMain::ShowError(const QString& text) {
  if (FErrorBox) {
    FErrorBox(text);
  } else if (BoxesAllowed()) {
    QMessageBox::critical(this, windowTitle(), text);
  } else {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
  }
}
