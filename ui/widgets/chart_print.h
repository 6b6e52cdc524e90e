// Printing the lattice picture as a chart, and saving it as PNG, SVG or PDF:
// the same LatticePicture::Paint on the device's painter, in sheet pixels of
// 1/96 inch (ui/map/chart_sheet.h), so that a print at 1200 dots to the inch
// keeps the lines, marks and texts of the screen at their sizes on paper,
// and the scale bars measure true on the sheet.
#pragma once

#include <QDate>
#include <QFont>
#include <QRectF>
#include <QString>
#include <optional>

#include "ui/map/chart_sheet.h"
#include "ui/map/map_view.h"

class QPainter;
class QWidget;

namespace skerrit {

class LatticePicture;

// The margin the print leaves on every side of the page, millimetres.
inline constexpr double kSheetMarginMm = 10.0;

// Where a print goes: the printer of that name, or, when `printer` is empty,
// the PDF file at `pdfPath`.
struct PrintTarget {
  QString printer;
  QString pdfPath;
};

struct PrintRequest {
  ChartChoice choice;
  PrintTarget target;
};

// Paints `picture` of `view` (sheet pixels) into `area` (device dots) of a
// device of `dotsPerInch` dots to the inch, with `font` in points as on the
// screen.
void PaintOnSheet(QPainter& painter, LatticePicture& picture, const MapView& view,
                  const QFont& font, const QRectF& area, double dotsPerInch, bool graticuleOnWgs84);

// A printed page's printable area, `widthDots` by `heightDots`: the title
// at the top, the map filling the rest; `view` is the map's, in sheet pixels.
struct SheetLayout {
  QRectF title;  // device dots
  QRectF map;    // device dots
  MapView view;
};
SheetLayout LayoutSheet(ChainId chain, const MapView& window, const ChartChoice& choice,
                        const QFont& font, int widthDots, int heightDots, double dotsPerInch);

// Paints the printed page's printable area, `widthDots` by `heightDots`:
// the title of the chart of the window's view as `choice` asks, dated
// `date`, and the map framed beneath it.
void PaintChartSheet(QPainter& painter, LatticePicture& picture, const MapView& window,
                     const ChartChoice& choice, const QFont& font, const QDate& date, int widthDots,
                     int heightDots, double dotsPerInch);

// Prints the chart of the window's view as `request` asks, dated `date`. A
// PDF file is written whole (ui/widgets/whole_file.h) or not at all. None
// when printed; else why not, Danish sentences for a message: the print
// module missing, the printer that could not be opened, why the file could
// not be written.
std::optional<QString> PrintChart(LatticePicture& picture, const MapView& window,
                                  const PrintRequest& request, const QFont& font,
                                  const QDate& date);

// Saves the picture of `view` as the ending of `path` says (any case):
// ".png", ".svg" or ".pdf" (one page of the view's size), written whole or
// not at all. None when saved; else why not, as PrintChart says it.
std::optional<QString> SaveChartImage(const QString& path, LatticePicture& picture,
                                      const MapView& view, const QFont& font);

// `path` with the ending of the chosen file type added when it has none of
// the three; ".png" when no type was chosen.
QString WithImageEnding(const QString& path, const QString& chosenFilter);

// Asks for the file "Gem billede..." writes, as PNG, SVG or PDF, with the
// chosen type's ending, asked before it replaces a file; the empty text when
// the user gave up.
QString AskForImageFile(QWidget* parent);

}  // namespace skerrit
