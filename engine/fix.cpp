#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/fix_iteration.h"
#include "engine/lattice.h"
#include "engine/lattice_state.h"
#include "engine/pattern.h"
#include "engine/reading_text.h"

namespace skerrit {
namespace {

constexpr double kDegreesPerMetre = 8.999280057595392e-06;  // 1/111120: a minute of arc is 1852 m
constexpr double kRadiansPerDegree = 0.017453292519943;
constexpr double kDegreesPerRadian = 57.29577951308233;
constexpr double kSettledArcSeconds = 0.1;

// The path difference (master minus slave distance, metres) that a reading
// text stands for.
double HyperbolicOffset(const char (&reading)[kReadingSize], int pattern, double wavelength,
                        double baseline) {
  const ReadingParts parts =
      ParseReadingText(std::string_view(reading, strnlen(reading, kReadingSize)));
  const detail::PatternConstants& p = detail::kPatterns[pattern];
  return ((parts.lane - p.firstLane) * p.laneReciprocal + parts.zone) * wavelength *
             p.lanesPerZone -
         baseline;
}

double OffsetOfPattern(const LatticeState& state, int pattern) {
  switch (pattern) {
    case 1:
      return state.redOffset;
    case 2:
      return state.greenOffset;
    default:
      return state.purpleOffset;
  }
}

// The slaves (i, j) crossed by each pair.
constexpr int kPairSlaves[3][2] = {{1, 2}, {1, 3}, {2, 3}};

// Written this way round so that NaN is outside too.
bool InAreaOfPositions(double latMinutes, double lonMinutes) {
  return latMinutes >= kLowestLatitudeMinutes && latMinutes <= kHighestLatitudeMinutes &&
         lonMinutes >= kLowestLongitudeMinutes && lonMinutes <= kHighestLongitudeMinutes;
}

}  // namespace

void FixCorrection(double& latCorrection, double& lonCorrection, int i, int j) {
  LatticeState& state = detail::EngineState();
  const detail::SurfacePoint(&station)[4] = detail::PreparedStations();
  const detail::SurfacePoint& position = detail::PreparedPosition();
  const double lat = state.posLat;
  const double lon = state.posLon;
  const double d0 = state.stationDist[0];

  state.stationDist[i] = detail::EllipsoidDistance(station[i], position);
  const double ri = d0 - state.stationDist[i] - OffsetOfPattern(state, i);
  state.stationDist[j] = detail::EllipsoidDistance(station[j], position);
  const double rj = d0 - state.stationDist[j] - OffsetOfPattern(state, j);

  // Moving east E and north N metres shortens the way to a station seen under
  // azimuth a by sin(a) E + cos(a) N.
  const double a0 = detail::SectionAzimuth(position, station[0]);
  const double ai = detail::SectionAzimuth(position, station[i]);
  const double aj = detail::SectionAzimuth(position, station[j]);
  const double si = std::sin(a0) - std::sin(ai);
  const double sj = std::sin(a0) - std::sin(aj);
  const double ci = std::cos(a0) - std::cos(ai);
  const double cj = std::cos(a0) - std::cos(aj);

  const double determinant = cj * si - ci * sj;
  const double north = (si * rj - sj * ri) / determinant;  // metres
  const double east = (cj * ri - ci * rj) / determinant;   // metres

  const double lat_step = north * kDegreesPerMetre * kRadiansPerDegree;
  const double lon_step = (east * kDegreesPerMetre) * (1 / position.cosLat) * kRadiansPerDegree;
  state.posLat = lat + lat_step;
  state.posLon = lon + lon_step;
  latCorrection = lat_step * kDegreesPerRadian;
  lonCorrection = lon_step * kDegreesPerRadian;
}

int SolveFix(FixRecord& record) {
  if (!detail::LoadReadings(record))
    return 0;
  return detail::IterateFix(record, detail::FixSearchMode::UpToTheStepBound);
}

namespace detail {

bool LoadReadings(const FixRecord& record) {
  if (record.chain < Chain7B || record.chain > Chain9B)
    return false;
  double wavelength[4] = {};
  LoadChain(record.chain, wavelength[1], wavelength[2], wavelength[3]);
  LatticeState& state = detail::EngineState();
  const double(&baseline)[4] = detail::PreparedChainOf(record.chain).baseline;
  state.redOffset = HyperbolicOffset(record.redReading, 1, wavelength[1], baseline[1]);
  state.greenOffset = HyperbolicOffset(record.greenReading, 2, wavelength[2], baseline[2]);
  state.purpleOffset = HyperbolicOffset(record.purpleReading, 3, wavelength[3], baseline[3]);
  return true;
}

int IterateFix(FixRecord& record, FixSearchMode mode) {
  LatticeState& state = detail::EngineState();
  state.posLat = detail::MinutesToRadians(record.latMinutes);
  state.posLon = detail::MinutesToRadians(record.lonMinutes);
  const detail::SurfacePoint(&station)[4] = detail::PreparedStations();

  // A chain without a purple pattern crosses red and green whatever is asked;
  // a pair with its purple pattern has no hyperbola to cross.
  PatternPair pair = record.pair;
  if (pair == Auto) {
    pair = record.chain == Chain0A ? RedGreen : skerrit::ChoosePair(state.posLat, state.posLon);
  }
  if (pair < RedGreen || pair > GreenPurple)
    return 0;
  record.pair = pair;
  if (record.chain == Chain0A && pair != RedGreen)
    return 0;
  const int i = kPairSlaves[pair][0];
  const int j = kPairSlaves[pair][1];

  for (int step = 0; step < kMaxFixSteps; ++step) {
    state.stationDist[0] = detail::EllipsoidDistance(station[0], detail::PreparedPosition());
    double lat_correction = 0.0;
    double lon_correction = 0.0;
    FixCorrection(lat_correction, lon_correction, i, j);
    if (!std::isfinite(lat_correction) || !std::isfinite(lon_correction))
      return 0;
    const double lat = detail::RadiansToMinutes(state.posLat);
    const double lon = detail::RadiansToMinutes(state.posLon);
    const bool in_area = InAreaOfPositions(lat, lon);
    if (mode == FixSearchMode::WhileInTheArea && !in_area)
      return 0;
    // Both must be small: a step can move far along one axis and hardly at
    // all along the other.
    if (std::fabs(lat_correction * 3600.0) <= kSettledArcSeconds &&
        std::fabs(lon_correction * 3600.0) <= kSettledArcSeconds) {
      if (!in_area)
        return 0;
      record.latMinutes = lat;
      record.lonMinutes = lon;
      return 1;
    }
  }
  return 0;
}

}  // namespace detail

}  // namespace skerrit
