// The yardstick for the dialog's start-up: a bare Qt 6 dialog with a few line
// edits and a button, as little as a Qt dialog can be, started the same way.
#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QDialog dialog;
  auto* form = new QFormLayout(&dialog);
  for (const char* label : {"Kæde", "Rød", "Grøn", "Violet", "Nb", "El"})
    form->addRow(QString::fromUtf8(label), new QLineEdit(&dialog));
  form->addRow(new QPushButton(QStringLiteral("&Udregn"), &dialog));
  dialog.show();
  return dialog.exec();
}
