#include <cmath>
#include <cstring>
#include <string>

#include "engine/decimal.h"
#include "engine/lane_count.h"
#include "engine/lattice.h"
#include "engine/lattice_state.h"
#include "engine/pattern.h"
#include "engine/reading_text.h"

namespace skerrit {
namespace {

// Lanes since the start of a pattern from the two distances of a position and
// the baseline, metres, and the wavelength, metres.
double LaneCount(double masterDistance, double slaveDistance, double baseline, double wavelength) {
  return ((masterDistance - slaveDistance) + baseline) / wavelength;
}

}  // namespace

ReadingParts ParseReadingText(std::string_view text) {
  const auto code = [&text](std::size_t i) {
    return i < text.size() ? static_cast<signed char>(text[i]) : 0;
  };
  ReadingParts parts;
  parts.zone = (code(0) - 49) * 10 + (code(1) - 65);
  parts.lane = text.size() > 3 ? ReadLeadingDecimal(text.substr(3)) : 0.0;
  return parts;
}

double LaneCountOfReading(std::string_view text, int pattern) {
  if (text.size() < 4 || pattern < 1 || pattern > 3)
    return std::nan("");
  const detail::PatternConstants& p = detail::kPatterns[pattern];
  const ReadingParts parts = ParseReadingText(text);
  return static_cast<double>(parts.zone * p.lanesPerZone) + (parts.lane - p.firstLane);
}

void StoreReadingText(std::string_view text, char (&field)[kReadingSize]) {
  const std::size_t length = text.size() < kReadingSize - 1 ? text.size() : kReadingSize - 1;
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

std::string LaneReadingText(double laneCount, int pattern) {
  if (pattern < 1 || pattern > 3)
    return {};
  const detail::PatternConstants& p = detail::kPatterns[pattern];
  const double zone_estimate = laneCount * p.laneReciprocal;
  if (!(std::fabs(zone_estimate) < 1.0e6))
    return {};                                 // also refuses NaN
  int zone = static_cast<int>(zone_estimate);  // toward zero
  const double lane = (laneCount - static_cast<double>(p.lanesPerZone * zone)) + p.firstLane;
  std::string lane_text = FormatFixed(lane, 3);
  // A lane less than half a thousandth below the end of its zone would print
  // as L + F of that zone, which no reading field accepts: it is lane F of the
  // next zone, the same count to three decimals.
  if (lane_text == FormatFixed(p.lanesPerZone + p.firstLane, 3)) {
    ++zone;
    lane_text = FormatFixed(p.firstLane, 3);
  }
  std::string text;
  text += static_cast<char>('1' + zone / 10);
  text += static_cast<char>('A' + zone % 10);
  text += ' ';
  text += lane_text;
  return text;
}

PatternPair ChoosePair(double lat, double lon) {
  return detail::ChoosePair(detail::PreparedStations(), lat, lon);
}

namespace detail {

PatternPair ChoosePair(const SurfacePoint (&station)[4], double lat, double lon) {
  const detail::SurfacePoint position = detail::PrepareSurfacePoint(lat, lon);
  double azimuth[4];
  for (int i = 0; i < 4; ++i) {
    azimuth[i] = detail::SectionAzimuth(station[i], position);
  }
  // How much wider a lane of each pattern is here than on its baseline: the
  // angle under which master and slave are seen closes as the factor grows.
  double expansion[4] = {};
  for (int k = 1; k <= 3; ++k) {
    expansion[k] = 1.0 / std::sin(std::fabs(azimuth[0] - azimuth[k]) * 0.5);
  }
  if (expansion[1] > expansion[2] && expansion[1] > expansion[3])
    return GreenPurple;
  if (expansion[2] > expansion[1] && expansion[2] > expansion[3])
    return RedPurple;
  return RedGreen;
}

}  // namespace detail

void ComputeReadings(FixRecord& record) {
  double wavelength[4] = {};
  LoadChain(record.chain, wavelength[1], wavelength[2], wavelength[3]);
  LatticeState& state = detail::EngineState();
  state.posLat = detail::MinutesToRadians(record.latMinutes);
  state.posLon = detail::MinutesToRadians(record.lonMinutes);
  record.pair = ChoosePair(state.posLat, state.posLon);

  const detail::SurfacePoint(&station)[4] = detail::PreparedStations();
  const detail::SurfacePoint& position = detail::PreparedPosition();
  for (int i = 0; i < 4; ++i) {
    state.stationDist[i] = detail::EllipsoidDistance(station[i], position);
  }
  const bool has_purple = record.chain != Chain0A;
  const int patterns = has_purple ? 3 : 2;
  char(*const fields[4])[kReadingSize] = {nullptr, &record.redReading, &record.greenReading,
                                          &record.purpleReading};
  for (int k = 1; k <= patterns; ++k) {
    const double lane_count =
        LaneCount(state.stationDist[0], state.stationDist[k],
                  detail::PreparedChainOf(record.chain).baseline[k], wavelength[k]);
    StoreReadingText(LaneReadingText(lane_count, k), *fields[k]);
  }
  if (!has_purple)
    record.pair = RedGreen;
}

std::array<double, 4> LaneCountsAt(ChainId chain, double latMinutes, double lonMinutes) {
  std::array<double, 4> counts;
  counts.fill(std::nan(""));
  if (chain < Chain7B || chain > Chain9B)
    return counts;
  const ChainEntry& entry = ChainTable[chain];
  const double wavelength[4] = {0.0, entry.redWavelength, entry.greenWavelength,
                                entry.purpleWavelength};
  const detail::PreparedChain& prepared = detail::PreparedChainOf(chain);
  const detail::SurfacePoint position = detail::PrepareSurfacePoint(
      detail::MinutesToRadians(latMinutes), detail::MinutesToRadians(lonMinutes));
  const double master = detail::EllipsoidDistance(prepared.station[0], position);
  const int patterns = chain == Chain0A ? 2 : 3;
  for (int k = 1; k <= patterns; ++k) {
    counts[static_cast<std::size_t>(k)] =
        LaneCount(master, detail::EllipsoidDistance(prepared.station[k], position),
                  prepared.baseline[k], wavelength[k]);
  }
  return counts;
}

}  // namespace skerrit
