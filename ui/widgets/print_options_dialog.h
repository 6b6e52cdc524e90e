// "Udskriv", the print's own dialog: the printer (or a PDF file), the paper,
// its orientation, the scale and the graticule's datum, all in Danish.
#pragma once

#include <QDialog>
#include <QStringList>
#include <optional>

#include "ui/map/chart_sheet.h"
#include "ui/widgets/chart_print.h"

class QComboBox;

namespace skerrit {

class PrintOptionsDialog : public QDialog {
  Q_OBJECT

 public:
  // `printers` by name, the default one first; "PDF-fil" follows them.
  PrintOptionsDialog(QWidget* parent, const QStringList& printers, const ChartChoice& initial);

  ChartChoice Choice() const;
  // The printer chosen; the empty text for a PDF file.
  QString Printer() const;

  QComboBox* PrinterBox() const { return printer_; }
  QComboBox* PaperBox() const { return paper_; }
  QComboBox* OrientationBox() const { return orientation_; }
  QComboBox* ScaleBox() const { return scale_; }
  QComboBox* GraticuleBox() const { return graticule_; }

 private:
  QComboBox* printer_;
  QComboBox* paper_;
  QComboBox* orientation_;
  QComboBox* scale_;
  QComboBox* graticule_;
};

// What "&Udskriv..." asks: the dialog, and for a PDF file its name; none when
// the user gave up.
std::optional<PrintRequest> AskForPrint(QWidget* parent, const ChartChoice& initial);

}  // namespace skerrit
