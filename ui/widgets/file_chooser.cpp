#include "ui/widgets/file_chooser.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QStringList>
#include <QTreeView>

namespace skerrit {
namespace {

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

QString Chosen(QFileDialog& dialog, QString* chosenFilter) {
  FitColumns(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return {};
  if (chosenFilter != nullptr)
    *chosenFilter = dialog.selectedNameFilter();
  return dialog.selectedFiles().constFirst();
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
  QFileDialog dialog(parent, caption, QString(), filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.selectFile(name);
  return Chosen(dialog, chosenFilter);
}

}  // namespace skerrit
