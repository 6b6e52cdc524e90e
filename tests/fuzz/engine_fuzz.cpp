// The engine on records made from the input: SolveFix and ComputeReadings on
// the records, the fix search and the whole calculation on their readings'
// lane counts, each on raw values (any chain number, positions that are NaN,
// infinite or huge, reading texts of any bytes) and on readings computed at a
// position inside the area of positions.
//
// Input, front to back (see InputBytes; short inputs are padded with zeros):
//   uint8   flags: bits 0 to 2 drop the computed red, green, purple reading;
//           bit 3 gives the search an approximate position; bit 4 starts from
//           the raw position instead of near the computed one; bits 5 and 6
//           replace the computed red, green or purple (1 to 3) reading with
//           the first raw text
//   int32   chain, raw (SolveFix only; the rest take it modulo 4)
//   int32   pair, raw (SolveFix of the computed readings takes it modulo 4)
//   double  latitude, longitude, minutes of arc, raw
//   uint32  latitude, longitude of the computed position, as fractions of
//           the area of positions
//   int16   latitude, longitude of the start from the computed position,
//           hundredths of a minute of arc
//   uint16  reading error of the ellipse: (value + 1) / 65536 lanes
//   the red, green and purple reading texts, each ended by a line feed
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "engine/calculation.h"
#include "engine/fix_search.h"
#include "engine/geometry.h"
#include "fuzz_check.h"
#include "input_bytes.h"
#include "record/fix_record.h"
#include "record/lattice.h"
#include "text/lane_reading.h"
#include "text/reading_text.h"

namespace skerrit::fuzz {
namespace {

constexpr std::uint8_t kDropRed = 1 << 0;
constexpr std::uint8_t kDropGreen = 1 << 1;
constexpr std::uint8_t kDropPurple = 1 << 2;
constexpr std::uint8_t kGiveApproximate = 1 << 3;
constexpr std::uint8_t kStartFromRaw = 1 << 4;
constexpr int kReplaceShift = 5;
constexpr std::uint8_t kReplaceMask = 3;

// A raw text may run past the record's field, which cuts it.
constexpr std::size_t kRawTextBytes = kReadingSize + 4;
constexpr double kHundredthsPerMinute = 100.0;
constexpr double kSigmaSteps = 65536.0;

constexpr double kMetresPerKilometre = 1000.0;

// Raw values are brought into the table's chains and the pairs SolveFix takes
// (Auto included) by their remainder.
constexpr std::uint32_t kChainCount = 4;
constexpr std::uint32_t kPairCount = 4;

bool InArea(double latMinutes, double lonMinutes) {
  return latMinutes >= kLowestLatitudeMinutes && latMinutes <= kHighestLatitudeMinutes &&
         lonMinutes >= kLowestLongitudeMinutes && lonMinutes <= kHighestLongitudeMinutes;
}

bool InArea(GeoPosition position) {
  return InArea(position.latMinutes, position.lonMinutes);
}

std::string PositionText(double latMinutes, double lonMinutes) {
  return Exact(latMinutes) + ", " + Exact(lonMinutes);
}

std::string PositionText(GeoPosition position) {
  return PositionText(position.latMinutes, position.lonMinutes);
}

std::string TextOf(const char (&field)[kReadingSize]) {
  return std::string(field, strnlen(field, kReadingSize));
}

std::string RecordText(const FixRecord& record) {
  return "chain " + std::to_string(record.chain) + ", pair " + std::to_string(record.pair) +
         ", readings " + Quoted(TextOf(record.redReading)) + " " +
         Quoted(TextOf(record.greenReading)) + " " + Quoted(TextOf(record.purpleReading)) +
         ", position " + PositionText(record.latMinutes, record.lonMinutes);
}

std::string LanesText(const std::optional<double>& lanes) {
  return lanes ? Exact(*lanes) : std::string("none");
}

std::string ReadingsText(const ReadingSet& readings) {
  return "chain " + std::to_string(readings.chain) + ", lanes " + LanesText(readings.red) + " " +
         LanesText(readings.green) + " " + LanesText(readings.purple);
}

bool SameOrBothNaN(double before, double after) {
  if (std::isnan(before) && std::isnan(after))
    return true;
  return std::memcmp(&before, &after, sizeof before) == 0;
}

bool IsFixPair(PatternPair pair, ChainId chain) {
  if (chain == Chain0A)
    return pair == RedGreen;
  return pair == RedGreen || pair == RedPurple || pair == GreenPurple;
}

void CheckSolveFix(const FixRecord& given) {
  FixRecord record = given;
  const int solved = SolveFix(record);
  const std::string detail = RecordText(given) + " -> " + RecordText(record);
  Require(solved == 0 || solved == 1, "SolveFix answers 0 or 1", detail);
  if (given.chain < Chain7B || given.chain > Chain9B)
    Require(solved == 0, "SolveFix refuses a chain outside the table", detail);
  if (solved == 1) {
    Require(InArea(record.latMinutes, record.lonMinutes),
            "a fix of SolveFix is finite and inside the area of positions", detail);
  } else {
    Require(SameOrBothNaN(given.latMinutes, record.latMinutes) &&
                SameOrBothNaN(given.lonMinutes, record.lonMinutes),
            "a failed SolveFix leaves the position as it came in", detail);
  }
}

// Every reading is in its standard form and in range: NormalizeReading
// accepts it unchanged.
void CheckReadingAccepted(const std::string& reading, Pattern pattern, const std::string& detail) {
  Require(!reading.empty(), "a position inside the area has a reading of every pattern",
          "pattern " + std::to_string(static_cast<int>(pattern)) + ", " + detail);
  int valid = -1;
  const std::string standard = NormalizeReading(reading, pattern, valid);
  Require(valid == 1 && standard == reading,
          "a computed reading is accepted unchanged by NormalizeReading",
          "pattern " + std::to_string(static_cast<int>(pattern)) + " gave " + Quoted(standard) +
              ", " + detail);
}

// A chain outside the table is refused by every entry, whatever was loaded
// before: no reading, no fix.
void CheckOutsideTheTable(const FixRecord& given) {
  if (given.chain >= Chain7B && given.chain <= Chain9B)
    return;
  FixRecord record = given;
  ComputeReadings(record);
  const std::string detail = RecordText(given) + " -> " + RecordText(record);
  Require(record.redReading[0] == '\0' && record.greenReading[0] == '\0' &&
              record.purpleReading[0] == '\0' && record.pair == RedGreen,
          "ComputeReadings on a chain outside the table writes no reading and red/green", detail);
  CalculationRequest request;
  request.readings.chain = given.chain;
  request.position = GeoPosition{given.latMinutes, given.lonMinutes};
  Require(Calculate(request).outcome == CalculationOutcome::NoFix,
          "a calculation on a chain outside the table gives no result", detail);
}

// ComputeReadings on `given`, whose chain is one of the table's. Returns the
// record with its readings.
FixRecord CheckComputeReadings(const FixRecord& given) {
  FixRecord record = given;
  ComputeReadings(record);
  const std::string detail = RecordText(given) + " -> " + RecordText(record);
  Require(SameOrBothNaN(given.latMinutes, record.latMinutes) &&
              SameOrBothNaN(given.lonMinutes, record.lonMinutes),
          "ComputeReadings leaves the position as it was", detail);
  Require(IsFixPair(record.pair, record.chain),
          "ComputeReadings names a pair of the chain's patterns", detail);
  if (record.chain == Chain0A)
    Require(std::memcmp(record.purpleReading, given.purpleReading, kReadingSize) == 0,
            "ComputeReadings leaves the purple reading of \"0A\" untouched", detail);
  if (InArea(record.latMinutes, record.lonMinutes)) {
    CheckReadingAccepted(TextOf(record.redReading), Pattern::Red, detail);
    CheckReadingAccepted(TextOf(record.greenReading), Pattern::Green, detail);
    if (record.chain != Chain0A)
      CheckReadingAccepted(TextOf(record.purpleReading), Pattern::Purple, detail);
  }
  return record;
}

void CheckOtherCrossing(const std::optional<OtherCrossing>& other, const std::string& detail) {
  if (!other)
    return;
  Require(InArea(other->position), "another crossing is finite and inside the area of positions",
          PositionText(other->position) + ", " + detail);
  Require(std::isfinite(other->distanceKm) &&
              other->distanceKm * kMetresPerKilometre > kSameCrossingMetres,
          "another crossing lies more than kSameCrossingMetres from the fix",
          Exact(other->distanceKm) + " km, " + detail);
}

void CheckResidual(const std::optional<double>& residual, bool threeReadings,
                   const std::string& detail) {
  if (!threeReadings) {
    Require(!residual, "a fix of two readings has no residual", detail);
    return;
  }
  Require(residual.has_value() && std::fabs(*residual) <= kAgreeingLanes,
          "a fix of three readings has a residual that agrees",
          (residual ? Exact(*residual) : std::string("none")) + ", " + detail);
}

std::string ApproximateText(std::optional<GeoPosition> approximate) {
  return approximate ? "from " + PositionText(*approximate) : std::string("from the middle");
}

void CheckSearch(const ReadingSet& readings, PatternPair pair,
                 std::optional<GeoPosition> approximate) {
  const FixSearchResult result = SearchFix(readings, pair, approximate);
  const bool three = pair == Auto && readings.chain != Chain0A;
  const std::string detail = ReadingsText(readings) + ", pair " + std::to_string(pair) + " " +
                             ApproximateText(approximate);
  switch (result.outcome) {
    case FixOutcome::Found:
      Require(InArea(result.fix), "a fix found is finite and inside the area of positions",
              PositionText(result.fix) + ", " + detail);
      Require(IsFixPair(result.pair, readings.chain), "a fix found names its pair", detail);
      CheckResidual(result.residualLanes, three, detail);
      CheckOtherCrossing(result.other, detail);
      break;
    case FixOutcome::NoFix:
      break;
    case FixOutcome::ReadingsDisagree:
      Require(three, "only three readings can disagree", detail);
      break;
    case FixOutcome::TwoCrossings:
      Require(!three && !approximate,
              "only two readings without an approximate position are refused as two crossings",
              detail);
      break;
  }
}

void CheckEllipse(const std::optional<ErrorEllipse>& ellipse, const std::string& detail) {
  if (!ellipse)
    return;
  const std::string figures = "axes " + Exact(ellipse->semiMajorMetres) + " " +
                              Exact(ellipse->semiMinorMetres) + ", azimuth " +
                              Exact(ellipse->majorAzimuthDegrees) + ", crossing " +
                              Exact(ellipse->crossingAngleDegrees) + ", " + detail;
  Require(std::isfinite(ellipse->semiMajorMetres) && std::isfinite(ellipse->semiMinorMetres) &&
              ellipse->semiMinorMetres >= 0.0 &&
              ellipse->semiMajorMetres >= ellipse->semiMinorMetres,
          "an ellipse has finite axes, the major at least the minor, neither negative", figures);
  Require(ellipse->majorAzimuthDegrees >= 0.0 && ellipse->majorAzimuthDegrees < 180.0,
          "an ellipse's azimuth lies in [0, 180)", figures);
  Require(ellipse->crossingAngleDegrees >= 0.0 && ellipse->crossingAngleDegrees <= 90.0,
          "a crossing angle lies in [0, 90]", figures);
}

// A slip names a reading as typed and a standard reading for it, a check
// is a fix with slips or alternatives or a position outside the coverage, a
// corrected fix is one the corrected set agrees with, and each alternative
// lies as far from the fix as it says.
void CheckSlips(const CalculationRequest& request, const CalculationResult& result,
                const std::string& detail) {
  Require(result.slips.size() <= kMostSlipsNamed, "at most three slips are named", detail);
  const bool position =
      result.outcome == CalculationOutcome::Fix || result.outcome == CalculationOutcome::Readings;
  Require((StatusOf(result) == CalculationStatus::Check) ==
              (position &&
               (!result.slips.empty() || !result.alternatives.empty() || result.outsideCoverage)),
          "a check is a fix with slips or alternatives, or a position outside the chain's coverage",
          detail);
  Require(result.slips.empty() || result.outcome == CalculationOutcome::Fix ||
              result.outcome == CalculationOutcome::ReadingsDisagree,
          "only a fix or disagreeing readings name slips", detail);
  Require(!result.corrected || !result.slips.empty(), "a corrected fix names its slip first",
          detail);
  Require(result.alternatives.size() < kMostSlipsNamed, "at most two alternatives are named",
          detail);
  for (const CalculationResult::Alternative& alternative : result.alternatives)
    Require(std::fabs(alternative.distanceMetres -
                      DistanceMetres(result.position, alternative.position)) < 1.0,
            "an alternative lies as far from the fix as it says", detail);
  for (const ReadingSlip& slip : result.slips) {
    const std::optional<double>& typed = LanesOf(request.readings, slip.pattern);
    Require(typed && slip.typed == *typed, "a slip names the reading as typed", detail);
    CheckReadingAccepted(LaneReadingText(slip.corrected, slip.pattern), slip.pattern, detail);
  }
  if (result.corrected && result.outcome == CalculationOutcome::Fix) {
    const ReadingSet corrected = WithSlipCorrected(request.readings, result.slips[0]);
    Require(ReadingsAgreeAt(corrected, result.position),
            "the corrected readings agree at the corrected fix", detail);
  }
}

void CheckCalculation(const CalculationRequest& request) {
  const CalculationResult result = Calculate(request);
  const ReadingSet& typed = request.readings;
  const std::string detail = ReadingsText(typed) + " " + ApproximateText(request.position) +
                             ", sigma " + Exact(request.laneSigma) + ", outcome " +
                             std::to_string(static_cast<int>(result.outcome));
  CheckEllipse(result.ellipse, detail);
  if (typed.chain == Chain0A)
    Require(!result.readings.purple, "a calculation on \"0A\" has no purple reading", detail);
  CheckSlips(request, result, detail);
  switch (result.outcome) {
    case CalculationOutcome::Fix:
      Require(InArea(result.position), "a fix is finite and inside the area of positions",
              PositionText(result.position) + ", " + detail);
      Require(result.ellipse.has_value(), "a fix has an ellipse", detail);
      Require(result.readings.red == typed.red && result.readings.green == typed.green &&
                  (typed.chain == Chain0A || result.readings.purple == typed.purple),
              "a fix carries the readings as given", detail);
      CheckResidual(result.residualLanes,
                    typed.red && typed.green && typed.purple && typed.chain != Chain0A, detail);
      CheckOtherCrossing(result.other, detail);
      break;
    case CalculationOutcome::Readings:
      if (InArea(*request.position)) {
        CheckReadingAccepted(ReadingText(result.readings.red, Pattern::Red), Pattern::Red, detail);
        CheckReadingAccepted(ReadingText(result.readings.green, Pattern::Green), Pattern::Green,
                             detail);
        if (typed.chain != Chain0A)
          CheckReadingAccepted(ReadingText(result.readings.purple, Pattern::Purple),
                               Pattern::Purple, detail);
      }
      break;
    default:
      break;
  }
}

// The lane count of a typed reading's standard form, or none when it is
// empty or refused, as the front ends hand readings to the calculation.
std::optional<double> Standard(const std::string& typed, Pattern pattern) {
  int valid = 0;
  const std::string standard = NormalizeReading(typed, pattern, valid);
  return valid == 1 ? ReadingLanes(standard, pattern) : std::nullopt;
}

// The lane counts of `record`'s texts as they stand, any bytes (an empty
// text none), for the search.
ReadingSet RawReadings(const FixRecord& record) {
  ReadingSet readings;
  readings.chain = record.chain;
  for (const Pattern pattern : kAllPatterns)
    LanesOf(readings, pattern) = ReadingLanes(ReadingOf(record, pattern), pattern);
  return readings;
}

CalculationRequest AsRequest(const FixRecord& record, std::optional<GeoPosition> position,
                             double laneSigma) {
  CalculationRequest request;
  request.readings = {record.chain, Standard(TextOf(record.redReading), Pattern::Red),
                      Standard(TextOf(record.greenReading), Pattern::Green),
                      Standard(TextOf(record.purpleReading), Pattern::Purple)};
  request.position = position;
  request.laneSigma = laneSigma;
  return request;
}

// One of the area's positions: `fraction` of the way from its lowest bound
// to its highest, bounds included.
double InsideArea(std::uint32_t fraction, double lowest, double highest) {
  return lowest + (highest - lowest) * (static_cast<double>(fraction) / UINT32_MAX);
}

}  // namespace
}  // namespace skerrit::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace skerrit;
  using namespace skerrit::fuzz;
  InputBytes input(data, size);
  const auto flags = input.Next<std::uint8_t>();
  const auto rawChain = input.Next<std::int32_t>();
  const auto rawPair = input.Next<std::int32_t>();
  const auto rawLat = input.Next<double>();
  const auto rawLon = input.Next<double>();
  const auto areaLat = input.Next<std::uint32_t>();
  const auto areaLon = input.Next<std::uint32_t>();
  const auto startLat = input.Next<std::int16_t>();
  const auto startLon = input.Next<std::int16_t>();
  const double laneSigma = (input.Next<std::uint16_t>() + 1.0) / kSigmaSteps;
  const std::string rawRed = input.NextLine(kRawTextBytes);
  const std::string rawGreen = input.NextLine(kRawTextBytes);
  const std::string rawPurple = input.NextLine(kRawTextBytes);

  FixRecord raw;
  raw.chain = static_cast<ChainId>(rawChain);
  raw.pair = static_cast<PatternPair>(rawPair);
  raw.latMinutes = rawLat;
  raw.lonMinutes = rawLon;
  StoreReadingText(rawRed, raw.redReading);
  StoreReadingText(rawGreen, raw.greenReading);
  StoreReadingText(rawPurple, raw.purpleReading);
  CheckSolveFix(raw);
  CheckOutsideTheTable(raw);

  // From here on a chain of the table.
  raw.chain = static_cast<ChainId>(static_cast<std::uint32_t>(rawChain) % kChainCount);
  CheckSolveFix(raw);
  CheckComputeReadings(raw);
  const std::optional<GeoPosition> rawApproximate =
      flags & kGiveApproximate ? std::optional<GeoPosition>({rawLat, rawLon}) : std::nullopt;
  const ReadingSet rawReadings = RawReadings(raw);
  if (const std::optional<PatternPair> pair = PairForReadings(rawReadings))
    CheckSearch(rawReadings, *pair, rawApproximate);
  CheckCalculation(AsRequest(raw, GeoPosition{rawLat, rawLon}, laneSigma));
  CheckCalculation(AsRequest(raw, rawApproximate, laneSigma));

  // Readings of a position inside the area, some dropped or replaced, solved
  // from near there or from the raw position.
  FixRecord at = raw;
  at.latMinutes = InsideArea(areaLat, kLowestLatitudeMinutes, kHighestLatitudeMinutes);
  at.lonMinutes = InsideArea(areaLon, kLowestLongitudeMinutes, kHighestLongitudeMinutes);
  FixRecord readings = CheckComputeReadings(at);
  FixRecord none;
  none.chain = at.chain;
  CheckCalculation(AsRequest(none, GeoPosition{at.latMinutes, at.lonMinutes}, laneSigma));
  if (flags & kDropRed)
    readings.redReading[0] = '\0';
  if (flags & kDropGreen)
    readings.greenReading[0] = '\0';
  if (flags & kDropPurple)
    readings.purpleReading[0] = '\0';
  switch ((flags >> kReplaceShift) & kReplaceMask) {
    case 1:
      StoreReadingText(rawRed, readings.redReading);
      break;
    case 2:
      StoreReadingText(rawRed, readings.greenReading);
      break;
    case 3:
      StoreReadingText(rawRed, readings.purpleReading);
      break;
    default:
      break;
  }
  const GeoPosition start = flags & kStartFromRaw
                                ? GeoPosition{rawLat, rawLon}
                                : GeoPosition{at.latMinutes + startLat / kHundredthsPerMinute,
                                              at.lonMinutes + startLon / kHundredthsPerMinute};
  readings.latMinutes = start.latMinutes;
  readings.lonMinutes = start.lonMinutes;
  readings.pair = static_cast<PatternPair>(static_cast<std::uint32_t>(rawPair) % kPairCount);
  CheckSolveFix(readings);
  const std::optional<GeoPosition> approximate =
      flags & kGiveApproximate ? std::optional<GeoPosition>(start) : std::nullopt;
  const ReadingSet searched = RawReadings(readings);
  if (const std::optional<PatternPair> pair = PairForReadings(searched))
    CheckSearch(searched, *pair, approximate);
  CheckCalculation(AsRequest(readings, approximate, laneSigma));
  return 0;
}
