#include "ui/widgets/file_chooser.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <QTreeView>

namespace skerrit {
namespace {

constexpr char kFilterSeparator[] = ";;";

// Qt's chooser sizes its columns for short English dates ("10/29/81
// 02:02PM"), and the date of a Danish locale, "04.01.2027 10.16", is cut.
void FitColumns(QFileDialog& dialog) {
  auto* files = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (files == nullptr)  // the desktop's own chooser
    return;
  QHeaderView* header = files->header();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(0, QHeaderView::Stretch);
  for (int column = 1; column < header->count(); ++column)
    header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

// The ending of a type in Qt's form: ".pdf" of "PDF-dokumenter (*.pdf)"; the
// empty text for a type of any name.
QString EndingOf(const QString& filter) {
  static const QRegularExpression ending(QStringLiteral("\\(\\*(\\.[^ )*]+)"));
  return ending.match(filter).captured(1);
}

// Qt's chooser adds the chosen type's ending to a name that has none before
// it asks whether to replace the file, so that it asks of the file that will
// be written; the desktop's own chooser is told the ending as well.
class SaveChooser : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  void accept() override {
    setDefaultSuffix(EndingOf(selectedNameFilter()).mid(1));
    QFileDialog::accept();
  }
};

QString Chosen(QFileDialog& dialog, QString* chosenFilter) {
  FitColumns(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return {};
  if (chosenFilter != nullptr)
    *chosenFilter = dialog.selectedNameFilter();
  return dialog.selectedFiles().constFirst();
}

// Asked where the chooser added no ending and the one added names a file:
// a desktop's chooser that does not add it asks of the name as typed.
bool MayReplace(QWidget* parent, const QString& caption, const QString& path) {
  QMessageBox box(
      QMessageBox::Warning, caption,
      QStringLiteral("%1 findes allerede.\nVil du erstatte den?").arg(QFileInfo(path).fileName()),
      QMessageBox::Yes | QMessageBox::No, parent);
  box.button(QMessageBox::Yes)->setText(QStringLiteral("&Ja"));
  box.button(QMessageBox::No)->setText(QStringLiteral("&Nej"));
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

}  // namespace

QString ChooseFileToOpen(QWidget* parent, const QString& caption, const QString& filter) {
  QFileDialog dialog(parent, caption, QString(), filter);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  return Chosen(dialog, nullptr);
}

QString ChooseFileToSave(QWidget* parent, const QString& caption, const QString& name,
                         const QString& filter, QString* chosenFilter) {
  SaveChooser dialog(parent, caption, QString(), filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.selectFile(name);
  dialog.setDefaultSuffix(EndingOf(dialog.selectedNameFilter()).mid(1));
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& type) {
    dialog.setDefaultSuffix(EndingOf(type).mid(1));
  });
  for (;;) {
    QString chosen_filter;
    const QString chosen = Chosen(dialog, &chosen_filter);
    if (chosen.isEmpty())
      return {};
    const QString path = WithChosenEnding(chosen, filter, chosen_filter);
    if (path != chosen && QFileInfo::exists(path) && !MayReplace(parent, caption, path))
      continue;
    if (chosenFilter != nullptr)
      *chosenFilter = chosen_filter;
    return path;
  }
}

QString WithChosenEnding(const QString& path, const QString& filters, const QString& chosenFilter) {
  const QStringList types = filters.split(QLatin1String(kFilterSeparator));
  for (const QString& type : types) {
    const QString ending = EndingOf(type);
    if (!ending.isEmpty() && path.endsWith(ending, Qt::CaseInsensitive))
      return path;
  }
  return path + EndingOf(chosenFilter.isEmpty() ? types.constFirst() : chosenFilter);
}

}  // namespace skerrit
