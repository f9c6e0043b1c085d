// Entry of Config, the settings tool: one dialog that edits the tolvo.ini the
// game reads, beside the executables in the self-contained program folder or
// in the user's settings folder of an installed game.

#include "config_form.h"
#include "program_folders.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
  // In a Wayland session Config opens on Wayland where Qt's Wayland plugin is
  // installed and the compositor accepts it, and on X11 (XWayland) where not:
  // Qt tries the platforms of the list in order. A platform the user chose
  // stays as it is.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "wayland;xcb");
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tolvo Config"));
  const TProgramFolders folders = ProgramFolders::ForThisProgram();
  try {
    // At first start the user's settings begin as the shipped defaults, as
    // the game would make them.
    ProgramFolders::Prepare(folders);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Tolvo Config: %s\n", e.what());
    QMessageBox::critical(nullptr, QStringLiteral("Tolvo Config"), QString::fromLocal8Bit(e.what()));
    return 1;
  }
  TFormMain formMain(folders.Settings + "tolvo.ini");
  formMain.show();
  return application.exec();
}
