// The file choosers of "Kendte mærker...", "Mærker...", "Gem billede..." and
// the print into a PDF file: the desktop's own where it offers one, else
// Qt's, whose columns (size, type, date) are then as wide as what they show,
// in any language and at any font size, and the name column takes the rest.
#pragma once

#include <QString>

class QWidget;

namespace skerrit {

// An existing file to read; the empty text when the user gave up. `filter`
// in Qt's form, "Mærker (*.csv *.txt);;Alle filer (*)".
QString ChooseFileToOpen(QWidget* parent, const QString& caption, const QString& filter);

// A file to write, `name` proposed, asking before it replaces one; the
// empty text when the user gave up. The filter chosen goes to `chosenFilter`
// when it is not null.
QString ChooseFileToSave(QWidget* parent, const QString& caption, const QString& name,
                         const QString& filter, QString* chosenFilter = nullptr);

}  // namespace skerrit
