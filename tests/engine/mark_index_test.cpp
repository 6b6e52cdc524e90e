#include "engine/mark_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "engine/calibration.h"
#include "engine/calibration_build.h"
#include "engine/calibration_fit.h"
#include "engine_test_support.h"

namespace skerrit {
namespace {

using test::MarkAt;
using test::Offset;

constexpr std::size_t kNoneLeftOut = std::numeric_limits<std::size_t>::max();

// A few thousand marks' residuals by latitude, dense in one patch and sparse
// around it out to 150 km, so that some positions have more marks within
// reach than the correction takes and others fewer: the smooth fixed error
// and a reading error of up to 0.01 lane.
std::vector<MarkResidual> PatchAndSpread() {
  std::vector<MarkResidual> marks;
  const double golden = 3.141592653589793 * (3.0 - std::sqrt(5.0));
  const auto add = [&marks](double kmEast, double kmNorth) {
    MarkResidual mark = MarkResidualAt(Offset(kmEast, kmNorth));
    const double noise = 0.01 * std::sin(1e3 * static_cast<double>(marks.size()));
    for (Pattern pattern : {Pattern::Red, Pattern::Green})
      mark.lanes[IndexOf(pattern)] = test::FixedError(pattern, kmEast, kmNorth) + noise;
    marks.push_back(mark);
  };
  for (int n = 0; n < 2500; ++n) {  // 8 km across
    const double r = 4.0 * std::sqrt((n + 0.5) / 2500.0);
    add(r * std::cos(golden * n), r * std::sin(golden * n));
  }
  for (int n = 0; n < 500; ++n) {  // 150 km about it
    const double r = 150.0 * std::sqrt((n + 0.5) / 500.0);
    add(r * std::cos(golden * n + 1.0), r * std::sin(golden * n + 1.0));
  }
  std::sort(marks.begin(), marks.end(), [](const MarkResidual& a, const MarkResidual& b) {
    return a.position.latMinutes < b.position.latMinutes;
  });
  return marks;
}

// The `most` nearest of the plain scan's neighbours, in the order of the
// marks.
std::vector<std::size_t> NearestOfScan(const std::vector<MarkResidual>& marks, GeoPosition position,
                                       std::size_t leftOut, std::size_t most) {
  std::vector<Neighbour> all = AllNeighboursOf(marks, position, leftOut);
  std::sort(all.begin(), all.end(), [](const Neighbour& a, const Neighbour& b) {
    return a.distanceMetres < b.distanceMetres;
  });
  all.resize(std::min(all.size(), most));
  std::vector<std::size_t> indices;
  for (const Neighbour& n : all)
    indices.push_back(n.index);
  std::sort(indices.begin(), indices.end());
  return indices;
}

TEST(MarkIndex, FindsWhatTheScanFindsNearestFirst) {
  const std::vector<MarkResidual> marks = PatchAndSpread();
  const MarkIndex index = MarkIndexOf(marks);
  ASSERT_EQ(index.Size(), marks.size());
  struct Case {
    double kmEast, kmNorth;
    std::size_t leftOut;
  };
  // In the patch, at its edge, among the sparse marks, at the edge of reach
  // of the farthest and beyond every mark; a mark's own place left out.
  const Case cases[] = {{0.0, 0.0, kNoneLeftOut},
                        {3.9, -0.5, kNoneLeftOut},
                        {30.0, 20.0, kNoneLeftOut},
                        {-120.0, 60.0, kNoneLeftOut},
                        {190.0, 0.0, kNoneLeftOut},
                        {400.0, 0.0, kNoneLeftOut},
                        {0.0, 0.0, 17},
                        {0.0, 0.0, 2900}};
  for (const Case& c : cases) {
    const GeoPosition at =
        c.leftOut == kNoneLeftOut ? Offset(c.kmEast, c.kmNorth) : marks[c.leftOut].position;
    for (std::size_t most : {std::size_t{1}, std::size_t{4}, kMostNeighbourMarks, marks.size()}) {
      const std::vector<Neighbour> found = NeighboursOf(marks, index, at, c.leftOut, most);
      std::vector<std::size_t> indices;
      for (const Neighbour& n : found)
        indices.push_back(n.index);
      EXPECT_EQ(indices, NearestOfScan(marks, at, c.leftOut, most))
          << c.kmEast << " " << c.kmNorth << " left out " << c.leftOut << ", " << most;
    }
    // The index's own answer: nearest first, never beyond the bound.
    const std::vector<IndexedNear> near = index.Nearest(at, 40, 20000.0);
    for (std::size_t k = 0; k < near.size(); ++k) {
      EXPECT_LE(near[k].chordMetres, 20000.0);
      if (k > 0) {
        EXPECT_LE(near[k - 1].chordMetres, near[k].chordMetres);
      }
    }
  }
  EXPECT_TRUE(MarkIndex().Nearest(Offset(0.0, 0.0), 5, 1e6).empty());
}

// The correction through the index against the plain scan's (as the
// calibration was before it had one): the same where they take the same
// marks, and where more lie within reach than the index's nearest, as
// close to the fixed error as the marks' own reading error allows.
TEST(MarkIndex, TheCorrectionIsThePlainOneWhereTheyTakeTheSameMarks) {
  ChainFit fit;
  fit.marks = PatchAndSpread();
  fit.index = MarkIndexOf(fit.marks);
  const std::vector<Pattern> patterns = {Pattern::Red, Pattern::Green};
  ChooseInterpolation(fit, patterns, Interpolation{});
  FitVariogram(fit, patterns);
  std::size_t same = 0, fewer = 0;
  for (double kmEast = -160.0; kmEast <= 160.0; kmEast += 7.3)
    for (double kmNorth = -160.0; kmNorth <= 160.0; kmNorth += 11.1) {
      const GeoPosition at = Offset(kmEast, kmNorth);
      std::vector<Neighbour> indexed = NeighboursOf(fit.marks, fit.index, at, kNoneLeftOut);
      std::vector<Neighbour> plain = AllNeighboursOf(fit.marks, at, kNoneLeftOut);
      if (plain.empty())
        continue;
      const PatternLanes byIndex =
          PredictResiduals(fit.marks, indexed, Weigh(indexed, fit.interpolation));
      const PatternLanes byScan =
          PredictResiduals(fit.marks, plain, Weigh(plain, fit.interpolation));
      for (Pattern pattern : patterns) {
        const std::size_t p = IndexOf(pattern);
        if (plain.size() <= kMostNeighbourMarks) {
          EXPECT_NEAR(byIndex[p], byScan[p], 1e-3) << kmEast << " " << kmNorth;
        } else if (std::hypot(kmEast, kmNorth) < 3.0) {
          EXPECT_NEAR(byIndex[p], test::FixedError(pattern, kmEast, kmNorth), 0.01)
              << kmEast << " " << kmNorth;
        }
      }
      if (plain.size() <= kMostNeighbourMarks) {
        ++same;
        EXPECT_NEAR(*PredictionError(fit, indexed), *PredictionError(fit, plain), 1e-3);
      } else {
        ++fewer;
      }
    }
  // Both kinds of position were met.
  EXPECT_GT(same, 100u);
  EXPECT_GT(fewer, 0u);
}

// The correction names the marks it is told by: all within reach, or the
// nearest kMostNeighbourMarks of them.
TEST(MarkIndex, TheCorrectionCountsTheMarksItIsToldBy) {
  std::vector<KnownMark> known;
  for (int i = 0; i < 60; ++i)  // 60 along a line, 3 km apart
    known.push_back(MarkAt(-90.0 + 3.0 * i, 0.1 * i));
  const Calibration calibration = BuildCalibration(known, {});
  std::vector<MarkResidual> residuals;
  for (const KnownMark& mark : calibration.UsedMarks())
    residuals.push_back(MarkResidualAt(mark.position));
  for (double kmEast : {-100.0, -60.0, 0.0, 45.0, 95.0}) {
    const GeoPosition at = Offset(kmEast, 2.0);
    const CorrectionAt correction = calibration.At(Chain7B, at);
    ASSERT_TRUE(correction.applies) << kmEast;
    const std::vector<Neighbour> inReach = AllNeighboursOf(residuals, at, kNoneLeftOut);
    EXPECT_EQ(correction.knownMarks, std::min(inReach.size(), kMostNeighbourMarks)) << kmEast;
    double nearest = std::numeric_limits<double>::infinity();
    for (const Neighbour& n : inReach)
      nearest = std::min(nearest, n.distanceMetres);
    ASSERT_TRUE(correction.nearestKm);
    EXPECT_NEAR(*correction.nearestKm, nearest / 1000.0, 1e-9) << kmEast;
  }
}

}  // namespace
}  // namespace skerrit
