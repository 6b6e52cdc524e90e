/*
 * Looks for the HTML guide relative to the program on every request, hands it to the desktop and
 * words the message for a failure.
 */
#include "ui/widgets/help_file.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace skerrit {

QString FindHelpFile(const QString& programPath) {
  const QFileInfo program(programPath);
  const QDir folder = program.absoluteDir();
  // In order of preference: /opt/bin/skerrit gives /opt/share/doc/skerrit/skerrit.html, then
  // /opt/bin/skerrit.html.
  const QString candidates[] = {
      QDir::cleanPath(folder.filePath(QStringLiteral("../") + QString::fromLatin1(kGuideFolder) +
                                      QLatin1Char('/') + QString::fromLatin1(kGuideFileName))),
      folder.filePath(program.completeBaseName() + QStringLiteral(".html")),
  };
  for (const QString& candidate : candidates) {
    // A folder of that name does not count.
    if (QFileInfo(candidate).isFile())
      return candidate;
  }
  return {};
}

QString HelpFileOfThisProgram() {
  return FindHelpFile(QCoreApplication::applicationFilePath());
}

bool OpenGuideOnDesktop(const QString& path) {
  // fromLocalFile keeps a "#" or "%" in the path from being read as URL syntax.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString GuideNotOpenedText(const QString& path) {
  return QStringLiteral(
             "Vejledningen kunne ikke åbnes. Den ligger her og kan åbnes i en "
             "browser:\n\n") +
         QDir::toNativeSeparators(path);
}

}  // namespace skerrit
