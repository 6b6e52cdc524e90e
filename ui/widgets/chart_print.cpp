/*
 * Draws the lattice picture as a titled chart on a page, or alone into a PNG, SVG or PDF. The
 * printed page goes from LayoutSheet, which divides it between title and map, to PaintChartSheet,
 * which paints both and a frame. PaintOnSheet puts the picture on any device through a painter
 * scaled to sheet pixels, so printed charts, SVG and PDF share one drawing path, while PNG is
 * painted pixel for pixel. Printing and SVG go through the separately opened print module, which
 * calls back to have the sheet painted. Files are drawn into a memory buffer and handed to
 * WriteWholeFile only once the drawing has succeeded.
 */
#include "ui/widgets/chart_print.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>

#include "ui/widgets/file_chooser.h"
#include "ui/widgets/lattice_picture.h"
#include "ui/widgets/print_module.h"
#include "ui/widgets/whole_file.h"

namespace skerrit {
namespace {

// The PDF of "Gem billede..." at a printer's resolution.
constexpr int kPdfDotsPerInch = 1200;
// The heading a little larger than the rest of the title.
constexpr double kHeadingScale = 1.4;
// Between the title and the map, sheet pixels.
constexpr double kTitleGapPixels = 8.0;
constexpr double kPointsPerInch = 72.0;

const QColor kInk(20, 20, 20);

// The types "Gem billede..." writes, the first proposed.
const QString kImageFilters =
    QStringLiteral("PNG-billeder (*.png);;SVG-tegninger (*.svg);;PDF-dokumenter (*.pdf)");

// `font` for a painter whose pixel is `dotsPerPixel` dots: the same size in
// points on paper once the pixel is scaled up.
QFont SheetFont(const QFont& font, double dotsPerPixel) {
  // The painter turns points into dots by the device's resolution and then scales them by
  // dotsPerPixel, so the points are divided first. At 1200 dots to the inch a pixel is 12.5 dots:
  // 12 points become 0.96, which is 16 units, scaled up to 200 dots, 12 points on paper.
  QFont sheet = font;
  // A font sized in pixels reports a point size of -1 and stays as it is, since the painter's
  // scaling alone enlarges it.
  if (font.pointSizeF() > 0.0)
    sheet.setPointSizeF(font.pointSizeF() / dotsPerPixel);
  return sheet;
}

// The painter draws in sheet pixels onto `area` (dots) from here on.
void UseSheetPixels(QPainter& painter, const QRectF& area, double dotsPerPixel) {
  // Changes the painter's viewport and window without saving them, so the caller brackets the call
  // with save and restore. Both are whole numbers, so a pixel may differ from dotsPerPixel by a
  // rounding: 10000 dots at 12.5 give a window 800 wide.
  const QRect dots = area.toRect();
  painter.setViewport(dots);
  painter.setWindow(0, 0, static_cast<int>(std::lround(dots.width() / dotsPerPixel)),
                    static_cast<int>(std::lround(dots.height() / dotsPerPixel)));
}

QString Utf8(const std::string& text) {
  return QString::fromStdString(text);
}

struct TitleFonts {
  QFont heading;
  QFont details;
};

TitleFonts TitleFontsOf(const QFont& font) {
  TitleFonts fonts{font, font};
  fonts.heading.setBold(true);
  // A heading font sized in pixels is made bold but not larger, as it has no point size to scale.
  if (font.pointSizeF() > 0.0)
    fonts.heading.setPointSizeF(font.pointSizeF() * kHeadingScale);
  return fonts;
}

// The title's height on a sheet `widthPixels` wide, sheet pixels; the fonts
// measured as on the sheet, in points at 96 to the inch.
double TitleHeight(const TitleFonts& fonts, const ChartTitle& title, double widthPixels) {
  // The one-pixel image is never drawn on; it only lends the font metrics a resolution. QImage
  // takes whole dots per metre, so 96 to the inch becomes 3780.
  QImage probe(1, 1, QImage::Format_RGB32);
  const int dots_per_metre = static_cast<int>(std::lround(kSheetPixelsPerInch / 0.0254));
  probe.setDotsPerMeterX(dots_per_metre);
  probe.setDotsPerMeterY(dots_per_metre);
  const QFontMetricsF heading(fonts.heading, &probe);
  const QFontMetricsF details(fonts.details, &probe);
  // The height of 1e6 is merely room enough, so that only the width decides where the text wraps.
  const QRectF wrapped =
      details.boundingRect(QRectF(0, 0, widthPixels, 1e6), Qt::TextWordWrap, Utf8(title.details));
  return heading.height() + wrapped.height();
}

// Paints in the painter's current units, with the heading on one line and the details wrapped in
// what remains of `area`. The fonts must already be reduced by SheetFont when the painter is
// scaled.
void PaintTitle(QPainter& painter, const TitleFonts& fonts, const ChartTitle& title,
                const QRectF& area) {
  painter.save();
  painter.setPen(kInk);
  painter.setFont(fonts.heading);
  // Measured from the painter's own font, which is resolved for its device; metrics for the screen
  // could give another height.
  const double heading_height = QFontMetricsF(painter.font()).height();
  painter.drawText(QRectF(area.left(), area.top(), area.width(), heading_height),
                   Qt::AlignLeft | Qt::AlignTop, Utf8(title.heading));
  painter.setFont(fonts.details);
  painter.drawText(QRectF(area.left(), area.top() + heading_height, area.width(),
                          area.height() - heading_height),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, Utf8(title.details));
  painter.restore();
}

// An invalid QDate gives zeros for year, month and day.
ChartDate DateOf(const QDate& date) {
  return {date.year(), date.month(), date.day()};
}

}  // namespace

void PaintOnSheet(QPainter& painter, LatticePicture& picture, const MapView& view,
                  const QFont& font, const QRectF& area, double dotsPerInch,
                  bool graticuleOnWgs84) {
  // A sheet pixel in device dots: 1200 dots to the inch make it 12.5, and 96 make it 1. The style
  // carries the same factor to Paint.
  const double dots_per_pixel = dotsPerInch / kSheetPixelsPerInch;
  painter.save();
  UseSheetPixels(painter, area, dots_per_pixel);
  PaintStyle style;
  style.dotsPerPixel = dots_per_pixel;
  style.graticuleOnWgs84 = graticuleOnWgs84;
  style.linesInPixels = true;
  picture.Paint(painter, view, SheetFont(font, dots_per_pixel), style);
  painter.restore();
}

// Works in sheet pixels and gives the rectangles back in device dots. `font` must be the screen's
// unreduced font, because TitleHeight measures at 96 to the inch.
SheetLayout LayoutSheet(ChainId chain, const MapView& window, const ChartChoice& choice,
                        const QFont& font, int widthDots, int heightDots, double dotsPerInch) {
  const double dots_per_pixel = dotsPerInch / kSheetPixelsPerInch;
  const double width_pixels = widthDots / dots_per_pixel;
  const double height_pixels = heightDots / dots_per_pixel;
  // The title's wrapping depends on the area it names, which hardly depends
  // on the map's height: measured once for a map of the whole sheet.
  const MapView whole = SheetView(window, choice.scale, static_cast<int>(width_pixels),
                                  static_cast<int>(height_pixels));
  const double title_pixels =
      TitleHeight(TitleFontsOf(font), TitleOf(chain, whole, choice, {}), width_pixels);
  SheetLayout layout;
  const double map_top = title_pixels + kTitleGapPixels;
  // The map takes what the title and gap leave, cut down to whole pixels. A sheet of 9000 by 12000
  // dots at 1200 to the inch is 720 by 960 pixels; a title of 60 puts the map at 68 and leaves it
  // 892. A title taller than the sheet still leaves a height of 1.
  layout.view = SheetView(window, choice.scale, static_cast<int>(width_pixels),
                          std::max(1, static_cast<int>(height_pixels - map_top)));
  layout.title = QRectF(0, 0, widthDots, title_pixels * dots_per_pixel);
  // Sized from the finished view rather than from the space left, so that one view pixel stays
  // dots_per_pixel dots.
  layout.map = QRectF(0, map_top * dots_per_pixel, layout.view.width * dots_per_pixel,
                      layout.view.height * dots_per_pixel);
  return layout;
}

void PaintChartSheet(QPainter& painter, LatticePicture& picture, const MapView& window,
                     const ChartChoice& choice, const QFont& font, const QDate& date, int widthDots,
                     int heightDots, double dotsPerInch) {
  const ChainId chain = picture.Subject().chain;
  const SheetLayout layout =
      LayoutSheet(chain, window, choice, font, widthDots, heightDots, dotsPerInch);
  // Titled from the map's own view and not from the window's, since the title names the area the
  // sheet shows.
  const ChartTitle title = TitleOf(chain, layout.view, choice, DateOf(date));
  const double dots_per_pixel = dotsPerInch / kSheetPixelsPerInch;
  painter.save();
  UseSheetPixels(painter, QRectF(0, 0, widthDots, heightDots), dots_per_pixel);
  // Here the fonts are the reduced ones, as the painter is scaled; LayoutSheet measured the
  // unreduced ones at 96 to the inch, which comes to the same size in sheet pixels.
  PaintTitle(painter, TitleFontsOf(SheetFont(font, dots_per_pixel)), title,
             QRectF(0, 0, widthDots / dots_per_pixel, layout.title.height() / dots_per_pixel));
  painter.restore();
  PaintOnSheet(painter, picture, layout.view, font, layout.map, dotsPerInch,
               choice.graticuleOnWgs84);
  // A frame about the map, as a chart's neat line.
  painter.save();
  // The scaling has been restored away, so the frame is drawn in device dots and its pen is
  // dots_per_pixel wide to measure one sheet pixel. It comes after the map, which would otherwise
  // paint over its inner half.
  painter.setPen(QPen(kInk, dots_per_pixel));
  painter.drawRect(layout.map);
  painter.restore();
}

std::optional<QString> PrintChart(LatticePicture& picture, const MapView& window,
                                  const PrintRequest& request, const QFont& font,
                                  const QDate& date) {
  const PrintModule* module = OpenedPrintModule();
  if (module == nullptr)
    return WhyNoPrintModule();
  const ChainId chain = picture.Subject().chain;
  const ChartChoice& choice = request.choice;
  const SheetPaint paint = [&](QPainter& painter, int width, int height, double dpi) {
    PaintChartSheet(painter, picture, window, choice, font, date, width, height, dpi);
  };
  const SkerritSheetPainter sheet = SheetPainterOf(paint);
  // The title of the job: the heading, as the print's own title gives it.
  const QByteArray name =
      QString::fromStdString(TitleOf(chain, window, choice, DateOf(date)).heading).toUtf8();
  const QByteArray printer = request.target.printer.toUtf8();
  QBuffer pdf;
  pdf.open(QIODevice::WriteOnly);
  // The job holds bare pointers into `printer`, `name` and `pdf`, so these locals must live until
  // print returns. Paper and direction cross to the module as plain 0 or 1.
  const SkerritPrintJob job{
      printer.constData(),      &pdf,           choice.paper == Paper::A3 ? 1 : 0,
      choice.landscape ? 1 : 0, kSheetMarginMm, name.constData()};
  // Zero means failure. An empty printer name stands for the PDF, so the name also decides which
  // sentence is returned.
  if (module->print(&job, &sheet) == 0) {
    if (!printer.isEmpty())
      return QStringLiteral("Printeren %1 kunne ikke bruges.").arg(request.target.printer);
    return QStringLiteral("PDF-dokumentet kunne ikke laves.");
  }
  if (!printer.isEmpty())
    return std::nullopt;
  // Only a PDF gets here; a printer's job is finished once print has succeeded.
  return WriteWholeFile(request.target.pdfPath, pdf.data());
}

std::optional<QString> SaveChartImage(const QString& path, LatticePicture& picture,
                                      const MapView& view, const QFont& font) {
  // Drawn into memory first: the file is written whole once the drawing is
  // complete.
  QBuffer drawn;
  drawn.open(QIODevice::WriteOnly);
  // The common end of all three formats: a failed drawing gives a message and leaves `path`
  // untouched, a finished one is written from the buffer.
  const auto whole = [&](bool painted, const char* what) -> std::optional<QString> {
    if (!painted)
      return QString::fromUtf8(what) + QStringLiteral(" kunne ikke laves.");
    return WriteWholeFile(path, drawn.data());
  };
  if (path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
    QImage image(view.width, view.height, QImage::Format_RGB32);
    QPainter painter(&image);
    picture.Paint(painter, view, font);
    // The painter must let go of the image before it is saved.
    painter.end();
    return whole(image.save(&drawn, "PNG"), "PNG-billedet");
  }
  const QByteArray title = QStringLiteral("Decca-gitter").toUtf8();
  if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
    const PrintModule* module = OpenedPrintModule();
    if (module == nullptr)
      return WhyNoPrintModule();
    const SheetPaint paint = [&](QPainter& painter, int width, int height, double dpi) {
      // The module chooses the resolution and passes it in, and PaintOnSheet scales to whatever it
      // is.
      PaintOnSheet(painter, picture, view, font, QRectF(0, 0, width, height), dpi, false);
    };
    const SkerritSheetPainter sheet = SheetPainterOf(paint);
    return whole(module->writeSvg(&drawn, view.width, view.height, title.constData(), &sheet) != 0,
                 "SVG-tegningen");
  }
  if (path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
    QPdfWriter pdf(&drawn);
    pdf.setTitle(QStringLiteral("Decca-gitter"));
    pdf.setCreator(QStringLiteral("Skerrit"));
    pdf.setResolution(kPdfDotsPerInch);
    const double points_per_pixel = kPointsPerInch / kSheetPixelsPerInch;
    // The page is the view at 72/96 point to the pixel, so 800 pixels make 600 points. ExactMatch
    // keeps Qt from replacing the size with a standard paper close to it, and the empty margins
    // let the picture reach the edges.
    pdf.setPageLayout(
        QPageLayout(QPageSize(QSizeF(view.width * points_per_pixel, view.height * points_per_pixel),
                              QPageSize::Point, QString(), QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&pdf))
      return whole(false, "PDF-dokumentet");
    const double dots_per_pixel = kPdfDotsPerInch / kSheetPixelsPerInch;
    PaintOnSheet(painter, picture, view, font,
                 QRectF(0, 0, view.width * dots_per_pixel, view.height * dots_per_pixel),
                 kPdfDotsPerInch, false);
    // Ending the painter completes the PDF in the buffer, and as an argument it runs before
    // `whole` reads the data. A false result from it becomes the message.
    return whole(painter.end(), "PDF-dokumentet");
  }
  return QStringLiteral("Filens navn skal ende på .png, .svg eller .pdf.");
}

// Uses the same filter list as AskForImageFile, so a filter chosen there is recognised here.
QString WithImageEnding(const QString& path, const QString& chosenFilter) {
  return WithChosenEnding(path, kImageFilters, chosenFilter);
}

QString AskForImageFile(QWidget* parent) {
  return ChooseFileToSave(parent, QStringLiteral("Gem billede"), QStringLiteral("decca-gitter.png"),
                          kImageFilters);
}

}  // namespace skerrit
