#include "engine/calibration_report.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/calibration_build.h"
#include "engine_test_support.h"

namespace skerrit {
namespace {

TEST(CalibrationReport, TheMarksFixesComeCloserCorrectedFromTheOthers) {
  const Calibration calibration = BuildCalibration(test::GridOfMarks(), {});
  const CalibrationMetres metres = LeaveOneOutMetres(calibration, Chain7B);
  EXPECT_GT(metres.before, 5.0 * metres.after);
  EXPECT_GT(metres.after, 0.0);  // the wave between the marks leaves something

  // A chain without used marks has no fix to measure.
  const CalibrationMetres none = LeaveOneOutMetres(calibration, Chain9B);
  EXPECT_EQ(none.before, 0.0);
  EXPECT_EQ(none.after, 0.0);
}

}  // namespace
}  // namespace skerrit
