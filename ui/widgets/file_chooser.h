// The file choosers of "Kendte mærker...", "Mærker...", "Gem billede..." and
// the print into a PDF file: the desktop's own where it offers one, else
// Qt's, whose columns (size, type, date) are then as wide as what they show,
// in any language and at any font size, and the name column takes the rest.
// A file to write gets the ending of the type chosen before anyone asks
// whether to replace the file of that name.
#pragma once

#include <QString>

class QWidget;

namespace skerrit {

// An existing file to read; the empty text when the user gave up. `filter`
// in Qt's form, "Mærker (*.csv *.txt);;Alle filer (*)".
QString ChooseFileToOpen(QWidget* parent, const QString& caption, const QString& filter);

// A file to write, `name` proposed, of one of the types of `filter`, each
// with one ending ("PNG-billeder (*.png);;PDF-dokumenter (*.pdf)"): the path
// given with the chosen type's ending where it has none of theirs
// (WithChosenEnding), a file of that name replaced only when the user says
// so. The empty text when the user gave up. The filter chosen goes to
// `chosenFilter` when it is not null.
QString ChooseFileToSave(QWidget* parent, const QString& caption, const QString& name,
                         const QString& filter, QString* chosenFilter = nullptr);

// `path` as it is when it ends (in any case) in the ending of one of the
// types of `filters`, else with the ending of `chosenFilter` added, or of the
// first type when none was chosen: "kort" of "PDF-dokumenter (*.pdf)" is
// "kort.pdf", "kort.txt" "kort.txt.pdf".
QString WithChosenEnding(const QString& path, const QString& filters, const QString& chosenFilter);

}  // namespace skerrit
