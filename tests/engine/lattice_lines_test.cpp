#include "engine/lattice_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <optional>
#include <ostream>
#include <set>

#include "engine/coverage.h"
#include "engine/error_ellipse.h"
#include "engine/readings.h"
#include "engine/units.h"
#include "tests/engine/engine_test_support.h"
#include "text/lattice_label.h"
#include "text/reading_text.h"

namespace skerrit {
namespace {

GeoPosition StationOf(const PreparedChain& chain, std::size_t index) {
  return {RadiansToMinutes(chain.station[index].lat), RadiansToMinutes(chain.station[index].lon)};
}

struct RegionCase {
  const char* name;
  ChainId chain;
  std::optional<std::size_t> aroundStation;  // the view's centre: a station, else `centre`
  GeoPosition centre;
  double sideMetres;
};

void PrintTo(const RegionCase& c, std::ostream* out) {
  *out << c.name;
}

// The reading text of `pattern` that the dialog's "Udregn" writes at `p`.
std::string DialogReading(ChainId chain, GeoPosition p, Pattern pattern) {
  return test::ReadingTextOf(test::ReadingsAt(chain, p.latMinutes, p.lonMinutes), pattern);
}

// How far a line's true course runs from the straight segments between its
// vertices, metres: at seven points along each segment, the miss of the
// count over the count's gradient there, the gradient taken by differences
// 1 m apart (a minute of latitude taken as 1852 m, which is good to half a
// percent: enough for a distance of a few metres).
double SampledChordDeviationMetres(const PreparedChain& chain, const LatticeLine& line) {
  constexpr double kStepMetres = 1.0;
  constexpr double kMetresPerMinute = 1852.0;
  constexpr int kParts = 8;
  const std::size_t k = IndexOf(line.pattern);
  double largest = 0.0;
  for (std::size_t i = 1; i < line.points.size(); ++i) {
    const GeoPosition a = line.points[i - 1];
    const GeoPosition b = line.points[i];
    for (int part = 1; part < kParts; ++part) {
      const double f = static_cast<double>(part) / kParts;
      const GeoPosition p{a.latMinutes + f * (b.latMinutes - a.latMinutes),
                          a.lonMinutes + f * (b.lonMinutes - a.lonMinutes)};
      const double dLat = kStepMetres / kMetresPerMinute;
      const double dLon = dLat / std::cos(MinutesToRadians(p.latMinutes));
      const double north = (LaneCountsAt(chain, {p.latMinutes + dLat, p.lonMinutes})[k] -
                            LaneCountsAt(chain, {p.latMinutes - dLat, p.lonMinutes})[k]) /
                           (2.0 * kStepMetres);
      const double east = (LaneCountsAt(chain, {p.latMinutes, p.lonMinutes + dLon})[k] -
                           LaneCountsAt(chain, {p.latMinutes, p.lonMinutes - dLon})[k]) /
                          (2.0 * kStepMetres);
      largest = std::max(
          largest, std::fabs(LaneCountsAt(chain, p)[k] - line.laneCount) / std::hypot(north, east));
    }
  }
  return largest;
}

LatticeRegion RegionOf(const RegionCase& c, const PreparedChain& chain) {
  const GeoPosition centre = c.aroundStation ? StationOf(chain, *c.aroundStation) : c.centre;
  return RegionAround(centre, c.sideMetres);
}

// Views where the lines run straight, where they bend round a station and
// where the extensions cross the picture, on every chain.
const RegionCase kRegions[] = {
    {"7B view at a fix", Chain7B, std::nullopt, {3360.0, 660.0}, 40000.0},
    {"7B master", Chain7B, 0, {}, 40000.0},
    {"7B purple slave", Chain7B, 3, {}, 30000.0},
    {"10B green slave", Chain10B, 2, {}, 40000.0},
    {"0A master", Chain0A, 0, {}, 60000.0},
    {"9B red slave", Chain9B, 1, {}, 40000.0},
    {"9B far west", Chain9B, std::nullopt, {3300.0, 300.0}, 80000.0},
};

class LatticeRegionTest : public testing::TestWithParam<RegionCase> {};

// Every vertex of a lane or zone line lies on its count, as the dialog reads
// it there; the course between vertices stays within the deviation asked
// for, at the picture's half pixel and at the layers' 5 m; each line begins
// and ends on the region's edge, and its zone and lane are those the dialog
// shows on it.
TEST_P(LatticeRegionTest, LinesLieOnTheirLaneCounts) {
  const PreparedChain chain = *PrepareChain(GetParam().chain);
  const LatticeRegion region = RegionOf(GetParam(), chain);
  for (const double deviation : {5.0, 0.5}) {
    LatticeOptions options;
    options.maxDeviationMetres = deviation;
    const std::vector<LatticeLine> lines = LatticeLines(chain, region, options);
    ASSERT_FALSE(lines.empty());
    for (const LatticeLine& line : lines) {
      ASSERT_GE(line.points.size(), 2u);
      const std::size_t k = IndexOf(line.pattern);
      const double readBack = LaneCountOfReading(LatticeLabel(line), line.pattern);
      // A label has two decimals at most.
      EXPECT_NEAR(readBack, line.laneCount, 0.006) << LatticeLabel(line);
      if (line.kind == LatticeLineKind::BaselineExtension)
        continue;
      EXPECT_EQ(line.laneCount, std::floor(line.laneCount));
      for (const GeoPosition p : line.points) {
        ASSERT_NEAR(LaneCountsAt(chain, p)[k], line.laneCount, kVertexLaneTolerance)
            << LatticeLabel(line) << " at " << p.latMinutes << " " << p.lonMinutes;
        const std::string reading = DialogReading(GetParam().chain, p, line.pattern);
        ASSERT_NEAR(LaneCountOfReading(reading, line.pattern), line.laneCount, 0.01)
            << LatticeLabel(line) << " reads " << reading;
        // Off a zone's start the dialog names the line's own zone.
        if (line.kind == LatticeLineKind::Lane) {
          ASSERT_EQ(reading.substr(0, 2), LineWordsOf(line).zone)
              << LatticeLabel(line) << " reads " << reading;
        }
      }
      EXPECT_LE(LargestChordDeviationMetres(chain, line), deviation) << LatticeLabel(line);
      EXPECT_LE(SampledChordDeviationMetres(chain, line), deviation) << LatticeLabel(line);
    }
  }
  const std::vector<LatticeLine> lines = LatticeLines(chain, region);
  const auto onEdge = [&](GeoPosition p) {
    constexpr double kSlack = 1e-9;  // minutes of arc
    return std::fabs(p.latMinutes - region.southMinutes) < kSlack ||
           std::fabs(p.latMinutes - region.northMinutes) < kSlack ||
           std::fabs(p.lonMinutes - region.westMinutes) < kSlack ||
           std::fabs(p.lonMinutes - region.eastMinutes) < kSlack;
  };
  // Cut into stretches of weakness, a line's pieces meet inside; its ends are
  // on the edge.
  std::map<std::pair<std::size_t, double>, std::multiset<std::pair<double, double>>> ends;
  for (const LatticeLine& line : lines) {
    if (line.kind == LatticeLineKind::BaselineExtension)
      continue;
    for (const GeoPosition p : {line.points.front(), line.points.back()})
      if (!onEdge(p))
        ends[{IndexOf(line.pattern), line.laneCount}].insert({p.latMinutes, p.lonMinutes});
  }
  for (const auto& [key, inner] : ends)
    for (const auto& p : inner)
      EXPECT_EQ(inner.count(p) % 2, 0u)
          << "a line of " << key.second << " stops inside at " << p.first << " " << p.second;
}

// Each whole lane count that the region holds is drawn, and none that it
// does not: the counts on a grid over the region bound the lines.
TEST_P(LatticeRegionTest, DrawsEveryLaneOfTheRegion) {
  const PreparedChain chain = *PrepareChain(GetParam().chain);
  const LatticeRegion region = RegionOf(GetParam(), chain);
  const std::vector<LatticeLine> lines = LatticeLines(chain, region);
  std::map<std::size_t, std::set<long>> drawn;
  for (const LatticeLine& line : lines)
    if (line.kind != LatticeLineKind::BaselineExtension)
      drawn[IndexOf(line.pattern)].insert(std::lround(line.laneCount));

  constexpr int kGrid = 120;
  std::map<std::size_t, std::pair<double, double>> range;  // lowest and highest count seen
  for (int i = 0; i <= kGrid; ++i)
    for (int j = 0; j <= kGrid; ++j) {
      const GeoPosition p{
          region.southMinutes + (region.northMinutes - region.southMinutes) * i / kGrid,
          region.westMinutes + (region.eastMinutes - region.westMinutes) * j / kGrid};
      const auto counts = LaneCountsAt(chain, p);
      for (std::size_t k = 1; k <= 3; ++k) {
        if (!std::isfinite(counts[k]))
          continue;
        auto [it, fresh] = range.try_emplace(k, counts[k], counts[k]);
        it->second.first = std::min(it->second.first, counts[k]);
        it->second.second = std::max(it->second.second, counts[k]);
      }
    }
  for (const auto& [k, seen] : range) {
    const double top = 2.0 * chain.baseline[k] / chain.wavelength[k];
    // Half a lane of slack for what falls between the grid's points.
    for (long n = std::max(1L, std::lround(std::ceil(seen.first + 0.5)));
         static_cast<double>(n) < std::min(seen.second - 0.5, top - 0.01); ++n)
      EXPECT_TRUE(drawn[k].contains(n)) << "pattern " << k << " lane count " << n;
    for (const long n : drawn[k]) {
      EXPECT_GT(static_cast<double>(n), seen.first - 0.5) << "pattern " << k;
      EXPECT_LT(static_cast<double>(n), seen.second + 0.5) << "pattern " << k;
    }
  }
  if (GetParam().chain == Chain0A) {
    EXPECT_FALSE(drawn.contains(IndexOf(Pattern::Purple)));
  }
}

// Segments ab and cd cross (in minutes of arc, as a plane).
bool Cross(GeoPosition a, GeoPosition b, GeoPosition c, GeoPosition d) {
  const auto side = [](GeoPosition p, GeoPosition q, GeoPosition r) {
    return (q.lonMinutes - p.lonMinutes) * (r.latMinutes - p.latMinutes) -
           (q.latMinutes - p.latMinutes) * (r.lonMinutes - p.lonMinutes);
  };
  return side(a, b, c) * side(a, b, d) < 0.0 && side(c, d, a) * side(c, d, b) < 0.0;
}

// The extensions lie where their pattern counts 0 or its largest count, and
// no lane line of the pattern crosses them.
TEST_P(LatticeRegionTest, ExtensionsAreLinesOfTheirOwn) {
  const PreparedChain chain = *PrepareChain(GetParam().chain);
  const LatticeRegion region = RegionOf(GetParam(), chain);
  const std::vector<LatticeLine> lines = LatticeLines(chain, region);
  for (const LatticeLine& extension : lines) {
    if (extension.kind != LatticeLineKind::BaselineExtension)
      continue;
    const std::size_t k = IndexOf(extension.pattern);
    for (const GeoPosition p : extension.points)
      EXPECT_NEAR(LaneCountsAt(chain, p)[k], extension.laneCount, 0.01);
    for (const LatticeLine& line : lines) {
      if (line.pattern != extension.pattern || line.kind == LatticeLineKind::BaselineExtension)
        continue;
      for (std::size_t i = 1; i < line.points.size(); ++i)
        for (std::size_t j = 1; j < extension.points.size(); ++j)
          ASSERT_FALSE(Cross(line.points[i - 1], line.points[i], extension.points[j - 1],
                             extension.points[j]))
              << LatticeLabel(line) << " crosses the extension " << LatticeLabel(extension);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Views, LatticeRegionTest, testing::ValuesIn(kRegions),
                         [](const testing::TestParamInfo<RegionCase>& test) {
                           std::string name = test.param.name;
                           std::replace_if(
                               name.begin(), name.end(),
                               [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
                               '_');
                           return name;
                         });

// A view around a station holds both its extensions' ends: the master's
// three (one for each pattern) and the slave's one.
TEST(LatticeLinesTest, ExtensionsStartAtTheirStations) {
  const PreparedChain chain = *PrepareChain(Chain7B);
  for (std::size_t station = 0; station <= 3; ++station) {
    const GeoPosition at = StationOf(chain, station);
    std::size_t starting = 0;
    for (const LatticeLine& line : LatticeLines(chain, RegionAround(at, 20000.0))) {
      if (line.kind != LatticeLineKind::BaselineExtension)
        continue;
      const double nearest = std::min(std::hypot(line.points.front().latMinutes - at.latMinutes,
                                                 line.points.front().lonMinutes - at.lonMinutes),
                                      std::hypot(line.points.back().latMinutes - at.latMinutes,
                                                 line.points.back().lonMinutes - at.lonMinutes));
      starting += nearest < 1e-6 ? 1 : 0;
    }
    EXPECT_EQ(starting, station == 0 ? 3u : 1u) << "station " << station;
  }
}

// Every n-th lane and the zone boundaries; the kinds and names of the lines.
TEST(LatticeLinesTest, EveryNthLaneAndTheZoneBoundaries) {
  const PreparedChain chain = *PrepareChain(Chain7B);
  LatticeOptions options;
  options.every = 5;
  const std::vector<LatticeLine> lines =
      LatticeLines(chain, RegionAround({3360.0, 660.0}, 60000.0), options);
  std::set<std::string> zoneLabels;
  for (const LatticeLine& line : lines) {
    if (line.kind == LatticeLineKind::BaselineExtension)
      continue;
    const auto count = std::lround(line.laneCount);
    const long perZone = ConstantsOf(line.pattern).lanesPerZone;
    EXPECT_TRUE(count % 5 == 0 || count % perZone == 0) << count;
    EXPECT_EQ(line.kind == LatticeLineKind::ZoneBoundary, count % perZone == 0) << count;
    if (line.kind == LatticeLineKind::ZoneBoundary)
      zoneLabels.insert(LatticeLabel(line));
  }
  // 56:00 / 11:00 reads red 1B 22.149, green 1A 32.087, purple 1B 57.099:
  // 30 km round it lie the red boundary of 1C, the green of 1B, the purple of 1B.
  EXPECT_TRUE(zoneLabels.contains("1C 0")) << testing::PrintToString(zoneLabels);
  EXPECT_TRUE(zoneLabels.contains("1B 30")) << testing::PrintToString(zoneLabels);
  EXPECT_TRUE(zoneLabels.contains("1B 50")) << testing::PrintToString(zoneLabels);
}

// The weak stretches are where the pattern crosses every other at less than
// 15 degrees, as the error ellipse measures the crossing angle; a degree of
// slack for the directions the lines are traced by.
TEST(LatticeLinesTest, WeakWhereThePatternCrossesTheOthersFlat) {
  const PreparedChain chain = *PrepareChain(Chain7B);
  LatticeOptions options;
  options.every = 10;
  const LatticeRegion area = *ChainArea(Chain7B);
  std::size_t weak = 0, strong = 0;
  for (const LatticeLine& line : LatticeLines(chain, area, options)) {
    if (line.kind == LatticeLineKind::BaselineExtension)
      continue;
    (line.weak ? weak : strong) += 1;
    const GeoPosition p = line.points[line.points.size() / 2];
    double best = 0.0;
    for (const PatternPair pair : kFixPairs) {
      const auto patterns = PatternsOf(pair);
      if (patterns[0] != line.pattern && patterns[1] != line.pattern)
        continue;
      if (const auto ellipse =
              FixErrorEllipse(Chain7B, pair, p.latMinutes, p.lonMinutes, kDefaultLaneSigma))
        best = std::max(best, ellipse->crossingAngleDegrees);
    }
    if (line.weak)
      EXPECT_TRUE(best < options.weakCrossingDegrees + 1.0 || !InCoverage(chain, p))
          << LatticeLabel(line);
    else
      EXPECT_GT(best, options.weakCrossingDegrees - 1.0) << LatticeLabel(line);
  }
  EXPECT_GT(weak, 0u);
  EXPECT_GT(strong, 0u);
}

// Outside the chain's coverage every line is weak, however it crosses: "0A"
// at 51:00 N 4:30 E, where the best ellipse is hundreds of kilometres long,
// against 56:00 N 11:00 E for "7B", well inside its own.
TEST(LatticeLinesTest, WeakOutsideTheCoverage) {
  const auto all_weak = [](ChainId id, GeoPosition centre) {
    const PreparedChain chain = *PrepareChain(id);
    bool weak = true;
    for (const LatticeLine& line : LatticeLines(chain, RegionAround(centre, 40000.0), {}))
      if (line.kind != LatticeLineKind::BaselineExtension)
        weak = weak && line.weak;
    return weak;
  };
  EXPECT_TRUE(all_weak(Chain0A, {3060.0, 270.0}));
  EXPECT_FALSE(all_weak(Chain7B, {3360.0, 660.0}));
}

TEST(LatticeLinesTest, NothingForAnEmptyRegionOrNoLanes) {
  const PreparedChain chain = *PrepareChain(Chain7B);
  EXPECT_TRUE(LatticeLines(chain, {3360.0, 660.0, 3360.0, 700.0}).empty());
  EXPECT_TRUE(LatticeLines(chain, {3370.0, 660.0, 3360.0, 700.0}).empty());
  LatticeOptions none;
  none.every = 0;
  EXPECT_TRUE(LatticeLines(chain, RegionAround({3360.0, 660.0}, 40000.0), none).empty());
}

}  // namespace
}  // namespace skerrit
