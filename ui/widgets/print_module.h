// The print module: a small shared object, opened at the first print or SVG,
// that alone links Qt's print support and its SVG writer, so the dialog
// starts without them.
//
// The module opens the device (a printer, a PDF file through the printer, an
// SVG file) and a painter on it, and hands the painter to the program's
// sheet painter, which draws the chart; the program and the module share
// only Qt's own types. A PDF or an SVG is written into the program's device,
// which the program then writes as a whole file. Installed beside the coast reader module (see
// ui/map/coast_module.h), and found the same way.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QIODevice;
class QPainter;

extern "C" {

// Draws the sheet on `painter`, whose device is `widthDots` by `heightDots`
// dots (the printable area of a page), `dotsPerInch` dots to the inch.
struct SkerritSheetPainter {
  void* context;
  void (*paint)(void* context, QPainter* painter, int widthDots, int heightDots,
                double dotsPerInch);
};

// A page to print: on the printer named `printer` (UTF-8), or, when that is
// empty, as a PDF document into `pdf`, open for writing; paper 0 A4, 1 A3;
// `landscape` 0 or 1; margins of `marginMm` millimetres on every side;
// `title` names the job.
struct SkerritPrintJob {
  const char* printer;
  QIODevice* pdf;
  int paper;
  int landscape;
  double marginMm;
  const char* title;
};

// Each returns 1 when the painting was written, 0 when the device could not
// be opened.
typedef int (*SkerritPrintFunction)(const SkerritPrintJob* job, const SkerritSheetPainter* sheet);
// An SVG drawing of `width` by `height` pixels, 96 to the inch, into `svg`,
// open for writing.
typedef int (*SkerritWriteSvgFunction)(QIODevice* svg, int width, int height, const char* title,
                                       const SkerritSheetPainter* sheet);
// Hands on each printer's name (UTF-8), the default one with `isDefault` 1.
typedef void (*SkerritPrinterNamesFunction)(void* context,
                                            void (*name)(void* context, const char* name,
                                                         int isDefault));
}

namespace skerrit {

inline constexpr char kPrintSymbol[] = "skerrit_print_sheet";
inline constexpr char kWriteSvgSymbol[] = "skerrit_write_svg";
inline constexpr char kPrinterNamesSymbol[] = "skerrit_printer_names";

// The module's entries, opened once and kept open.
struct PrintModule {
  SkerritPrintFunction print = nullptr;
  SkerritWriteSvgFunction writeSvg = nullptr;
  SkerritPrinterNamesFunction printerNames = nullptr;
};

// The module of the running program, opened at the first call (or the one
// named by UsePrintModule); null when it cannot be found or opened.
const PrintModule* OpenedPrintModule();

// Why OpenedPrintModule is null, for the message that a print or an SVG
// failed: "/usr/lib/x86_64-linux-gnu/skerrit/skerrit-print.so findes ikke
// (pakken skerrit)", or that it could not be loaded, with the loader's
// reason; the empty text while it is open.
QString WhyNoPrintModule();

// The module to open instead of the running program's (a test's, from the
// build tree); before the first OpenedPrintModule only.
void UsePrintModule(const QString& path);

// The printers' names, the default one first; none without the module.
QStringList PrinterNames();

// `paint` handed to the module as a SkerritSheetPainter.
using SheetPaint =
    std::function<void(QPainter& painter, int widthDots, int heightDots, double dotsPerInch)>;
SkerritSheetPainter SheetPainterOf(const SheetPaint& paint);

}  // namespace skerrit
