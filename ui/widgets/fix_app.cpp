#include "ui/widgets/fix_app.h"

#include <QFileInfo>

#include "res/version.h"
#include "ui/widgets/app_icon.h"
#include "ui/widgets/fix_dialog_window.h"

namespace skerrit {

CFixApp::CFixApp(int& argc, char** argv) : QApplication(argc, argv) {
  // The caption of every warning box: the executable's name without its path
  // and extension.
  setApplicationName(QFileInfo(applicationFilePath()).completeBaseName());
  setApplicationVersion(QString::fromLatin1(kApplicationVersion));
  setWindowIcon(ApplicationIcon());
}

bool CFixApp::InitInstance() {
  FixDialogWindow dialog;
  dialog.exec();
  return false;
}

}  // namespace skerrit
