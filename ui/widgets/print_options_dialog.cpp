/*
 * Asks the user for printer, paper, orientation, scale and graticule, and turns the answers into a
 * print request. The constructor fills the combo boxes and selects the initial choice; Choice and
 * Printer read the answers back from the positions of the entries, not their texts. The order of
 * the entries is thus a contract between them: adding or moving one means changing both sides.
 * AskForPrint runs the dialog and, when no printer was chosen, goes on to ask for the PDF's file
 * name.
 */
#include "ui/widgets/print_options_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <iterator>

#include "ui/widgets/file_chooser.h"
#include "ui/widgets/print_module.h"

namespace skerrit {
namespace {

QString Utf8(const std::string& text) {
  return QString::fromStdString(text);
}

QComboBox* Box(QWidget* parent, const QStringList& items) {
  auto* box = new QComboBox(parent);
  box->addItems(items);
  return box;
}

}  // namespace

PrintOptionsDialog::PrintOptionsDialog(QWidget* parent, const QStringList& printers,
                                       const ChartChoice& initial)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Udskriv"));
  // The PDF entry must stay last, since Printer recognises it by its position. The first entry
  // starts out selected: the first printer given, or the PDF file when there are none.
  printer_ = Box(this, QStringList(printers) << QStringLiteral("PDF-fil"));
  paper_ = Box(this, {QStringLiteral("A4"), QStringLiteral("A3")});
  orientation_ = Box(this, {QString::fromUtf8("Stående"), QStringLiteral("Liggende")});
  // Entry 0 stands for a scale of 0.0, so the fixed scales sit one position later than in
  // kChartScales.
  QStringList scales{QStringLiteral("Som vinduet")};
  for (const double scale : kChartScales)
    scales << Utf8(ScaleText(scale));
  scale_ = Box(this, scales);
  graticule_ = Box(this, {QString::fromUtf8("ED50 (kædernes datum)"), QStringLiteral("WGS84")});

  paper_->setCurrentIndex(initial.paper == Paper::A3 ? 1 : 0);
  orientation_->setCurrentIndex(initial.landscape ? 1 : 0);
  for (std::size_t n = 0; n < std::size(kChartScales); ++n) {
    // Exact comparison suits values that Choice took from the same table. A scale that is not in
    // it leaves entry 0 selected.
    if (kChartScales[n] == initial.scale)
      scale_->setCurrentIndex(static_cast<int>(n) + 1);
  }
  graticule_->setCurrentIndex(initial.graticuleOnWgs84 ? 1 : 0);

  auto* form = new QFormLayout;
  const auto row = [&](const QString& text, QComboBox* box) {
    auto* label = new QLabel(text, this);
    // The buddy lets the letter after & in the label move the focus to its box, so those letters
    // should differ between the rows and the print button.
    label->setBuddy(box);
    form->addRow(label, box);
  };
  row(QStringLiteral("&Printer:"), printer_);
  row(QStringLiteral("P&apir:"), paper_);
  row(QStringLiteral("&Retning:"), orientation_);
  row(QString::fromUtf8("&Målestok:"), scale_);
  row(QStringLiteral("&Gradnet:"), graticule_);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* print = buttons->addButton(QStringLiteral("&Udskriv"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("Annuller"), QDialogButtonBox::RejectRole);
  // Enter prints unless another button has the focus.
  print->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  // The form was made without a parent; adding it here gives it to the dialog's layout, which then
  // owns it.
  layout->addLayout(form);
  layout->addWidget(buttons);
}

ChartChoice PrintOptionsDialog::Choice() const {
  ChartChoice choice;
  choice.paper = paper_->currentIndex() == 1 ? Paper::A3 : Paper::A4;
  choice.landscape = orientation_->currentIndex() == 1;
  const int scale = scale_->currentIndex();
  // Entry 3 gives kChartScales[2]; entry 0 gives 0.0, which the constructor shows as entry 0 again
  // as long as the table holds no zero.
  choice.scale = scale > 0 ? kChartScales[scale - 1] : 0.0;
  choice.graticuleOnWgs84 = graticule_->currentIndex() == 1;
  return choice;
}

// Compares positions, so a printer that happened to be called "PDF-fil" would still be returned by
// name.
QString PrintOptionsDialog::Printer() const {
  // "PDF-fil" is the last entry.
  return printer_->currentIndex() == printer_->count() - 1 ? QString() : printer_->currentText();
}

std::optional<PrintRequest> AskForPrint(QWidget* parent, const ChartChoice& initial) {
  // Asking for the names opens the print module if that has not been done. Without it the list is
  // empty and the PDF file is the only choice.
  PrintOptionsDialog dialog(parent, PrinterNames(), initial);
  if (dialog.exec() != QDialog::Accepted)
    return std::nullopt;
  PrintRequest request{dialog.Choice(), {dialog.Printer(), QString()}};
  if (request.target.printer.isEmpty()) {
    const QString path = ChooseFileToSave(parent, QStringLiteral("Udskriv til PDF-fil"),
                                          QStringLiteral("decca-gitter.pdf"),
                                          QStringLiteral("PDF-dokumenter (*.pdf)"));
    // Giving up the file name gives up the whole print; the options are not shown again.
    if (path.isEmpty())
      return std::nullopt;
    request.target.pdfPath = path;
  }
  return request;
}

}  // namespace skerrit
