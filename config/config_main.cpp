// Entry of Config, the settings tool: one dialog that edits tolvo.ini in the
// folder of its own executable, the folder the game reads it from.

#include "config_form.h"

#include <QApplication>
#include <QFile>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tolvo Config"));
  const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/tolvo.ini");
  TFormMain formMain(QFile::encodeName(path).toStdString());
  formMain.show();
  return application.exec();
}
