#include "cli/crossing_check.h"

#include <cmath>
#include <limits>
#include <string_view>

#include "engine/decimal.h"

namespace skerrit::cli {
namespace {

struct PatternLanes {
  double firstLane;  // the lane number that starts each zone
  double zoneLanes;  // lanes in one zone
};

// Red lanes 0 to 24, green 30 to 48, purple 50 to 80 in each zone.
constexpr PatternLanes kRed = {0.0, 24.0};
constexpr PatternLanes kGreen = {30.0, 18.0};
constexpr PatternLanes kPurple = {50.0, 30.0};

// Lanes counted from the start of zone 1A, so that readings on either side of
// a zone's end compare by their distance.
double LanesFromStart(std::string_view reading, const PatternLanes& pattern) {
  if (reading.size() < 4)
    return std::numeric_limits<double>::quiet_NaN();
  const int zone = (reading[0] - '1') * 10 + (reading[1] - 'A');
  return zone * pattern.zoneLanes + ReadLeadingDecimal(reading.substr(3)) - pattern.firstLane;
}

bool Agree(std::string_view given, std::string_view computed, const PatternLanes& pattern) {
  if (given.empty())
    return true;
  // Written so that a missing or unreadable reading disagrees.
  return std::fabs(LanesFromStart(given, pattern) - LanesFromStart(computed, pattern)) <=
         kAgreeingLanes;
}

}  // namespace

bool FixAgreesWithReadings(const FixRecord& fix) {
  FixRecord probe;
  probe.chain = fix.chain;
  probe.latMinutes = fix.latMinutes;
  probe.lonMinutes = fix.lonMinutes;
  ComputeReadings(probe);
  return Agree(fix.redReading, probe.redReading, kRed) &&
         Agree(fix.greenReading, probe.greenReading, kGreen) &&
         (fix.chain == Chain0A || Agree(fix.purpleReading, probe.purpleReading, kPurple));
}

}  // namespace skerrit::cli
