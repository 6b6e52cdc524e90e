#include "engine/error_ellipse.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>

#include "engine/calculation.h"
#include "engine/fix.h"
#include "engine/geometry.h"
#include "engine/prepared_chain.h"
#include "engine/readings.h"
#include "engine/units.h"

namespace skerrit {
namespace {

struct EllipseCase {
  ChainId chain;
  PatternPair pair;
  double latMinutes, lonMinutes;
};

void PrintTo(const EllipseCase& c, std::ostream* out) {
  *out << "chain " << c.chain << " pair " << c.pair << " at " << c.latMinutes << " "
       << c.lonMinutes;
}

// The same ellipse derived another way: the gradients of the lane counts from
// central differences of LaneCountsAt over 10 m, the covariance as
// sigma^2 (J^T J)^-1, its eigenvalues from the trace and the determinant.
ErrorEllipse FromFiniteDifferences(const EllipseCase& c, double sigma) {
  const double step = 0.005;  // minutes of arc, about 9 m north and 5 m east
  const double lat = c.latMinutes / kMinutesPerRadian, lon = c.lonMinutes / kMinutesPerRadian;
  const double north_metres = EllipsoidDistance(lat, lon, lat + 2 * step / kMinutesPerRadian, lon);
  const double east_metres = EllipsoidDistance(lat, lon, lat, lon + 2 * step / kMinutesPerRadian);
  const int patterns[3][2] = {{1, 2}, {1, 3}, {2, 3}};
  double j[2][2];  // lanes per metre east, north
  for (int row = 0; row < 2; ++row) {
    const auto k = static_cast<std::size_t>(patterns[c.pair][row]);
    j[row][0] = (LaneCountsAt(c.chain, c.latMinutes, c.lonMinutes + step)[k] -
                 LaneCountsAt(c.chain, c.latMinutes, c.lonMinutes - step)[k]) /
                east_metres;
    j[row][1] = (LaneCountsAt(c.chain, c.latMinutes + step, c.lonMinutes)[k] -
                 LaneCountsAt(c.chain, c.latMinutes - step, c.lonMinutes)[k]) /
                north_metres;
  }
  // N = J^T J; C = sigma^2 N^-1.
  const double n_ee = j[0][0] * j[0][0] + j[1][0] * j[1][0];
  const double n_nn = j[0][1] * j[0][1] + j[1][1] * j[1][1];
  const double n_en = j[0][0] * j[0][1] + j[1][0] * j[1][1];
  const double det = n_ee * n_nn - n_en * n_en;
  const double c_ee = sigma * sigma * n_nn / det, c_nn = sigma * sigma * n_ee / det;
  const double c_en = -sigma * sigma * n_en / det;
  const double trace = c_ee + c_nn, det_c = c_ee * c_nn - c_en * c_en;
  const double root = std::sqrt(trace * trace / 4 - det_c);
  // The major axis is the eigenvector (c_en, larger - c_ee) in (east, north).
  const double larger = trace / 2 + root;
  double azimuth = std::atan2(c_en, larger - c_ee) * kDegreesPerRadian;
  azimuth = std::fmod(azimuth + 360.0, 180.0);
  const double cosine = std::fabs(j[0][0] * j[1][0] + j[0][1] * j[1][1]) /
                        (std::hypot(j[0][0], j[0][1]) * std::hypot(j[1][0], j[1][1]));
  return {std::sqrt(5.991 * larger), std::sqrt(5.991 * (trace / 2 - root)), azimuth,
          std::acos(cosine) * kDegreesPerRadian};
}

class EllipseAgainstFiniteDifferences : public testing::TestWithParam<EllipseCase> {};

TEST_P(EllipseAgainstFiniteDifferences, Agrees) {
  const EllipseCase& c = GetParam();
  const std::optional<ErrorEllipse> ellipse =
      FixErrorEllipse(c.chain, c.pair, c.latMinutes, c.lonMinutes, kDefaultLaneSigma);
  ASSERT_TRUE(ellipse);
  const ErrorEllipse expected = FromFiniteDifferences(c, kDefaultLaneSigma);
  // The lanes' true gradients and the section azimuths agree to a few parts
  // in a thousand here.
  EXPECT_NEAR(ellipse->semiMajorMetres, expected.semiMajorMetres, 0.005 * expected.semiMajorMetres);
  EXPECT_NEAR(ellipse->semiMinorMetres, expected.semiMinorMetres, 0.005 * expected.semiMinorMetres);
  const double turn = std::fabs(ellipse->majorAzimuthDegrees - expected.majorAzimuthDegrees);
  EXPECT_LT(std::fmin(turn, 180.0 - turn), 0.5);
  EXPECT_NEAR(ellipse->crossingAngleDegrees, expected.crossingAngleDegrees, 0.2);
  EXPECT_GE(ellipse->majorAzimuthDegrees, 0.0);
  EXPECT_LT(ellipse->majorAzimuthDegrees, 180.0);
}

INSTANTIATE_TEST_SUITE_P(
    SeveralChains, EllipseAgainstFiniteDifferences,
    testing::Values(EllipseCase{Chain7B, RedGreen, 3340.0, 650.0},      // 55:40 / 10:50
                    EllipseCase{Chain7B, RedPurple, 3360.0, 660.0},     // 56:00 / 11:00
                    EllipseCase{Chain10B, GreenPurple, 3430.0, 762.0},  // 57:10 / 12:42
                    EllipseCase{Chain0A, RedGreen, 3390.0, 900.0},      // 56:30 / 15:00
                    EllipseCase{Chain9B, RedPurple, 3300.0, 500.0}));   // 55:00 / 8:20

// The figures the 7B fix at 55:40 / 10:50 has with the default reading error.
TEST(FixErrorEllipse, SevenBAtFiftyFiveForty) {
  const std::optional<ErrorEllipse> ellipse =
      FixErrorEllipse(Chain7B, RedGreen, 3340.0, 650.0, kDefaultLaneSigma);
  ASSERT_TRUE(ellipse);
  EXPECT_NEAR(ellipse->semiMajorMetres, 125.0, 0.5);
  EXPECT_NEAR(ellipse->semiMinorMetres, 52.5, 0.5);
  EXPECT_NEAR(ellipse->crossingAngleDegrees, 58.1, 0.1);
}

TEST(FixErrorEllipse, GrowsWithTheReadingError) {
  const ErrorEllipse small = *FixErrorEllipse(Chain9B, RedGreen, 3300.0, 500.0, 0.05);
  const ErrorEllipse large = *FixErrorEllipse(Chain9B, RedGreen, 3300.0, 500.0, 0.2);
  EXPECT_NEAR(large.semiMajorMetres, 4 * small.semiMajorMetres, 1e-6 * large.semiMajorMetres);
  EXPECT_NEAR(large.semiMinorMetres, 4 * small.semiMinorMetres, 1e-6 * large.semiMinorMetres);
  EXPECT_DOUBLE_EQ(large.majorAzimuthDegrees, small.majorAzimuthDegrees);
  EXPECT_DOUBLE_EQ(large.crossingAngleDegrees, small.crossingAngleDegrees);
}

// "0A" has its purple station on the green one: those two lines never cross.
TEST(FixErrorEllipse, NoneWithoutACrossing) {
  EXPECT_FALSE(FixErrorEllipse(Chain0A, GreenPurple, 3390.0, 900.0, kDefaultLaneSigma));
  EXPECT_FALSE(FixErrorEllipse(Chain7B, Auto, 3340.0, 650.0, kDefaultLaneSigma));
  EXPECT_FALSE(FixErrorEllipse(static_cast<ChainId>(4), RedGreen, 3340.0, 650.0, 0.05));
}

// Weak crossings, where the straight-line ellipse of the azimuths' gradients
// held too few of the truths: found by scanning each chain's pairs for fixes
// of noisy readings (0.05 lane) falling outside it, at 1.3 to 6 degrees.
class WeakCrossingEllipse : public testing::TestWithParam<EllipseCase> {};

constexpr double kSigma = kDefaultLaneSigma;

// Minutes of arc to radians, the way the engine's own factors have it.
double Radians(double minutes) {
  return minutes / kMinutesPerRadian;
}

// Where `to` lies from `from`, metres east and north.
std::array<double, 2> OffsetMetres(GeoPosition from, GeoPosition to) {
  const double lat1 = Radians(from.latMinutes), lon1 = Radians(from.lonMinutes);
  const double lat2 = Radians(to.latMinutes), lon2 = Radians(to.lonMinutes);
  const double metres = EllipsoidDistance(lat1, lon1, lat2, lon2);
  const double azimuth = SectionAzimuth(lat1, lon1, lat2, lon2);
  return {metres * std::sin(azimuth), metres * std::cos(azimuth)};
}

bool Holds(const ErrorEllipse& ellipse, GeoPosition centre, GeoPosition truth) {
  const auto [east, north] = OffsetMetres(centre, truth);
  const double azimuth = ellipse.majorAzimuthDegrees * kRadiansPerDegree;
  const double along =
      (east * std::sin(azimuth) + north * std::cos(azimuth)) / ellipse.semiMajorMetres;
  const double across =
      (east * std::cos(azimuth) - north * std::sin(azimuth)) / ellipse.semiMinorMetres;
  return along * along + across * across <= 1.0;
}

// The fix of the pair's two lane counts `counts` (lanes since each
// pattern's start), solved from `start`.
std::optional<GeoPosition> FixOfCounts(const EllipseCase& c, const std::array<double, 4>& counts,
                                       GeoPosition start) {
  const PreparedChain& chain = *PreparedChainOf(c.chain);
  ReadingOffsets offsets;
  for (Pattern pattern : PatternsOf(c.pair))
    offsets.offset[IndexOf(pattern)] =
        counts[IndexOf(pattern)] * chain.WavelengthOf(pattern) - chain.BaselineOf(pattern);
  return SolveFix(chain, offsets, start, c.pair);
}

// Normal draws from a generator whose sequence the standard fixes.
class Noise {
 public:
  double Next() {
    const double u = 1.0 - Uniform();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * 3.141592653589793 * Uniform());
  }

 private:
  double Uniform() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
  std::mt19937_64 engine_{7};
};

// The stated ellipse against the spread of the fixes themselves: readings at
// the truth with a normal error, solved, and the truth inside the ellipse
// stated at each fix, as a user would see it. The straight lines' ellipse of
// the azimuths' gradients held 88 to 92 % of them here.
TEST_P(WeakCrossingEllipse, HoldsNinetyFivePercentOfTruths) {
  const EllipseCase& c = GetParam();
  const GeoPosition truth{c.latMinutes, c.lonMinutes};
  const std::array<double, 4> exact = LaneCountsAt(*PreparedChainOf(c.chain), truth);
  const std::optional<GeoPosition> itself = FixOfCounts(c, exact, truth);
  ASSERT_TRUE(itself);
  ASSERT_LT(std::hypot(OffsetMetres(truth, *itself)[0], OffsetMetres(truth, *itself)[1]), 5.0);

  constexpr int kDraws = 1000;
  Noise noise;
  int fixes = 0, stated = 0;
  for (int draw = 0; draw < kDraws; ++draw) {
    std::array<double, 4> counts = exact;
    for (Pattern pattern : PatternsOf(c.pair))
      counts[IndexOf(pattern)] += kSigma * noise.Next();
    const std::optional<GeoPosition> fix = FixOfCounts(c, counts, truth);
    if (!fix)
      continue;
    ++fixes;
    stated += Holds(*FixErrorEllipse(c.chain, c.pair, fix->latMinutes, fix->lonMinutes, kSigma),
                    *fix, truth);
  }
  ASSERT_GE(fixes, 0.98 * kDraws);
  // With 1000 draws a share of 0.95 is known to about 0.007.
  EXPECT_GE(stated, 0.935 * fixes);
  EXPECT_LE(stated, 0.985 * fixes);
}

// The stated ellipse against the fixes solved at readings shifted by the 95 %
// reading error in the direction that moves the fix along the major axis
// (on straight lines exactly one semi-major axis): its major axis reaches the
// farther of the two, while its minor axis, azimuth and crossing angle are
// those of the straight lines of the lane counts' own gradients.
TEST_P(WeakCrossingEllipse, ReachesTheFixesOfShiftedReadings) {
  const EllipseCase& c = GetParam();
  const GeoPosition truth{c.latMinutes, c.lonMinutes};
  const ErrorEllipse stated = *FixErrorEllipse(c.chain, c.pair, c.latMinutes, c.lonMinutes, kSigma);
  const ErrorEllipse straight = FromFiniteDifferences(c, kSigma);
  EXPECT_LT(stated.crossingAngleDegrees, kWeakCrossingDegrees);
  EXPECT_NEAR(stated.semiMinorMetres, straight.semiMinorMetres, 0.005 * straight.semiMinorMetres);
  EXPECT_NEAR(stated.majorAzimuthDegrees, straight.majorAzimuthDegrees, 0.05);
  EXPECT_NEAR(stated.crossingAngleDegrees, straight.crossingAngleDegrees, 0.01);

  // The lane counts' change per metre along the major axis, from central
  // differences over a few metres.
  const double azimuth = stated.majorAzimuthDegrees * kRadiansPerDegree;
  const double step = 5.0;  // metres
  const auto moved = [&](double metres) {
    const double north = metres * std::cos(azimuth), east = metres * std::sin(azimuth);
    return GeoPosition{c.latMinutes + north / 1852.0,
                       c.lonMinutes + east / (1852.0 * std::cos(Radians(c.latMinutes)))};
  };
  const std::array<double, 4> exact = LaneCountsAt(*PreparedChainOf(c.chain), truth);
  const std::array<double, 4> ahead = LaneCountsAt(*PreparedChainOf(c.chain), moved(step));
  const std::array<double, 4> behind = LaneCountsAt(*PreparedChainOf(c.chain), moved(-step));
  const double metres =
      std::hypot(OffsetMetres(truth, moved(step))[0], OffsetMetres(truth, moved(step))[1]);
  const auto [first, second] = PatternsOf(c.pair);
  double gradient[2] = {(ahead[IndexOf(first)] - behind[IndexOf(first)]) / (2.0 * metres),
                        (ahead[IndexOf(second)] - behind[IndexOf(second)]) / (2.0 * metres)};
  const double norm = std::hypot(gradient[0], gradient[1]);
  const double shift = std::sqrt(kChiSquare95TwoDegrees) * kSigma;  // lanes

  double farthest = 0.0;
  for (double way : {1.0, -1.0}) {
    std::array<double, 4> counts = exact;
    counts[IndexOf(first)] += way * shift * gradient[0] / norm;
    counts[IndexOf(second)] += way * shift * gradient[1] / norm;
    const std::optional<GeoPosition> fix = FixOfCounts(c, counts, truth);
    ASSERT_TRUE(fix);
    const auto [east, north] = OffsetMetres(truth, *fix);
    farthest = std::fmax(farthest, std::hypot(east, north));
  }
  // The lines bend: the shifted fixes lie beyond the straight lines' reach,
  // and the stated ellipse reaches them. (Where the two crossings of the lines
  // come within the reading error it reaches farther, over the other one; the
  // coverage above bounds that.)
  EXPECT_GT(farthest, 1.02 * straight.semiMajorMetres);
  EXPECT_GE(stated.semiMajorMetres, 0.98 * farthest);
}

INSTANTIATE_TEST_SUITE_P(
    FlatCrossings, WeakCrossingEllipse,
    testing::Values(EllipseCase{Chain0A, RedGreen, 3253.928, 633.991},     // 54:13.9 / 10:34.0
                    EllipseCase{Chain7B, GreenPurple, 3450.592, 606.934},  // 57:30.6 / 10:06.9
                    EllipseCase{Chain9B, GreenPurple, 3211.487, 626.812},  // 53:31.5 / 10:26.8
                    EllipseCase{Chain10B, RedGreen, 3653.571, 395.525}));  // 60:53.6 / 6:35.5

// Where the lane field bends over the ellipse: near the master's rear and
// near a slave on its baseline's extension, found by scanning around each
// station for fixes of readings moved by the 95 % reading error whose
// straight lines' ellipse did not hold the truth.
class BendingFieldEllipse : public testing::TestWithParam<EllipseCase> {};

// Readings at the truth moved by 0.9 of the 95 % error that the
// calculation's ellipse is drawn for (uncorrected readings: the reading error
// and the fixed errors' allowance) in eight directions, as the calculation
// states them: every fix's ellipse holds the truth, `ok` or to check for
// another crossing of its lines named where they cross again a few km off
// (on straight lines each lies inside, a tenth from the edge). The ellipse
// of straight lines missed some of them here.
TEST_P(BendingFieldEllipse, HoldsTheTruthOfMovedReadings) {
  const EllipseCase& c = GetParam();
  const GeoPosition truth{c.latMinutes, c.lonMinutes};
  const std::array<double, 4> exact = LaneCountsAt(*PreparedChainOf(c.chain), truth);
  const double sigma = std::hypot(kSigma, kFixedErrorAllowanceLanes);
  const double reach = 0.9 * std::sqrt(kChiSquare95TwoDegrees) * sigma;
  const auto [first, second] = PatternsOf(c.pair);
  int fixes = 0, straightMissed = 0;
  for (int k = 0; k < 8; ++k) {
    const double turn = 2.0 * 3.141592653589793 * k / 8.0;
    CalculationRequest request;
    request.readings.chain = c.chain;
    LanesOf(request.readings, first) = exact[IndexOf(first)] + reach * std::cos(turn);
    LanesOf(request.readings, second) = exact[IndexOf(second)] + reach * std::sin(turn);
    request.position = truth;
    const CalculationResult result = Calculate(request);
    if (result.outcome != CalculationOutcome::Fix || !result.slips.empty() ||
        result.outsideCoverage)
      continue;
    ++fixes;
    ASSERT_TRUE(result.ellipse);
    EXPECT_TRUE(Holds(*result.ellipse, result.position, truth)) << "direction " << k;
    const GeoPosition fix = result.position;
    straightMissed += !Holds(
        *FixErrorEllipse(c.chain, c.pair, fix.latMinutes, fix.lonMinutes, sigma), fix, truth);
  }
  EXPECT_GE(fixes, 5);
  EXPECT_GE(straightMissed, 1);  // the field does bend here
}

INSTANTIATE_TEST_SUITE_P(
    NearTheStations, BendingFieldEllipse,
    testing::Values(EllipseCase{Chain7B, RedPurple, 3330.668, 648.874},      // the master's rear
                    EllipseCase{Chain7B, GreenPurple, 3448.935, 601.021},    // the purple slave's
                    EllipseCase{Chain7B, GreenPurple, 3297.314, 512.025}));  // the green slave's

// Where the field is near linear over the ellipse, the calculation's ellipse
// is the straight lines' one, figure for figure.
TEST(BendingFieldErrorEllipse, KeepsTheFiguresWhereTheFieldIsNearLinear) {
  for (const EllipseCase& c : {EllipseCase{Chain7B, RedGreen, 3340.0, 660.0},
                               EllipseCase{Chain7B, GreenPurple, 3330.0, 600.0},
                               EllipseCase{Chain10B, RedPurple, 3560.0, 560.0},
                               EllipseCase{Chain9B, RedGreen, 3200.0, 700.0},
                               EllipseCase{Chain7B, RedPurple, 3300.0, 690.0}}) {
    SCOPED_TRACE(testing::PrintToString(c));
    const std::optional<ErrorEllipse> straight =
        FixErrorEllipse(c.chain, c.pair, c.latMinutes, c.lonMinutes, kSigma);
    const std::optional<ErrorEllipse> held =
        BendingFieldErrorEllipse(c.chain, c.pair, c.latMinutes, c.lonMinutes, kSigma);
    ASSERT_TRUE(straight);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->semiMajorMetres, straight->semiMajorMetres);
    EXPECT_EQ(held->semiMinorMetres, straight->semiMinorMetres);
    EXPECT_EQ(held->majorAzimuthDegrees, straight->majorAzimuthDegrees);
    EXPECT_EQ(held->crossingAngleDegrees, straight->crossingAngleDegrees);
  }
}

}  // namespace
}  // namespace skerrit
