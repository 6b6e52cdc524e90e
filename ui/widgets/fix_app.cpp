#include "ui/widgets/fix_app.h"

#include <QFileInfo>
#include <QLocale>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "res/version.h"
#include "ui/widgets/app_icon.h"
#include "ui/widgets/fix_dialog_window.h"
#include "ui/widgets/qt_translations.h"

namespace skerrit {

CFixApp::CFixApp(int& argc, char** argv, DialogStart start)
    : QApplication(argc, argv), start_(std::move(start)) {
  // The caption of every warning box: the executable's name without its path
  // and extension.
  setApplicationName(QFileInfo(applicationFilePath()).completeBaseName());
  setApplicationVersion(QString::fromLatin1(kApplicationVersion));
  setWindowIcon(ApplicationIcon());
  // Qt's own dialogs speak the user's language; the program's texts are Danish.
  InstallQtTranslations(*this, QLocale::system());
}

namespace {

void ReportCommandLine(const std::string& text) {
  const std::string line = "skerrit: " + text + "\n";
  std::fputs(line.c_str(), stderr);
}

}  // namespace

bool CFixApp::InitInstance() {
  FixDialogWindow dialog;
  if (start_.knownMarks) {
    dialog.ReadKnownMarks(*start_.knownMarks, [](const CorrectionSetting::Refusal& refused) {
      ReportCommandLine("--known " + refused.english);
    });
  }
  if (start_.gps) {
    if (!start_.gps->empty())
      dialog.SetGpsAddress(QString::fromStdString(*start_.gps));
    dialog.FollowGps(true);
  }
  dialog.exec();
  return false;
}

}  // namespace skerrit
