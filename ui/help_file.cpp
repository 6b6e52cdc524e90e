/*
 * Tries the guide in a folder under the parent of the program's own, then an .html file beside the
 * program; the first that is a regular file wins, and an empty string means neither is.
 */
#include "ui/help_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace skerrit {

QString FindHelpFile(const QString& programPath) {
  const QFileInfo program(programPath);
  const QDir folder = program.absoluteDir();
  const QString candidates[] = {
      QDir::cleanPath(folder.filePath(QStringLiteral("../") + QString::fromLatin1(kGuideFolder) +
                                      QLatin1Char('/') + QString::fromLatin1(kGuideFileName))),
      folder.filePath(program.completeBaseName() + QStringLiteral(".html")),
  };
  for (const QString& candidate : candidates) {
    if (QFileInfo(candidate).isFile())
      return candidate;
  }
  return {};
}

QString HelpFileOfThisProgram() {
  return FindHelpFile(QCoreApplication::applicationFilePath());
}

}  // namespace skerrit
