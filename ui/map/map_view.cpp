#include "ui/map/map_view.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/ellipsoid.h"
#include "engine/units.h"
#include "text/decimal.h"

namespace skerrit {
namespace {

using detail::kFlattening;
using detail::kSemiMajor;

// The projection's first eccentricity, from the exact flattening.
const double kEccentricity = std::sqrt(kFlattening * (2.0 - kFlattening));

// Isometric latitude of geodetic `lat`, radians.
double Isometric(double lat) {
  // Grows without bound towards the poles, so latitudes must stay short of 90 degrees.
  const double s = std::sin(lat);
  return std::atanh(s) - kEccentricity * std::atanh(kEccentricity * s);
}

// Geodetic latitude of isometric `psi`, radians, by fixed-point steps that
// gain about three digits each.
double GeodeticOf(double psi) {
  // Starts from the latitude a sphere would give, which is already close because the eccentricity
  // is small; each step then corrects it with the eccentricity term at the last latitude.
  double lat = 2.0 * std::atan(std::exp(psi)) - M_PI / 2.0;
  for (int i = 0; i < 8; ++i) {
    const double es = kEccentricity * std::sin(lat);
    lat = 2.0 * std::atan(std::exp(psi) * std::pow((1.0 + es) / (1.0 - es), kEccentricity / 2.0)) -
          M_PI / 2.0;
  }
  return lat;
}

using MapMetres = MapPoint;

MapMetres Project(GeoPosition position) {
  return {kSemiMajor * MinutesToRadians(position.lonMinutes),
          kSemiMajor * Isometric(MinutesToRadians(position.latMinutes))};
}

GeoPosition Unproject(MapMetres map) {
  return {RadiansToMinutes(GeodeticOf(map.y / kSemiMajor)), RadiansToMinutes(map.x / kSemiMajor)};
}

// Map metres per ground metre at `latMinutes`.
double ScaleFactor(double latMinutes) {
  const double lat = MinutesToRadians(latMinutes);
  const double s = std::sin(lat);
  return std::sqrt(1.0 - kEccentricity * kEccentricity * s * s) / std::cos(lat);
}

GeoPosition InArea(GeoPosition position) {
  return {std::clamp(position.latMinutes, kLowestLatitudeMinutes, kHighestLatitudeMinutes),
          std::clamp(position.lonMinutes, kLowestLongitudeMinutes, kHighestLongitudeMinutes)};
}

// `centre` moved, map metres, so that `half` either side of it stays between
// `low` and `high`; in the middle of them when they are closer than that.
double KeptBetween(double centre, double half, double low, double high) {
  // Besides centring, this keeps std::clamp from getting a lower bound above its upper one.
  // Between 0 and 100, a centre of 90 with half 30 becomes 70; with half 60 it becomes 50.
  if (high - low <= 2.0 * half)
    return (low + high) / 2.0;
  return std::clamp(centre, low + half, high - half);
}

// The view moved so that what it shows stays inside the area of positions,
// where the area is larger than the view.
MapView KeptInArea(MapView view) {
  const MapMetres low = Project({kLowestLatitudeMinutes, kLowestLongitudeMinutes});
  const MapMetres high = Project({kHighestLatitudeMinutes, kHighestLongitudeMinutes});
  const MapMetres centre = Project(view.centre);
  const double halfWidth = view.width / 2.0 / view.pixelsPerMapMetre;
  const double halfHeight = view.height / 2.0 / view.pixelsPerMapMetre;
  // InArea takes off what rounding in the projection there and back may add beyond the border.
  view.centre = InArea(Unproject({KeptBetween(centre.x, halfWidth, low.x, high.x),
                                  KeptBetween(centre.y, halfHeight, low.y, high.y)}));
  return view;
}

MapView WithinZoom(MapView view) {
  // At 60° latitude the factor is about 2, so the scale is held between about 1/4000 and 1/2 pixel
  // per map metre.
  const double k = ScaleFactor(view.centre.latMinutes);
  view.pixelsPerMapMetre = std::clamp(view.pixelsPerMapMetre, 1.0 / (kCoarsestMetresPerPixel * k),
                                      1.0 / (kFinestMetresPerPixel * k));
  return view;
}

// 1, 2 or 5 times a power of ten, the largest not above `limit` (above 0).
double RoundDown125(double limit) {
  // For 730 the power is 100 and the result 500. The small tolerance lets a limit that rounding
  // left just under a round number still count as that number.
  const double power = std::pow(10.0, std::floor(std::log10(limit)));
  for (const double m : {5.0, 2.0, 1.0}) {
    if (m * power <= limit * (1.0 + 1e-12))
      return m * power;
  }
  return power;
}

// A number with a decimal comma and no more decimals than it needs, up to `decimals`.
std::string DanishNumber(double value, int decimals) {
  std::string text = FormatFixed(value, decimals);
  // Zeros are stripped only behind a decimal point, so "100" keeps its own: "0.500" becomes "0,5"
  // and "5.000" becomes "5".
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0')
      text.pop_back();
    if (text.back() == '.')
      text.pop_back();
  }
  std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

}  // namespace

MapView ViewAround(GeoPosition centre, double sideMetres, int width, int height) {
  MapView view{InArea(centre), 0.0, width, height};
  // At least one pixel, so that a picture without size does not give a scale of zero.
  const double side_pixels = std::max(1, std::min(width, height));
  view.pixelsPerMapMetre = side_pixels / (sideMetres * ScaleFactor(view.centre.latMinutes));
  return WithinZoom(view);
}

MapView ViewFitting(const LatticeRegion& region, double marginShare, double sideMetres, int width,
                    int height) {
  // The middle is taken in map metres because Mercator stretches towards the poles; the mean
  // latitude would leave unequal margins above and below.
  const MapMetres low = Project({region.southMinutes, region.westMinutes});
  const MapMetres high = Project({region.northMinutes, region.eastMinutes});
  MapView view = ViewAround(Unproject({(low.x + high.x) / 2.0, (low.y + high.y) / 2.0}), sideMetres,
                            width, height);
  const double usable = 1.0 - 2.0 * marginShare;
  // An extent of zero sets no limit, so the other direction decides; when both are zero, the scale
  // from ViewAround stays.
  const double fitX = high.x > low.x ? usable * width / (high.x - low.x) : HUGE_VAL;
  const double fitY = high.y > low.y ? usable * height / (high.y - low.y) : HUGE_VAL;
  if (fitX < HUGE_VAL || fitY < HUGE_VAL)
    view.pixelsPerMapMetre = std::min(fitX, fitY);
  return KeptInArea(WithinZoom(view));
}

MapPoint ToMap(GeoPosition position) {
  return Project(position);
}

ScreenPoint MapToScreen(const MapView& view, MapPoint point) {
  const MapMetres c = Project(view.centre);
  return {view.width / 2.0 + (point.x - c.x) * view.pixelsPerMapMetre,
          view.height / 2.0 - (point.y - c.y) * view.pixelsPerMapMetre};
}

ScreenPoint ToScreen(const MapView& view, GeoPosition position) {
  return MapToScreen(view, Project(position));
}

GeoPosition FromScreen(const MapView& view, ScreenPoint point) {
  const MapMetres c = Project(view.centre);
  return Unproject({c.x + (point.x - view.width / 2.0) / view.pixelsPerMapMetre,
                    c.y - (point.y - view.height / 2.0) / view.pixelsPerMapMetre});
}

double MetresPerPixel(const MapView& view) {
  return 1.0 / (view.pixelsPerMapMetre * ScaleFactor(view.centre.latMinutes));
}

MapView ZoomedAbout(const MapView& view, ScreenPoint anchor, double factor) {
  // Read with the old scale, before the zoom changes what lies under the anchor.
  const GeoPosition under = FromScreen(view, anchor);
  MapView zoomed = view;
  zoomed.pixelsPerMapMetre *= factor;
  zoomed = WithinZoom(zoomed);
  // Put the centre where the anchor's position lands back under the anchor.
  const MapMetres a = Project(under);
  // Uses the limited scale, which may have changed less than `factor` asks. With the anchor 100
  // pixels right of the middle and the scale going from 0.01 to 0.02, the centre moves from 10000
  // to 5000 map metres west of the anchor's position.
  const MapMetres centre{a.x - (anchor.x - view.width / 2.0) / zoomed.pixelsPerMapMetre,
                         a.y + (anchor.y - view.height / 2.0) / zoomed.pixelsPerMapMetre};
  zoomed.centre = InArea(Unproject(centre));
  // The scale at the new centre, should the limits hold there.
  return KeptInArea(WithinZoom(zoomed));
}

MapView Panned(const MapView& view, double dx, double dy) {
  MapView panned = view;
  // Dragging 10 pixels to the right brings the point 10 pixels left of the middle to the centre.
  panned.centre = FromScreen(view, {view.width / 2.0 - dx, view.height / 2.0 - dy});
  return KeptInArea(panned);
}

MapView Resized(const MapView& view, int width, int height) {
  MapView resized = view;
  resized.width = width;
  resized.height = height;
  return resized;
}

LatticeRegion VisibleRegion(const MapView& view, double marginPixels) {
  // Two opposite corners are enough, since meridians and parallels run straight along the screen's
  // axes in this projection.
  const GeoPosition north_west = FromScreen(view, {-marginPixels, -marginPixels});
  const GeoPosition south_east =
      FromScreen(view, {view.width + marginPixels, view.height + marginPixels});
  return {south_east.latMinutes, north_west.lonMinutes, north_west.latMinutes,
          south_east.lonMinutes};
}

double GraticuleStepMinutes(double spanMinutes, int maxLines) {
  static constexpr std::array<double, 13> kSteps = {0.1,  0.2,  0.5,  1.0,  2.0,   5.0,  10.0,
                                                    15.0, 20.0, 30.0, 60.0, 120.0, 300.0};
  for (const double step : kSteps) {
    // A span of 100 minutes with at most 8 lines gives 15, as 100 / 10 is too many and 100 / 15 is
    // below 7. A span too long for every step gets the largest one, and then more lines than
    // `maxLines`.
    if (spanMinutes / step <= maxLines)
      return step;
  }
  return kSteps.back();
}

std::string GraticuleLabel(double minutes, bool latitude) {
  // Tenths of a minute, so that a line's own rounding shows no stray digits.
  const long long tenths = std::llround(std::fabs(minutes) * 10.0);
  const long long degrees = tenths / 600;
  const double rest = static_cast<double>(tenths % 600) / 10.0;
  const char* hemisphere = latitude ? (minutes < 0 ? "S" : "N") : (minutes < 0 ? "V" : "Ø");
  std::string text = std::to_string(degrees);
  text += "°";
  if (rest != 0.0) {
    if (rest < 10.0)
      text += '0';
    text += DanishNumber(rest, 1);
    text += '\'';
  }
  text += hemisphere;
  return text;
}

ScaleBar ChooseScaleBar(double metresPerPixel, double maxPixels, double unitMetres,
                        const std::string& unitName) {
  ScaleBar bar;
  // At 50 metres per pixel, 150 pixels and a unit of 1000 metres, the limit is 7.5 units; the bar
  // becomes 5 units and 100 pixels long.
  bar.length = RoundDown125(maxPixels * metresPerPixel / unitMetres);
  bar.pixels = bar.length * unitMetres / metresPerPixel;
  bar.label = DanishNumber(bar.length, 3) + " " + unitName;
  return bar;
}

int LaneEvery(double laneWidthMetres, double metresPerPixel, double minPixels) {
  // How many lanes fit in the smallest allowed distance: lanes of 400 metres at 100 metres per
  // pixel and 12 pixels give 3, which is rounded up to 5.
  const double lanes = minPixels * metresPerPixel / laneWidthMetres;
  if (lanes <= 1.0)
    return 1;
  // The smallest 1, 2 or 5 times a power of ten at or above `lanes`.
  const double down = RoundDown125(lanes);
  // Catches a value that is already round, so that 20 with a trace of rounding error stays 20 and
  // does not jump to 50.
  if (down >= lanes * (1.0 - 1e-12))
    return static_cast<int>(std::lround(down));
  const double power = std::pow(10.0, std::floor(std::log10(lanes)));
  for (const double m : {1.0, 2.0, 5.0, 10.0}) {
    if (m * power >= lanes)
      return static_cast<int>(std::lround(m * power));
  }
  return static_cast<int>(std::lround(10.0 * power));
}

}  // namespace skerrit
