#include "engine/fix.h"

#include <cmath>

#include "engine/fix_step.h"
#include "engine/readings.h"
#include "engine/units.h"

namespace skerrit {

namespace detail {

FixStep FixCorrection(const PreparedChain& chain, const ReadingOffsets& offsets,
                      const SurfacePoint& position, Pattern i, Pattern j) {
  // The three stations seen from the position and the position from them,
  // in one staged go, each longitude difference's sine and cosine serving
  // both ways.
  const SurfacePoint* const stations[3] = {&chain.Master(), &chain.SlaveOf(i), &chain.SlaveOf(j)};
  const SurfacePoint* const to[3] = {&position, &position, &position};
  double azimuth[6];
  SectionAzimuthsBothWays(stations, position, 3, azimuth, azimuth + 3);
  double distance[3];
  EllipsoidDistancesAlong(stations, to, 3, azimuth, distance);
  const double d0 = distance[0];
  const double ri = d0 - distance[1] - offsets.Of(i);
  const double rj = d0 - distance[2] - offsets.Of(j);

  // Moving east E and north N metres shortens the way to a station seen under
  // azimuth a by sin(a) E + cos(a) N.
  const double a0 = azimuth[3];
  const double ai = azimuth[4];
  const double aj = azimuth[5];
  const double si = std::sin(a0) - std::sin(ai);
  const double sj = std::sin(a0) - std::sin(aj);
  const double ci = std::cos(a0) - std::cos(ai);
  const double cj = std::cos(a0) - std::cos(aj);

  const double determinant = cj * si - ci * sj;
  const double north = (si * rj - sj * ri) / determinant;  // metres
  const double east = (cj * ri - ci * rj) / determinant;   // metres

  return {north * kDegreesPerMetre * kRadiansPerDegree,
          (east * kDegreesPerMetre) * (1 / position.cosLat) * kRadiansPerDegree};
}

}  // namespace detail

double HyperbolicOffset(const PreparedChain& chain, Pattern pattern, double lanes) {
  const PatternConstants& p = ConstantsOf(pattern);
  // Of a count read from a text, the zone is the text's and the lanes within
  // it its lane number less the first, to the count's last bit: the offset is
  // the text's to within a bit or so of its sum.
  const double zone = std::trunc(lanes / p.lanesPerZone);
  const double within = lanes - zone * p.lanesPerZone;
  return (within * p.laneReciprocal + zone) * chain.WavelengthOf(pattern) * p.lanesPerZone -
         chain.BaselineOf(pattern);
}

ReadingOffsets OffsetsOfReadings(const PreparedChain& chain, const ReadingSet& readings) {
  ReadingOffsets offsets;
  for (const Pattern pattern : kAllPatterns) {
    const std::optional<double>& lanes = LanesOf(readings, pattern);
    offsets.offset[IndexOf(pattern)] = HyperbolicOffset(chain, pattern, lanes ? *lanes : 0.0);
  }
  return offsets;
}

PatternPair PairFromStart(const PreparedChain& chain, PatternPair asked, GeoPosition start) {
  if (asked != Auto)
    return asked;
  // A chain without a purple pattern crosses red and green whatever is asked.
  if (!HasPurplePattern(chain.id))
    return RedGreen;
  return ChoosePair(chain, start);
}

std::optional<GeoPosition> SolveFix(const PreparedChain& chain, const ReadingOffsets& offsets,
                                    GeoPosition start, PatternPair pair, FixSearchMode mode) {
  // A pair with the purple pattern of "0A" has no hyperbola to cross.
  if (!IsFixPair(pair) || (!HasPurplePattern(chain.id) && pair != RedGreen))
    return std::nullopt;
  const auto [i, j] = PatternsOf(pair);
  double lat = MinutesToRadians(start.latMinutes);
  double lon = MinutesToRadians(start.lonMinutes);
  for (int step = 0; step < kMaxFixSteps; ++step) {
    const detail::FixStep correction =
        detail::FixCorrection(chain, offsets, detail::PrepareSurfacePoint(lat, lon), i, j);
    lat = lat + correction.latRadians;
    lon = lon + correction.lonRadians;
    const double lat_degrees = correction.latRadians * kDegreesPerRadian;
    const double lon_degrees = correction.lonRadians * kDegreesPerRadian;
    if (!std::isfinite(lat_degrees) || !std::isfinite(lon_degrees))
      return std::nullopt;
    const GeoPosition at{RadiansToMinutes(lat), RadiansToMinutes(lon)};
    const bool in_area = InAreaOfPositions(at.latMinutes, at.lonMinutes);
    if (mode == FixSearchMode::WhileInTheArea && !in_area)
      return std::nullopt;
    // Both must be small: a step can move far along one axis and hardly at
    // all along the other.
    if (std::fabs(lat_degrees * kArcSecondsPerDegree) <= kSettledArcSeconds &&
        std::fabs(lon_degrees * kArcSecondsPerDegree) <= kSettledArcSeconds) {
      if (!in_area)
        return std::nullopt;
      return at;
    }
  }
  return std::nullopt;
}

}  // namespace skerrit
