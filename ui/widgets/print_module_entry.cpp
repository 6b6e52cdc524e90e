// The print module's entries (ui/widgets/print_module.h): the only code that
// links Qt's print support and SVG writer.
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSvgGenerator>

#include "ui/widgets/print_module.h"

namespace {

// The SVG's pixels are a screen's, as the picture's are.
constexpr int kSvgDotsPerInch = 96;
// A PDF at the resolution a printer of PDF files has (QPrinter's high one).
constexpr int kPdfDotsPerInch = 1200;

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

QPageLayout LayoutOf(const SkerritPrintJob& job) {
  return QPageLayout(QPageSize(job.paper == 1 ? QPageSize::A3 : QPageSize::A4),
                     job.landscape != 0 ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(job.marginMm, job.marginMm, job.marginMm, job.marginMm),
                     QPageLayout::Millimeter);
}

// The page painted inside the margins of `device`'s layout.
int PaintPage(QPagedPaintDevice& device, const SkerritSheetPainter* sheet, int dpi) {
  const QRect area = device.pageLayout().paintRectPixels(dpi);
  return Paint(device, sheet, area.width(), area.height(), dpi);
}

// The PDF document goes into the program's device, not a file of its own:
// the program writes the file whole, or says why it could not.
int PrintIntoPdf(const SkerritPrintJob& job, const SkerritSheetPainter* sheet) {
  QPdfWriter pdf(job.pdf);
  pdf.setTitle(QString::fromUtf8(job.title));
  pdf.setCreator(QStringLiteral("Skerrit"));
  pdf.setResolution(kPdfDotsPerInch);
  if (!pdf.setPageLayout(LayoutOf(job)))
    return 0;
  return PaintPage(pdf, sheet, kPdfDotsPerInch);
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int skerrit_print_sheet(const SkerritPrintJob* job,
                                                               const SkerritSheetPainter* sheet) {
  const QString name = QString::fromUtf8(job->printer);
  if (name.isEmpty())
    return PrintIntoPdf(*job, sheet);
  QPrinter printer(QPrinter::HighResolution);
  printer.setPrinterName(name);
  printer.setDocName(QString::fromUtf8(job->title));
  printer.setCreator(QStringLiteral("Skerrit"));
  if (!printer.setPageLayout(LayoutOf(*job)))
    return 0;
  return PaintPage(printer, sheet, printer.resolution());
}

__attribute__((visibility("default"))) int skerrit_write_svg(QIODevice* device, int width,
                                                             int height, const char* title,
                                                             const SkerritSheetPainter* sheet) {
  QSvgGenerator svg;
  svg.setOutputDevice(device);
  svg.setSize(QSize(width, height));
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
