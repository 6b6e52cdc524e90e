// The printed chart without a window: the paper, the scale true on the
// sheet at a printer's resolution, and the title's texts.
#include "ui/map/chart_sheet.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/ui/map_test_support.h"

namespace skerrit {
namespace {

constexpr GeoPosition kMiddle{56.0 * 60, 11.0 * 60};

using test::MetresBetween;

TEST(ChartSheetTest, PaperLiesAsChosen) {
  const struct {
    Paper paper;
    bool landscape;
    double widthMm, heightMm;
  } cases[] = {{Paper::A4, false, 210, 297},
               {Paper::A4, true, 297, 210},
               {Paper::A3, false, 297, 420},
               {Paper::A3, true, 420, 297}};
  for (const auto& c : cases) {
    const PaperSize size = SizeOf(c.paper, c.landscape);
    EXPECT_EQ(size.widthMm, c.widthMm);
    EXPECT_EQ(size.heightMm, c.heightMm);
  }
}

// Measured on the map itself: two points so many millimetres apart on the
// sheet, at a 1200-dot printer, are that many millimetres times the scale
// apart on the ground, east-west and north-south through the centre. At
// 1:50 000 a kilometre is 20 mm, a printer dot 1.058 m.
TEST(ChartSheetTest, TheScaleIsTrueOnTheSheet) {
  constexpr double kDotsPerInch = 1200.0;
  constexpr double kDotsPerPixel = kDotsPerInch / kSheetPixelsPerInch;
  const MapView window = ViewAround(kMiddle, 40000.0, 800, 600);
  for (const double scale : kChartScales) {
    SCOPED_TRACE(ScaleText(scale));
    const MapView sheet = SheetView(window, scale, 700, 1000);
    EXPECT_NEAR(MetresPerPixel(sheet) / kDotsPerPixel, scale * 0.0254 / kDotsPerInch, 1e-9);
    EXPECT_NEAR(ScaleOfSheetView(sheet), scale, 1e-6 * scale);
    const double km_mm = 1e6 / scale;  // a kilometre on the sheet, millimetres
    const double km_pixels = km_mm / kMillimetresPerInch * kSheetPixelsPerInch;
    const ScreenPoint centre{sheet.width / 2.0, sheet.height / 2.0};
    const GeoPosition from = FromScreen(sheet, {centre.x - km_pixels / 2, centre.y});
    const GeoPosition to = FromScreen(sheet, {centre.x + km_pixels / 2, centre.y});
    EXPECT_NEAR(MetresBetween(from, to), 1000.0, 1.0);
    const GeoPosition up = FromScreen(sheet, {centre.x, centre.y - km_pixels / 2});
    const GeoPosition down = FromScreen(sheet, {centre.x, centre.y + km_pixels / 2});
    EXPECT_NEAR(MetresBetween(up, down), 1000.0, 1.0);
    // The scale bar is drawn at that length.
    const ScaleBar bar = ChooseScaleBar(MetresPerPixel(sheet), 200.0, 1000.0, "km");
    EXPECT_NEAR(bar.pixels / kSheetPixelsPerInch * kMillimetresPerInch, bar.length * km_mm, 1e-6);
  }
  EXPECT_NEAR(1e6 / 50000.0, 20.0, 1e-12);
  // As the window: the window's ground metres per pixel, a wider view.
  const MapView as_window = SheetView(window, 0.0, 1000, 1400);
  EXPECT_NEAR(MetresPerPixel(as_window), MetresPerPixel(window), 1e-9);
  EXPECT_EQ(as_window.width, 1000);
  EXPECT_EQ(as_window.centre.latMinutes, kMiddle.latMinutes);
}

TEST(ChartSheetTest, TheTitleNamesChainAreaScaleDatumsAndDate) {
  const MapView window = ViewAround(kMiddle, 40000.0, 800, 600);
  ChartChoice choice;
  choice.scale = 50000.0;
  const MapView sheet = SheetView(window, choice.scale, 700, 1000);
  const ChartTitle title = TitleOf(Chain7B, sheet, choice, {2026, 3, 5});
  EXPECT_EQ(title.heading, "Decca-gitter, kæde 7B");
  const LatticeRegion area = VisibleRegion(sheet);
  const std::string expected_area = GraticuleLabel(area.southMinutes, true) + "–" +
                                    GraticuleLabel(area.northMinutes, true) + ", " +
                                    GraticuleLabel(area.westMinutes, false) + "–" +
                                    GraticuleLabel(area.eastMinutes, false);
  EXPECT_EQ(title.details, expected_area +
                               " · målestok 1:50 000 ved 56°N · gitter på ED50, gradnet på ED50 · "
                               "05.03.2026");

  // On WGS84 the area is the same ground, its edges 0.036' further south and
  // 0.076' further west in WGS84's numbers.
  choice.graticuleOnWgs84 = true;
  const LatticeRegion wgs84 = GraticuleRegion(area, true);
  EXPECT_NEAR(wgs84.southMinutes, area.southMinutes - 0.036, 1e-9);
  EXPECT_NEAR(wgs84.northMinutes, area.northMinutes - 0.036, 1e-9);
  EXPECT_NEAR(wgs84.westMinutes, area.westMinutes - 0.076, 1e-9);
  EXPECT_NEAR(wgs84.eastMinutes, area.eastMinutes - 0.076, 1e-9);
  const ChartTitle on_wgs84 = TitleOf(Chain10B, sheet, choice, {2026, 12, 25});
  EXPECT_EQ(on_wgs84.heading, "Decca-gitter, kæde 10B");
  EXPECT_NE(on_wgs84.details.find(GraticuleLabel(wgs84.westMinutes, false)), std::string::npos);
  EXPECT_NE(on_wgs84.details.find("gradnet på WGS84 · 25.12.2026"), std::string::npos);

  // The window's scale, whatever it is, to three digits: 41 234 m over 600
  // pixels of 1/96 inch is 1:259 723.
  choice.scale = 0.0;
  const MapView odd = SheetView(ViewAround(kMiddle, 41234.0, 800, 600), 0.0, 700, 1000);
  EXPECT_NEAR(ScaleOfSheetView(odd), 41234.0 / 600 / (0.0254 / 96), 1.0);
  EXPECT_NE(TitleOf(Chain7B, odd, choice, {2026, 1, 1}).details.find("målestok ca. 1:260 000 "),
            std::string::npos);
}

TEST(ChartSheetTest, WritesScalesWithTheThousandsApart) {
  EXPECT_EQ(ScaleText(25000.0), "1:25 000");
  EXPECT_EQ(ScaleText(500000.0), "1:500 000");
  EXPECT_EQ(ScaleText(1234567.4), "1:1 234 567");
  EXPECT_EQ(ScaleText(950.0), "1:950");
}

}  // namespace
}  // namespace skerrit
