// The print module's entries (ui/widgets/print_module.h): the only code that
// links Qt's print support and SVG writer.
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSvgGenerator>

#include "ui/widgets/print_module.h"

namespace {

// The SVG's pixels are a screen's, as the picture's are.
constexpr int kSvgDotsPerInch = 96;

// Shared by the printer and the SVG output. Returns 0 without running the sheet's callback when
// the device cannot be opened.
int Paint(QPaintDevice& device, const SkerritSheetPainter* sheet, int widthDots, int heightDots,
          double dotsPerInch) {
  QPainter painter;
  if (!painter.begin(&device))
    return 0;
  sheet->paint(sheet->context, &painter, widthDots, heightDots, dotsPerInch);
  // Ended by hand rather than by the destructor, so that a failure on closing reaches the caller
  // as 0.
  return painter.end() ? 1 : 0;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int skerrit_print_sheet(const SkerritPrintJob* job,
                                                               const SkerritSheetPainter* sheet) {
  QPrinter printer(QPrinter::HighResolution);
  const QString name = QString::fromUtf8(job->printer);
  // A null name also becomes an empty string, so either one selects PDF output; pdfPath is read
  // only in that branch.
  if (name.isEmpty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromUtf8(job->pdfPath));
  } else {
    printer.setPrinterName(name);
  }
  printer.setDocName(QString::fromUtf8(job->title));
  printer.setCreator(QStringLiteral("Skerrit"));
  const QPageLayout layout(QPageSize(job->paper == 1 ? QPageSize::A3 : QPageSize::A4),
                           job->landscape != 0 ? QPageLayout::Landscape : QPageLayout::Portrait,
                           QMarginsF(job->marginMm, job->marginMm, job->marginMm, job->marginMm),
                           QPageLayout::Millimeter);
  if (!printer.setPageLayout(layout))
    return 0;
  // Read after the printer is set, since the resolution can depend on it. The area is the page
  // less its margins: A4 portrait with 10 mm margins leaves 190 by 277 mm, about 8976 by 13087
  // dots at 1200 dpi.
  const int dpi = printer.resolution();
  const QRect area = printer.pageLayout().paintRectPixels(dpi);
  return Paint(printer, sheet, area.width(), area.height(), dpi);
}

__attribute__((visibility("default"))) int skerrit_write_svg(const char* path, int width,
                                                             int height, const char* title,
                                                             const SkerritSheetPainter* sheet) {
  QSvgGenerator svg;
  svg.setFileName(QString::fromUtf8(path));
  svg.setSize(QSize(width, height));
  // With the view box equal to the size, one painter unit is one pixel; at 96 dots per inch a
  // width of 960 stands for 254 mm.
  svg.setViewBox(QRect(0, 0, width, height));
  svg.setResolution(kSvgDotsPerInch);
  svg.setTitle(QString::fromUtf8(title));
  return Paint(svg, sheet, width, height, kSvgDotsPerInch);
}

__attribute__((visibility("default"))) void skerrit_printer_names(
    void* context, void (*name)(void* context, const char* name, int isDefault)) {
  const QString chosen = QPrinterInfo::defaultPrinterName();
  // The UTF-8 bytes are a temporary that lasts for one call, so the callback must copy a name it
  // wants to keep.
  for (const QString& printer : QPrinterInfo::availablePrinterNames())
    name(context, printer.toUtf8().constData(), printer == chosen ? 1 : 0);
}
}
