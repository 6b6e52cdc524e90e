#include "ui/widgets/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>

namespace skerrit {

namespace {

// The translator's name among the application's children, so that a later
// call finds it.
constexpr char kTranslatorName[] = "qtbase translations";

}  // namespace

QTranslator* InstallQtTranslations(QCoreApplication& application, const QLocale& locale) {
  if (auto* earlier = application.findChild<QTranslator*>(QLatin1String(kTranslatorName),
                                                          Qt::FindDirectChildrenOnly)) {
    QCoreApplication::removeTranslator(earlier);
    delete earlier;
  }
  auto* translator = new QTranslator(&application);
  translator->setObjectName(QLatin1String(kTranslatorName));
  // Tries each of the locale's languages in turn ("da-DK", then "da").
  if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return nullptr;
  }
  return translator;
}

}  // namespace skerrit
