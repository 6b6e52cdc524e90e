#include "ui/widgets/fix_app.h"

#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <optional>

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

namespace {

// The file of "--known FILE" or "--known=FILE"; an empty text for "--known"
// without one; none without the option.
std::optional<QString> KnownMarksArgument(const QStringList& arguments) {
  const QString option = QStringLiteral("--known");
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == option)
      return i + 1 < arguments.size() ? arguments[i + 1] : QString();
    if (arguments[i].startsWith(option + QLatin1Char('=')))
      return arguments[i].mid(option.size() + 1);
  }
  return std::nullopt;
}

void ReportCommandLine(const std::string& text) {
  const std::string line = "skerrit: " + text + "\n";
  std::fputs(line.c_str(), stderr);
}

}  // namespace

bool CFixApp::InitInstance() {
  FixDialogWindow dialog;
  if (const std::optional<QString> known = KnownMarksArgument(arguments())) {
    if (known->isEmpty()) {
      ReportCommandLine("--known: a file of known marks is needed");
      exitStatus_ = kBadCommandLine;
      return false;
    }
    if (const std::optional<std::string> refused =
            dialog.Controller().FixedErrors().LoadKnownMarks(known->toStdString())) {
      ReportCommandLine("--known " + *refused);
      exitStatus_ = kBadCommandLine;
      return false;
    }
  }
  dialog.exec();
  return false;
}

}  // namespace skerrit
