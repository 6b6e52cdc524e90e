#include "engine/error_ellipse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/geometry.h"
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

}  // namespace
}  // namespace skerrit
