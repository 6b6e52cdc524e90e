// How far the dialog's fixed WGS84 shift lies from PROJ's ED50 -> WGS84
// transformation over the area of positions (40 to 70 degrees north, 1 to 20
// degrees east): both shifts of every point of a grid, the distance between
// the two WGS84 positions in metres, and its largest, median and smallest
// value. docs/performance.md quotes its output.
//   shift_difference [STEP_MINUTES [SOUTH NORTH WEST EAST]]
// STEP_MINUTES is the grid step, minutes of arc (default 15); the four bounds
// of a smaller area are whole or decimal degrees (the chains' coverage is
// about 51 61 3 20).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "datum/datum_shift.h"
#include "engine/geometry.h"
#include "engine/units.h"
#include "text/decimal.h"

namespace {

using skerrit::datum::DatumShift;

constexpr double kDefaultStepMinutes = 15.0;

double ToRadians(double degrees) {
  return degrees * skerrit::kRadiansPerDegree;
}

struct Sample {
  double metres;
  skerrit::GeoPosition at;
};

}  // namespace

int main(int argc, char** argv) {
  const auto argument = [&](int i, double otherwise) {
    return argc > i ? skerrit::ReadLeadingDecimal(std::string(argv[i])) : otherwise;
  };
  const double step = argument(1, kDefaultStepMinutes);
  const double south = argument(2, skerrit::kLowestLatitudeMinutes / 60.0) * 60.0;
  const double north = argument(3, skerrit::kHighestLatitudeMinutes / 60.0) * 60.0;
  const double west = argument(4, skerrit::kLowestLongitudeMinutes / 60.0) * 60.0;
  const double east = argument(5, skerrit::kHighestLongitudeMinutes / 60.0) * 60.0;
  if (!(step > 0.0) || (argc != 2 && argc != 6 && argc != 1) || !(south <= north) ||
      !(west <= east)) {
    std::fputs("usage: shift_difference [STEP_MINUTES [SOUTH NORTH WEST EAST]]\n", stderr);
    return 2;
  }
  if (const auto prepared = skerrit::datum::PrepareDatumShift(DatumShift::Proj); !prepared) {
    std::fprintf(stderr, "shift_difference: %s\n", prepared.Reason().c_str());
    return 1;
  }
  std::vector<Sample> samples;
  for (double lat = south; lat <= north; lat += step) {
    for (double lon = west; lon <= east; lon += step) {
      const skerrit::GeoPosition at{lat, lon};
      const auto fixed = skerrit::datum::ToWgs84(at, DatumShift::Fixed);
      const auto proj = skerrit::datum::ToWgs84(at, DatumShift::Proj);
      if (!fixed || !proj) {
        std::fprintf(stderr, "shift_difference: PROJ cannot transform %.3f' %.3f'\n", lat, lon);
        return 1;
      }
      samples.push_back(
          {skerrit::EllipsoidDistance(ToRadians(fixed->latDegrees), ToRadians(fixed->lonDegrees),
                                      ToRadians(proj->latDegrees), ToRadians(proj->lonDegrees)),
           at});
    }
  }
  std::sort(samples.begin(), samples.end(),
            [](const Sample& a, const Sample& b) { return a.metres < b.metres; });
  const auto show = [](const char* what, const Sample& s) {
    std::printf("%-7s %6s m at %s N %s E\n", what, skerrit::FormatFixed(s.metres, 1).c_str(),
                skerrit::FormatFixed(s.at.latMinutes / 60.0, 2).c_str(),
                skerrit::FormatFixed(s.at.lonMinutes / 60.0, 2).c_str());
  };
  std::printf("%zu points, every %s minutes of arc\n", samples.size(),
              skerrit::FormatFixed(step, 1).c_str());
  show("largest", samples.back());
  show("median", samples[samples.size() / 2]);
  show("least", samples.front());
  return 0;
}
