// Qt's own texts (the file choosers, the print dialog, a line edit's menu) in
// the language of the user's locale, from Qt's translations (Debian's
// qt6-translations-l10n): Danish under a Danish locale. The program's own
// texts are written in Danish and stay so whatever the locale.
#pragma once

class QCoreApplication;
class QLocale;
class QTranslator;

namespace skerrit {

// Installs on `application` Qt's translation of its own texts for `locale`
// (qtbase_LANGUAGE.qm in Qt's translations folder), owned by the
// application, in place of the one an earlier call installed; null when
// there is none for that language (Qt's English then).
QTranslator* InstallQtTranslations(QCoreApplication& application, const QLocale& locale);

}  // namespace skerrit
