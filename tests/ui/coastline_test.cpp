// The GSHHG coast as the picture reads it through the coast reader module:
// the tip of Skagen where it is, with land and sea on their sides, in each
// resolution that is installed; the same shores whatever area is read; and
// the module found where the dialog looks for it.
#include "ui/map/coastline.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>
#include <cmath>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/units.h"
#include "tests/ui/map_test_support.h"
#include "ui/map/shore_mending.h"

namespace skerrit {
namespace {

using test::MetresBetween;

// Whether `p` lies inside an odd number of `rings` (each closed from its last
// point back to its first).
bool InsideEvenOdd(const std::vector<std::vector<GeoPosition>>& rings, GeoPosition p) {
  bool inside = false;
  for (const std::vector<GeoPosition>& ring : rings) {
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
      const GeoPosition& a = ring[i];
      const GeoPosition& b = ring[j];
      if ((a.latMinutes > p.latMinutes) != (b.latMinutes > p.latMinutes) &&
          p.lonMinutes < a.lonMinutes + (p.latMinutes - a.latMinutes) *
                                            (b.lonMinutes - a.lonMinutes) /
                                            (b.latMinutes - a.latMinutes))
        inside = !inside;
    }
  }
  return inside;
}

constexpr GeoPosition Minutes(double degrees_lat, double minutes_lat, double degrees_lon,
                              double minutes_lon) {
  return {degrees_lat * 60.0 + minutes_lat, degrees_lon * 60.0 + minutes_lon};
}

// The tip of Skagen (Grenen), WGS84, approximate, from a chart.
constexpr GeoPosition kSkagen = Minutes(57, 44.6, 10, 38.8);
// Around it, each at least 5 km from the shore: Vendsyssel inland, the
// Skagerrak north of the tip, the Kattegat east of it, and farther off the
// Jammerbugt, the North Sea off Jutland and Småland in Sweden.
struct Place {
  const char* name;
  GeoPosition at;
  ShoreLevel level;
};
const Place kPlaces[] = {
    {"Vendsyssel", Minutes(57, 33.0, 10, 12.0), ShoreLevel::Land},
    {"Skagerrak", Minutes(57, 52.0, 10, 36.0), ShoreLevel::Sea},
    {"Kattegat", Minutes(57, 39.0, 10, 48.0), ShoreLevel::Sea},
    {"Jammerbugt", Minutes(57, 20.0, 9, 20.0), ShoreLevel::Sea},
    {"Småland", Minutes(57, 0.0, 15, 0.0), ShoreLevel::Land},
    {"Nordsøen", Minutes(56, 0.0, 7, 30.0), ShoreLevel::Sea},
};

const LatticeRegion kDenmark{54.0 * 60, 7.0 * 60, 59.0 * 60, 16.0 * 60};

// The module of the build tree; none when it was built without netCDF.
std::optional<SkerritReadCoastFunction> Reader() {
  return OpenCoastReader(SKERRIT_COAST_MODULE);
}

std::optional<Coastline> Load(const std::string& path, const LatticeRegion& area) {
  const std::optional<SkerritReadCoastFunction> reader = Reader();
  return reader ? Coastline::Load(*reader, path, area) : std::nullopt;
}

TEST(CoastlineTest, SkagenLiesWhereItShould) {
  if (!Reader())
    GTEST_SKIP() << "built without netCDF: no coast reader module";
  int files = 0;
  for (const char* resolution : {"f", "h", "i", "l", "c"}) {
    const std::string path = std::string("/usr/share/gmt-gshhg/binned_GSHHS_") + resolution + ".nc";
    if (!std::filesystem::exists(path))
      continue;
    ++files;
    SCOPED_TRACE(path);
    const std::optional<Coastline> coast = Load(path, kDenmark);
    ASSERT_TRUE(coast);
    double nearest = std::numeric_limits<double>::infinity();
    const LatticeRegion around{kSkagen.latMinutes - 10, kSkagen.lonMinutes - 10,
                               kSkagen.latMinutes + 10, kSkagen.lonMinutes + 10};
    for (const ShoreLine* line : coast->LinesIn(around)) {
      for (const GeoPosition& point : line->points)
        nearest = std::min(nearest, MetresBetween(point, kSkagen));
    }
    // The crude and the low data smooth the spit by a kilometre or two; the
    // finer ones put a point within a kilometre of the chart's tip.
    const bool coarse = std::string(resolution) == "c" || std::string(resolution) == "l";
    EXPECT_LT(nearest, coarse ? 3000.0 : 1000.0);
    if (std::string(resolution) == "c")
      continue;  // 25 km detail: the spit itself is gone
    // The land the picture fills holds the same places.
    const std::vector<std::vector<GeoPosition>> land = coast->AreaRings(ShoreLevel::Land, kDenmark);
    for (const Place& place : kPlaces) {
      const std::optional<ShoreLevel> level = coast->LevelAt(place.at);
      ASSERT_TRUE(level) << place.name;
      EXPECT_EQ(*level, place.level) << place.name;
      EXPECT_EQ(InsideEvenOdd(land, place.at), place.level == ShoreLevel::Land) << place.name;
    }
  }
  if (files == 0)
    GTEST_SKIP() << "no GSHHG data installed (gmt-gshhg-high or gmt-gshhg-low)";
}

// The finest file of a folder is read, full first, crude last; other files
// of GSHHG (rivers, borders) and folders of the same name do not count.
TEST(CoastlineTest, TheFinestFileIsChosen) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("skerrit-coast-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "binned_GSHHS_f.nc");
  const auto add = [&folder](const char* name) { std::ofstream(folder / name) << "not netCDF"; };
  EXPECT_EQ(FinestCoastFileIn(folder.string()), "");
  add("binned_river_h.nc");
  add("binned_border_f.nc");
  EXPECT_EQ(FinestCoastFileIn(folder.string()), "");
  const struct {
    const char* added;
    const char* chosen;
  } steps[] = {{"binned_GSHHS_c.nc", "binned_GSHHS_c.nc"},
               {"binned_GSHHS_i.nc", "binned_GSHHS_i.nc"},
               {"binned_GSHHS_l.nc", "binned_GSHHS_i.nc"},
               {"binned_GSHHS_h.nc", "binned_GSHHS_h.nc"}};
  for (const auto& step : steps) {
    add(step.added);
    EXPECT_EQ(FinestCoastFileIn(folder.string()), (folder / step.chosen).string()) << step.added;
  }
  std::filesystem::remove(folder / "binned_GSHHS_f.nc");
  add("binned_GSHHS_f.nc");
  EXPECT_EQ(FinestCoastFileIn(folder.string()), (folder / "binned_GSHHS_f.nc").string());
  EXPECT_EQ(FinestCoastFileIn((folder / "nonexistent").string()), "");
  std::filesystem::remove_all(folder);
}

// The coast as read from every file installed, over the straits, the
// Kattegat and the skerries of Norway and Sweden: no shore turning back on
// itself, no islet cut to a sliver.
TEST(CoastlineTest, TheInstalledCoastHasNoNeedles) {
  if (!Reader())
    GTEST_SKIP() << "built without netCDF: no coast reader module";
  const LatticeRegion around{54.0 * 60, 7.0 * 60, 59.5 * 60, 13.0 * 60};
  int files = 0;
  for (const char* resolution : {"f", "h", "i", "l", "c"}) {
    const std::string path =
        std::string(kInstalledCoastFolder) + "/binned_GSHHS_" + resolution + ".nc";
    if (!std::filesystem::exists(path))
      continue;
    ++files;
    SCOPED_TRACE(path);
    const std::optional<Coastline> coast = Load(path, around);
    ASSERT_TRUE(coast);
    int spikes = 0;
    int slivers = 0;
    for (const ShoreLine* line : coast->LinesIn(around)) {
      const std::vector<GeoPosition>& p = line->points;
      const bool closed = p.front().latMinutes == p.back().latMinutes &&
                          p.front().lonMinutes == p.back().lonMinutes;
      if (closed && IsDegenerateRing(p))
        ++slivers;
      const double east = std::cos(MinutesToRadians(p.front().latMinutes));
      for (std::size_t k = 1; k + 1 < p.size(); ++k) {
        const double ax = (p[k - 1].lonMinutes - p[k].lonMinutes) * east;
        const double ay = p[k - 1].latMinutes - p[k].latMinutes;
        const double bx = (p[k + 1].lonMinutes - p[k].lonMinutes) * east;
        const double by = p[k + 1].latMinutes - p[k].latMinutes;
        const double degrees =
            std::abs(std::atan2(ax * by - ay * bx, ax * bx + ay * by)) / kRadiansPerDegree;
        if (degrees < kSpikeDegrees)
          ++spikes;
      }
    }
    EXPECT_EQ(spikes, 0);
    EXPECT_EQ(slivers, 0);
  }
  if (files == 0)
    GTEST_SKIP() << "no GSHHG data installed (gmt-gshhg-high or gmt-gshhg-low)";
}

TEST(CoastlineTest, NoFileNoCoast) {
  EXPECT_FALSE(Coastline::Load(nullptr, InstalledCoastFile(), kDenmark));
  if (!Reader())
    GTEST_SKIP() << "built without netCDF: no coast reader module";
  EXPECT_FALSE(Load("/nonexistent/binned_GSHHS_l.nc", kDenmark));
  const std::string not_netcdf = std::string(SKERRIT_SOURCE_DIR) + "/README.md";
  EXPECT_FALSE(Load(not_netcdf, kDenmark));
  // Outside the loaded bins nothing is known.
  const std::string installed = InstalledCoastFile();
  if (installed.empty())
    return;
  const std::optional<Coastline> coast = Load(installed, kDenmark);
  ASSERT_TRUE(coast);
  EXPECT_FALSE(coast->LevelAt(Minutes(45, 0, 30, 0)));
  EXPECT_TRUE(coast->LinesIn({45 * 60.0, 30 * 60.0, 46 * 60.0, 31 * 60.0}).empty());
}

// The module reads only the rows of bins in the area, and of those only the
// segments and points they hold: a shore must come out the same, point for
// point, from a small area, from one across the 0 meridian (where no bin lies
// west of it) and from the whole area of positions.
TEST(CoastlineTest, ShoresAreTheSameWhateverAreaIsRead) {
  const std::string installed = InstalledCoastFile();
  if (installed.empty() || !Reader())
    GTEST_SKIP() << "no GSHHG data or no coast reader module";
  const LatticeRegion around{kSkagen.latMinutes - 30, kSkagen.lonMinutes - 30,
                             kSkagen.latMinutes + 30, kSkagen.lonMinutes + 30};
  const std::optional<Coastline> small = Load(installed, around);
  ASSERT_TRUE(small);
  const std::vector<const ShoreLine*> expected = small->LinesIn(around);
  ASSERT_FALSE(expected.empty());
  const LatticeRegion wider[] = {
      {kLowestLatitudeMinutes, kLowestLongitudeMinutes, kHighestLatitudeMinutes,
       kHighestLongitudeMinutes},
      {50.0 * 60, -5.0 * 60, 60.0 * 60, 11.0 * 60},
      {around.southMinutes, around.westMinutes, around.northMinutes + 600, around.eastMinutes},
  };
  for (const LatticeRegion& area : wider) {
    SCOPED_TRACE(area.westMinutes);
    const std::optional<Coastline> coast = Load(installed, area);
    ASSERT_TRUE(coast);
    const std::vector<const ShoreLine*> lines = coast->LinesIn(around);
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i]->level, expected[i]->level);
      ASSERT_EQ(lines[i]->points.size(), expected[i]->points.size());
      for (std::size_t k = 0; k < lines[i]->points.size(); ++k) {
        EXPECT_EQ(lines[i]->points[k].latMinutes, expected[i]->points[k].latMinutes);
        EXPECT_EQ(lines[i]->points[k].lonMinutes, expected[i]->points[k].lonMinutes);
      }
    }
  }
}

// Where the dialog looks: its module in the build tree, where an
// installation puts it relative to the program; and nothing for a program
// with no module near it.
TEST(CoastModuleTest, FoundWhereTheDialogLooks) {
  if (!Reader())
    GTEST_SKIP() << "built without netCDF: no coast reader module";
  EXPECT_EQ(std::filesystem::path(FindCoastModule(SKERRIT_BUILT_DIALOG)),
            std::filesystem::path(SKERRIT_COAST_MODULE).lexically_normal());
  EXPECT_EQ(FindCoastModule("/nonexistent/bin/skerrit"), "");
  EXPECT_FALSE(OpenCoastReader(""));
  EXPECT_FALSE(OpenCoastReader(std::string(SKERRIT_SOURCE_DIR) + "/README.md"));
}

// GSHHG is WGS84, which lies 0.036' south and 0.076' west of the chains'
// datum: a coast point is drawn that much north and east of its WGS84 place,
// and the coast read for a region lies that much south and west of it.
TEST(CoastDatum, TheCoastIsDrawnOnTheChainsDatum) {
  const GeoPosition drawn = CoastPointOnChainsDatum({3360.0, 660.0});
  EXPECT_NEAR(drawn.latMinutes, 3360.036, 1e-9);
  EXPECT_NEAR(drawn.lonMinutes, 660.076, 1e-9);
  const LatticeRegion read = CoastRegionFor({3350.0, 650.0, 3370.0, 670.0});
  EXPECT_NEAR(read.southMinutes, 3349.964, 1e-9);
  EXPECT_NEAR(read.westMinutes, 649.924, 1e-9);
  EXPECT_NEAR(read.northMinutes, 3369.964, 1e-9);
  EXPECT_NEAR(read.eastMinutes, 669.924, 1e-9);
}

// What the loader says of a file that is not a library, in the locale's
// language.
std::string NotElfReason() {
  const std::string readme = std::string(SKERRIT_SOURCE_DIR) + "/README.md";
  if (dlopen(readme.c_str(), RTLD_NOW) != nullptr)
    return {};
  const std::string said = dlerror();
  return said.substr(said.find(": ") + 2);
}

// Without a coast the chart says what is missing and the package that holds
// it: no file in the folder, the module not where it was looked for, or not
// loaded (the loader's reason), or the file not read.
TEST(CoastModuleTest, WhatIsMissingIsNamedWithItsPackage) {
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("skerrit-coast-test-" + std::to_string(getpid()));
  const std::filesystem::path empty = scratch / "empty";
  const std::filesystem::path broken = scratch / "broken";
  std::filesystem::create_directories(empty);
  std::filesystem::create_directories(broken);
  { std::ofstream(broken / "binned_GSHHS_h.nc") << "no netCDF"; }
  const std::string module = SKERRIT_COAST_MODULE;
  const std::string readme = std::string(SKERRIT_SOURCE_DIR) + "/README.md";
  struct Case {
    std::string folder, module, place;
    std::string missing;  // the empty text: a coast
    bool needsModule;
  };
  const std::vector<Case> cases = {
      {empty.string(), module, "",
       "Ingen kyst: ingen GSHHG-kystfil i " + empty.string() +
           " (pakken gmt-gshhg-high eller gmt-gshhg-low)",
       false},
      {broken.string(), "", "/usr/lib/skerrit/skerrit-coast.so",
       "Ingen kyst: /usr/lib/skerrit/skerrit-coast.so findes ikke (pakken skerrit)", false},
      {broken.string(), readme, readme,
       "Ingen kyst: skerrit-coast.so kunne ikke indlæses: " + readme + ": " + NotElfReason() +
           " (pakken skerrit)",
       false},
      {broken.string(), module, module,
       "Ingen kyst: " + (broken / "binned_GSHHS_h.nc").string() +
           " kunne ikke læses (pakken gmt-gshhg-high)",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    if (c.needsModule && !Reader())
      continue;
    const CoastLoading loading = LoadFinestCoast(c.folder, c.module, c.place, kDenmark);
    EXPECT_FALSE(loading.coast);
    EXPECT_EQ(loading.missing, c.missing);
  }
  std::filesystem::remove_all(scratch);
  if (!Reader() || InstalledCoastFile().empty())
    GTEST_SKIP() << "no GSHHG data or no coast reader module";
  const CoastLoading installed = LoadFinestCoast(kInstalledCoastFolder, module, module, kDenmark);
  EXPECT_TRUE(installed.coast);
  EXPECT_EQ(installed.missing, "");
}

}  // namespace
}  // namespace skerrit
