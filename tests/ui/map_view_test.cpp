// The lattice picture's view without a window: the Mercator projection, the
// zoom and the drag, and the choices of graticule, scale bar and lane lines.
#include "ui/map/map_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/units.h"
#include "tests/ui/map_test_support.h"

namespace skerrit {
namespace {

constexpr GeoPosition kFix{55.0 * 60 + 40.0, 10.0 * 60 + 50.0};

using test::MetresBetween;

TEST(MapViewTest, ProjectsNorthUpAtTheScaleAsked) {
  const MapView view = ViewAround(kFix, 40000.0, 800, 600);
  EXPECT_NEAR(MetresPerPixel(view), 40000.0 / 600, 1e-6);
  const ScreenPoint centre = ToScreen(view, kFix);
  EXPECT_NEAR(centre.x, 400.0, 1e-6);
  EXPECT_NEAR(centre.y, 300.0, 1e-6);
  // North is up, east to the right; a 300-pixel stretch is 20 km on the ground
  // either way (Mercator keeps angles), north within the growth of the scale
  // with latitude over the stretch, about 0.25 %.
  const GeoPosition top = FromScreen(view, {400.0, 0.0});
  const GeoPosition right = FromScreen(view, {700.0, 300.0});
  EXPECT_NEAR(top.lonMinutes, kFix.lonMinutes, 1e-9);
  EXPECT_GT(top.latMinutes, kFix.latMinutes);
  EXPECT_NEAR(right.latMinutes, kFix.latMinutes, 1e-9);
  EXPECT_GT(right.lonMinutes, kFix.lonMinutes);
  EXPECT_NEAR(MetresBetween(kFix, top), 20000.0, 60.0);
  EXPECT_NEAR(MetresBetween(kFix, right), 20000.0, 2.0);
  // Round trip over the picture, to well under a pixel.
  for (const ScreenPoint p : {ScreenPoint{0, 0}, ScreenPoint{800, 600}, ScreenPoint{123, 456}}) {
    const ScreenPoint back = ToScreen(view, FromScreen(view, p));
    EXPECT_NEAR(back.x, p.x, 1e-6);
    EXPECT_NEAR(back.y, p.y, 1e-6);
  }
  // The visible region holds the corners.
  const LatticeRegion region = VisibleRegion(view);
  EXPECT_NEAR(region.northMinutes, FromScreen(view, {0, 0}).latMinutes, 1e-9);
  EXPECT_NEAR(region.westMinutes, FromScreen(view, {0, 0}).lonMinutes, 1e-9);
  EXPECT_NEAR(region.southMinutes, FromScreen(view, {800, 600}).latMinutes, 1e-9);
  EXPECT_NEAR(region.eastMinutes, FromScreen(view, {800, 600}).lonMinutes, 1e-9);
}

TEST(MapViewTest, ZoomKeepsTheAnchorAndDragMovesWithTheMouse) {
  const MapView view = ViewAround(kFix, 40000.0, 800, 600);
  const ScreenPoint anchor{650.0, 120.0};
  const GeoPosition under = FromScreen(view, anchor);
  for (const double factor : {1.25, 0.8, 4.0}) {
    const MapView zoomed = ZoomedAbout(view, anchor, factor);
    EXPECT_NEAR(MetresPerPixel(view) / MetresPerPixel(zoomed), factor, 0.01 * factor);
    const ScreenPoint now = ToScreen(zoomed, under);
    EXPECT_NEAR(now.x, anchor.x, 1e-3) << factor;
    EXPECT_NEAR(now.y, anchor.y, 1e-3) << factor;
  }
  // Held between the closest and the farthest view.
  EXPECT_NEAR(MetresPerPixel(ZoomedAbout(view, anchor, 1e6)), kFinestMetresPerPixel, 1e-6);
  EXPECT_NEAR(MetresPerPixel(ZoomedAbout(view, anchor, 1e-6)), kCoarsestMetresPerPixel, 1e-3);

  const MapView panned = Panned(view, 30.0, -40.0);
  const ScreenPoint moved = ToScreen(panned, under);
  EXPECT_NEAR(moved.x, anchor.x + 30.0, 1e-3);
  EXPECT_NEAR(moved.y, anchor.y - 40.0, 1e-3);
  // Never beyond the area of positions.
  const MapView far = Panned(ViewAround(kFix, 3e6, 800, 600), 1e5, -1e5);
  EXPECT_TRUE(InAreaOfPositions(far.centre.latMinutes, far.centre.lonMinutes));
}

struct PanCase {
  double dx;  // pixels the mouse is dragged
  double dy;
};

// Dragged or zoomed as far as the mouse goes, the picture shows nothing
// beyond the area of positions, 40-70 N, 1-20 E.
TEST(MapViewTest, WhatIsShownStaysInsideTheAreaOfPositions) {
  constexpr double kSlackMinutes = 1e-6;
  const auto inside = [&](const MapView& view) {
    const LatticeRegion shown = VisibleRegion(view);
    EXPECT_GE(shown.southMinutes, kLowestLatitudeMinutes - kSlackMinutes);
    EXPECT_LE(shown.northMinutes, kHighestLatitudeMinutes + kSlackMinutes);
    EXPECT_GE(shown.westMinutes, kLowestLongitudeMinutes - kSlackMinutes);
    EXPECT_LE(shown.eastMinutes, kHighestLongitudeMinutes + kSlackMinutes);
  };
  const MapView view = ViewAround(kFix, 40000.0, 800, 650);
  for (const PanCase c : {PanCase{1e5, 0.0}, PanCase{-1e5, 0.0}, PanCase{0.0, 1e5},
                          PanCase{0.0, -1e5}, PanCase{3e4, -3e4}}) {
    SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
    inside(Panned(view, c.dx, c.dy));
  }
  // Zoomed out about a corner, and at the farthest view, wider than the area
  // from west to east: then about the area's middle that way.
  inside(ZoomedAbout(Panned(view, -1e5, 1e5), {0.0, 650.0}, 0.05));
  const MapView widest = ZoomedAbout(view, {400.0, 325.0}, 1e-6);
  EXPECT_NEAR(ToScreen(widest, {widest.centre.latMinutes, kLowestLongitudeMinutes}).x +
                  ToScreen(widest, {widest.centre.latMinutes, kHighestLongitudeMinutes}).x,
              800.0, 1e-6);
}

// A region fitted into the view fills it the long way, with the margin
// asked, and a single point keeps the side given around it.
TEST(MapViewTest, FitsARegionIntoTheView) {
  const LatticeRegion kattegat{55 * 60.0, 10 * 60.0, 57 * 60.0 + 30.0, 12 * 60.0 + 30.0};
  const MapView view = ViewFitting(kattegat, 0.1, 40000.0, 800, 650);
  const ScreenPoint south_west = ToScreen(view, {kattegat.southMinutes, kattegat.westMinutes});
  const ScreenPoint north_east = ToScreen(view, {kattegat.northMinutes, kattegat.eastMinutes});
  // Taller than wide on the map: the height decides.
  EXPECT_NEAR(south_west.y, 0.9 * 650, 1e-6);
  EXPECT_NEAR(north_east.y, 0.1 * 650, 1e-6);
  EXPECT_NEAR(south_west.x + north_east.x, 800.0, 1e-6);
  EXPECT_GT(south_west.x, 0.1 * 800);

  const MapView point = ViewFitting({3360.0, 720.0, 3360.0, 720.0}, 0.1, 40000.0, 800, 650);
  EXPECT_NEAR(MetresPerPixel(point) * 650, 40000.0, 1.0);
  EXPECT_NEAR(point.centre.latMinutes, 3360.0, 1e-9);
  // A region too small for the closest view is shown at that view.
  const MapView tiny = ViewFitting({3360.0, 720.0, 3360.001, 720.001}, 0.1, 40000.0, 800, 650);
  EXPECT_NEAR(MetresPerPixel(tiny), kFinestMetresPerPixel, 1e-9);
}

TEST(MapViewTest, ChoosesGraticuleStepsAndLabels) {
  struct Step {
    double span;
    int lines;
    double step;
  };
  for (const Step& c : std::vector<Step>{{25.0, 6, 5.0},
                                         {21.6, 8, 5.0},
                                         {3.0, 6, 0.5},
                                         {0.4, 5, 0.1},
                                         {180.0, 6, 30.0},
                                         {200.0, 4, 60.0},
                                         {9000.0, 4, 300.0}})
    EXPECT_EQ(GraticuleStepMinutes(c.span, c.lines), c.step) << c.span << " " << c.lines;

  struct Label {
    double minutes;
    bool latitude;
    std::string text;
  };
  for (const Label& c : std::vector<Label>{{3360.0, true, "56°N"},
                                           {3370.0, true, "56°10'N"},
                                           {645.5, false, "10°45,5'Ø"},
                                           {603.0, false, "10°03'Ø"},
                                           {3359.99, true, "56°N"}})
    EXPECT_EQ(GraticuleLabel(c.minutes, c.latitude), c.text) << c.minutes;
}

TEST(MapViewTest, ChoosesARoundScaleBar) {
  struct Case {
    double metresPerPixel;
    double maxPixels;
    double unit;
    double length;
    std::string label;
  };
  for (const Case& c : std::vector<Case>{
           {50.0, 200.0, 1000.0, 10.0, "10 km"},  // 10 km in 200 px
           {50.0, 199.0, 1000.0, 5.0, "5 km"},
           {50.0, 200.0, kMetresPerNauticalMile, 5.0, "5 sm"},  // 5.4 sm would fit
           {2.0, 150.0, 1000.0, 0.2, "0,2 km"},
           {1500.0, 200.0, 1000.0, 200.0, "200 km"},
       }) {
    const ScaleBar bar =
        ChooseScaleBar(c.metresPerPixel, c.maxPixels, c.unit, c.unit == 1000.0 ? "km" : "sm");
    EXPECT_DOUBLE_EQ(bar.length, c.length) << c.label;
    EXPECT_NEAR(bar.pixels, c.length * c.unit / c.metresPerPixel, 1e-9);
    EXPECT_LE(bar.pixels, c.maxPixels + 1e-9);
    EXPECT_EQ(bar.label, c.label);
  }
}

TEST(MapViewTest, ThinsTheLaneLinesToTheirSpacing) {
  struct Case {
    double laneWidth;  // metres
    double metresPerPixel;
    int every;
  };
  for (const Case& c : std::vector<Case>{{300.0, 20.0, 1},  // 15 px apart
                                         {300.0, 30.0, 1},  // exactly 10 px
                                         {300.0, 31.0, 2},  // every other
                                         {300.0, 60.0, 2},  // exactly 10 px at two lanes
                                         {300.0, 61.0, 5},
                                         {300.0, 1000.0, 50}}) {
    EXPECT_EQ(LaneEvery(c.laneWidth, c.metresPerPixel, 10.0), c.every) << c.metresPerPixel;
    EXPECT_GE(c.every * c.laneWidth / c.metresPerPixel, 10.0 - 1e-9);
  }
}

}  // namespace
}  // namespace skerrit
