// A printed chart: the paper, the chosen scale, the view that draws the map
// true to that scale on the sheet, and the title's texts.
//
// Lengths on paper are millimetres. The picture is drawn on a sheet in sheet
// pixels of 1/96 inch, the size of a screen pixel, whatever the device's
// resolution, so that its lines, marks and texts keep their screen sizes; a
// device of `dotsPerInch` dots draws a sheet pixel dotsPerInch / 96 dots
// wide. Scales are denominators: 50000 is 1:50 000, true at the view's
// centre, as the Mercator charts state theirs. Positions are minutes of arc
// on the chains' datum (ED50).
#pragma once

#include <string>

#include "engine/chain.h"
#include "engine/geo_box.h"
#include "ui/map/map_view.h"

namespace skerrit {

inline constexpr double kSheetPixelsPerInch = 96.0;
inline constexpr double kMillimetresPerInch = 25.4;

enum class Paper { A4, A3 };

// The scales offered, 1:25 000 to 1:500 000.
inline constexpr double kChartScales[] = {25000.0, 50000.0, 100000.0, 200000.0, 500000.0};

// What the user chose for a print.
struct ChartChoice {
  Paper paper = Paper::A4;
  bool landscape = false;
  double scale = 0.0;  // a denominator, or 0: the scale of the window
  bool graticuleOnWgs84 = false;
};

// The paper's width and height, millimetres, as it lies.
struct PaperSize {
  double widthMm = 0.0;
  double heightMm = 0.0;
};
PaperSize SizeOf(Paper paper, bool landscape);

// Ground metres of a sheet pixel at 1:`scale`.
double MetresPerSheetPixel(double scale);

// The scale of `view` drawn in sheet pixels: its ground metres per pixel at
// the centre over the length of a sheet pixel.
double ScaleOfSheetView(const MapView& view);

// The map of a sheet: `widthPixels` by `heightPixels` sheet pixels around
// `window`'s centre, at the chosen scale, or at the window's own when `scale`
// is 0 (a screen pixel taken as a sheet pixel: the map looks as the window
// does, with more around it).
MapView SheetView(const MapView& window, double scale, int widthPixels, int heightPixels);

// `region` on the chains' datum, or the same area on WGS84 by the dialog's
// fixed shift: the region a graticule on that datum spans.
LatticeRegion GraticuleRegion(const LatticeRegion& region, bool onWgs84);

// The title of a print: a heading ("Decca-gitter, kæde 7B") and a line of
// what the map shows: its area on the graticule's datum, the scale at the
// centre's latitude ("målestok 1:50 000 ved 56°00'N", "ca." before a window's
// scale, which is rounded to three digits), the datums and the date
// ("25.12.2026").
struct ChartTitle {
  std::string heading;
  std::string details;
};
struct ChartDate {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to 31
};
ChartTitle TitleOf(ChainId chain, const MapView& sheetView, const ChartChoice& choice,
                   ChartDate date);

// A scale's text: "1:50 000", the thousands apart by a space.
std::string ScaleText(double scale);

}  // namespace skerrit
