/*
 * Works out the geometry and title of a chart printed on paper. A scale and the ground metres per
 * sheet pixel are converted into each other through one shared factor, so the view made by
 * SheetView and the scale read back by ScaleOfSheetView rest on the same pixel density. TitleOf
 * takes such a sheet view and describes its area, scale, datums and date.
 */
#include "ui/map/chart_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "datum/fixed_shift.h"

namespace skerrit {
namespace {

constexpr double kA4ShortMm = 210.0;
constexpr double kA4LongMm = 297.0;
constexpr double kA3LongMm = 420.0;

// Millimetres per inch become metres per inch, then metres per pixel; at 1:1 this is also the
// distance on the ground.
double MetresPerSheetPixelAtScaleOne() {
  return kMillimetresPerInch / 1000.0 / kSheetPixelsPerInch;
}

// A whole number with its thousands apart by spaces: "50 000".
std::string Grouped(long long value) {
  const std::string digits = std::to_string(value);
  std::string grouped;
  for (std::size_t n = 0; n < digits.size(); ++n) {
    // A space goes in where a multiple of three digits remains: in 50000 that is before index 2.
    // The test on n keeps 333000 from starting with a space.
    if (n > 0 && (digits.size() - n) % 3 == 0)
      grouped += ' ';
    grouped += digits[n];
  }
  return grouped;
}

// Three significant digits: 333 333 is 333 000.
double ToThreeDigits(double value) {
  // The logarithm below needs a value above zero.
  if (value <= 0.0)
    return value;
  // The power is the unit of the third digit: for 333 333 the logarithm's floor is 5, so the power
  // is 1000, and 333.333 rounds to 333.
  const double power = std::pow(10.0, std::floor(std::log10(value)) - 2.0);
  return std::round(value / power) * power;
}

std::string Padded(int value, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*d", width, value);
  return text;
}

}  // namespace

PaperSize SizeOf(Paper paper, bool landscape) {
  // A4's long side is also A3's short side, so three lengths serve both papers.
  const double short_side = paper == Paper::A4 ? kA4ShortMm : kA4LongMm;
  const double long_side = paper == Paper::A4 ? kA4LongMm : kA3LongMm;
  return landscape ? PaperSize{long_side, short_side} : PaperSize{short_side, long_side};
}

double MetresPerSheetPixel(double scale) {
  return scale * MetresPerSheetPixelAtScaleOne();
}

double ScaleOfSheetView(const MapView& view) {
  return MetresPerPixel(view) / MetresPerSheetPixelAtScaleOne();
}

// A scale of zero or less keeps the window's own metres per pixel. The ground distance is measured
// along the shorter side: 600 by 400 pixels at 20 metres each gives 8000 metres. A side of at
// least one pixel keeps that distance from becoming zero.
MapView SheetView(const MapView& window, double scale, int widthPixels, int heightPixels) {
  const double metres_per_pixel = scale > 0.0 ? MetresPerSheetPixel(scale) : MetresPerPixel(window);
  const int side = std::max(1, std::min(widthPixels, heightPixels));
  return ViewAround(window.centre, metres_per_pixel * side, widthPixels, heightPixels);
}

// The region is bounded by two latitudes and two longitudes, so shifting its south-west and
// north-east corners moves all four.
LatticeRegion GraticuleRegion(const LatticeRegion& region, bool onWgs84) {
  if (!onWgs84)
    return region;
  const GeoPosition south_west =
      datum::FixedShifted({region.southMinutes, region.westMinutes}, datum::ShiftWay::ToWgs84);
  const GeoPosition north_east =
      datum::FixedShifted({region.northMinutes, region.eastMinutes}, datum::ShiftWay::ToWgs84);
  return {south_west.latMinutes, south_west.lonMinutes, north_east.latMinutes,
          north_east.lonMinutes};
}

std::string ScaleText(double scale) {
  return "1:" + Grouped(std::llround(scale));
}

ChartTitle TitleOf(ChainId chain, const MapView& sheetView, const ChartChoice& choice,
                   ChartDate date) {
  ChartTitle title;
  title.heading = "Decca-gitter, kæde " + std::string(ChainName(chain));
  const LatticeRegion area = GraticuleRegion(VisibleRegion(sheetView), choice.graticuleOnWgs84);
  const GeoPosition centre = choice.graticuleOnWgs84
                                 ? datum::FixedShifted(sheetView.centre, datum::ShiftWay::ToWgs84)
                                 : sheetView.centre;
  const char* const dash = "–";
  const char* const dot = " · ";
  // Meaningful only because the view is measured in sheet pixels; a window's view would give
  // another scale.
  const double scale = ScaleOfSheetView(sheetView);
  // A chosen scale is printed exactly, while one measured from the view is rounded and marked
  // "ca.". The latitude after "ved" is the sheet's centre to the whole minute, on the graticule's
  // datum like the area's limits.
  title.details =
      GraticuleLabel(area.southMinutes, true) + dash + GraticuleLabel(area.northMinutes, true) +
      ", " + GraticuleLabel(area.westMinutes, false) + dash +
      GraticuleLabel(area.eastMinutes, false) + dot + "målestok " +
      (choice.scale > 0.0 ? ScaleText(choice.scale) : "ca. " + ScaleText(ToThreeDigits(scale))) +
      " ved " + GraticuleLabel(std::round(centre.latMinutes), true) + dot +
      "gitter på ED50, gradnet på " + (choice.graticuleOnWgs84 ? "WGS84" : "ED50") + dot +
      Padded(date.day, 2) + "." + Padded(date.month, 2) + "." + Padded(date.year, 4);
  return title;
}

}  // namespace skerrit
