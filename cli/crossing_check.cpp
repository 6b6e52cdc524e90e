#include "cli/crossing_check.h"

#include <cmath>
#include <string_view>

#include "engine/reading_text.h"

namespace skerrit::cli {
namespace {

// Lanes are counted from the start of the pattern, so that readings on either
// side of a zone's end compare by their distance.
bool Agree(std::string_view given, std::string_view computed, int pattern) {
  if (given.empty())
    return true;
  // Written so that a missing or unreadable reading disagrees.
  return std::fabs(LaneCountOfReading(given, pattern) - LaneCountOfReading(computed, pattern)) <=
         kAgreeingLanes;
}

}  // namespace

bool FixAgreesWithReadings(const FixRecord& fix) {
  FixRecord probe;
  probe.chain = fix.chain;
  probe.latMinutes = fix.latMinutes;
  probe.lonMinutes = fix.lonMinutes;
  ComputeReadings(probe);
  return Agree(fix.redReading, probe.redReading, 1) &&
         Agree(fix.greenReading, probe.greenReading, 2) &&
         (fix.chain == Chain0A || Agree(fix.purpleReading, probe.purpleReading, 3));
}

}  // namespace skerrit::cli
