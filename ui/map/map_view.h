// The view of the lattice picture: a Mercator projection of the
// International (1924) ellipsoid, north up, as sea charts are drawn, with
// what the picture needs to choose (graticule steps, the scale bar, how many
// lane lines to draw).
//
// Positions are minutes of arc (latitude north, longitude east positive);
// screen points are pixels from the top-left corner, x to the right, y down.
// Map metres are metres of the projection along the equator; ground metres
// are metres on the ellipsoid at the view's centre. Every function is pure.
#pragma once

#include <string>

#include "engine/lattice_lines.h"
#include "engine/position.h"
#include "engine/units.h"

namespace skerrit {

struct ScreenPoint {
  double x = 0.0;  // pixels to the right of the left edge
  double y = 0.0;  // pixels down from the top edge
};

struct MapView {
  GeoPosition centre;              // shown at the middle of the picture
  double pixelsPerMapMetre = 0.0;  // more is closer in
  int width = 0;                   // pixels
  int height = 0;                  // pixels
};

// The view whose shorter side spans `sideMetres` ground metres around `centre`.
MapView ViewAround(GeoPosition centre, double sideMetres, int width, int height);

// The closest view centred on `region` (its middle in map metres) that shows
// all of it with `marginShare` of the view's width and height free on each
// side; held to the closest and the farthest view and to the area of
// positions. A region of a single point keeps `sideMetres` around it.
MapView ViewFitting(const LatticeRegion& region, double marginShare, double sideMetres, int width,
                    int height);

// A position on the map, map metres: east from the 0 meridian and north
// from the equator, the isometric latitude times the semi-major axis.
struct MapPoint {
  double x = 0.0;
  double y = 0.0;
};
MapPoint ToMap(GeoPosition position);

// Screen points are map points moved and scaled: x = width / 2 + (map.x -
// centre.x) * pixelsPerMapMetre, y = height / 2 - (map.y - centre.y) *
// pixelsPerMapMetre.
ScreenPoint ToScreen(const MapView& view, GeoPosition position);
ScreenPoint MapToScreen(const MapView& view, MapPoint point);
GeoPosition FromScreen(const MapView& view, ScreenPoint point);

// Ground metres per pixel at the view's centre.
double MetresPerPixel(const MapView& view);

// The closest and the farthest view: a pixel is at least 1 and at most
// 2000 ground metres at the centre.
inline constexpr double kFinestMetresPerPixel = 1.0;
inline constexpr double kCoarsestMetresPerPixel = 2000.0;

// The view zoomed by `factor` (above 1 closer) about `anchor`, which keeps
// its position on the screen; the zoom is held between the closest and the
// farthest view, and what it shows inside the area of positions (about its
// middle when the area is smaller than the view).
MapView ZoomedAbout(const MapView& view, ScreenPoint anchor, double factor);

// The view moved with the mouse: what was under (x, y) is now under
// (x + dx, y + dy); what it shows stays inside the area of positions (about
// its middle when the area is smaller than the view).
MapView Panned(const MapView& view, double dx, double dy);

// The view with its size changed and its centre and scale kept.
MapView Resized(const MapView& view, int width, int height);

// The rectangle of latitude and longitude that the view shows, widened by
// `marginPixels` on every side.
LatticeRegion VisibleRegion(const MapView& view, double marginPixels = 0.0);

// The step between graticule lines, minutes of arc: the smallest of the
// chart's usual steps (0.1', 0.2', 0.5', 1', 2', 5', 10', 15', 20', 30', 1°,
// 2°, 5°) that keeps `spanMinutes` to at most `maxLines` lines.
double GraticuleStepMinutes(double spanMinutes, int maxLines);

// The text of a graticule line at `minutes`: "56°10'N", "10°30,5'Ø"; whole
// minutes without decimals, tenths with a decimal comma.
std::string GraticuleLabel(double minutes, bool latitude);

// A scale bar in one unit: `length` units drawn `pixels` long.
struct ScaleBar {
  double length = 0.0;  // 1, 2 or 5 times a power of ten, units
  double pixels = 0.0;
  std::string label;  // "5 km", "0,5 sm"
};

// The longest bar of a round length no longer than `maxPixels`, in a unit of
// `unitMetres` ground metres named `unitName`.
ScaleBar ChooseScaleBar(double metresPerPixel, double maxPixels, double unitMetres,
                        const std::string& unitName);

// Every how many lanes a pattern's lines are drawn so that lines
// `laneWidthMetres` apart (the narrowest lanes of the pattern, on its
// baseline) stay at least `minPixels` apart: 1, 2, 5, 10, 20, ...
int LaneEvery(double laneWidthMetres, double metresPerPixel, double minPixels);

}  // namespace skerrit
