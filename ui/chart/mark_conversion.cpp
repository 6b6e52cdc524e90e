#include "ui/chart/mark_conversion.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "datum/fixed_shift.h"
#include "engine/calculation.h"
#include "engine/decimal.h"
#include "engine/pattern.h"
#include "engine/units.h"
#include "text/angle_text.h"
#include "text/field_rules.h"
#include "text/slip_text.h"

namespace skerrit {
namespace {

constexpr double kThousandthsPerMinute = 1000.0;
constexpr std::string_view kNoteSeparator = "; ";

// Decimal degrees as a GPS writes them, read as the converter reads them:
// blanks around, an optional sign, digits with at most one "." or ",".
std::optional<double> DecimalDegrees(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && blank(text.back()))
    text.remove_suffix(1);
  std::string number(text);
  int points = 0;
  for (std::size_t i = 0; i < number.size(); ++i) {
    char& c = number[i];
    if (c == ',' || c == '.') {
      c = '.';
      ++points;
    } else if ((c == '-' || c == '+') ? i != 0 : (c < '0' || c > '9')) {
      return std::nullopt;
    }
  }
  std::size_t taken = 0;
  const double degrees = ReadLeadingDecimal(number, &taken);
  if (points > 1 || taken == 0 || taken != number.size())
    return std::nullopt;
  return degrees;
}

std::string Refusal(std::string_view column, std::string_view warning) {
  return std::string(column) + ": " + std::string(warning);
}

void AddNote(std::string& notes, std::string_view note) {
  if (note.empty())
    return;
  if (!notes.empty())
    notes += kNoteSeparator;
  notes += note;
}

// The dialog's warning for a calculation that gives no position; empty for one that does.
std::string NoPositionWarning(const cli::MarkRow& row, CalculationOutcome outcome) {
  switch (outcome) {
    case CalculationOutcome::Readings:
    case CalculationOutcome::Fix:
      return {};
    case CalculationOutcome::OneReading: {
      const std::string_view present = !row.red.empty()     ? "red"
                                       : !row.green.empty() ? "green"
                                                            : "purple";
      return Refusal(present, kTwoReadingsWarning);
    }
    case CalculationOutcome::NoFix:
      return std::string(kNoFixWarning);
    case CalculationOutcome::ReadingsDisagree:
      return std::string(kReadingsDisagreeWarning);
    case CalculationOutcome::TwoCrossings:
      return std::string(kMarkTwoCrossingsWarning);
    case CalculationOutcome::OutsideCoverage:
      return std::string(kOutsideCoverageWarning);
  }
  return std::string(kNoFixWarning);
}

}  // namespace

ChartMark ConvertMark(const cli::MarkRow& row, ChainId defaultChain, double laneSigma) {
  ChartMark mark;
  mark.line = row.line;
  mark.name = row.name;
  mark.input = {row.chain.empty() ? std::string(ChainName(defaultChain)) : row.chain,
                row.lat,
                row.lon,
                row.red,
                row.green,
                row.purple};
  MarkInput& input = mark.input;

  const std::optional<ChainId> chain = ChainFromNameAnyCase(input.chain);
  if (!chain) {
    mark.message = Refusal("chain", kMarkChainWarning);
    return mark;
  }
  input.chain = ChainName(*chain);

  // A GPS's position stands in for lat and lon, and is tested in their place.
  const bool fromWgs84 =
      row.lat.empty() && row.lon.empty() && (!row.wgs84Lat.empty() || !row.wgs84Lon.empty());
  if (fromWgs84) {
    const std::optional<double> lat = DecimalDegrees(row.wgs84Lat);
    const std::optional<double> lon = DecimalDegrees(row.wgs84Lon);
    if (!lat || !lon) {
      mark.message = Refusal(lat ? "wgs84_lon" : "wgs84_lat", kMarkDegreesWarning);
      return mark;
    }
    const GeoPosition onChains =
        FixedShifted({*lat * kMinutesPerDegree, *lon * kMinutesPerDegree}, ShiftWay::FromWgs84);
    const auto nearest = [](double minutes) {
      return FormatAngleText(std::round(minutes * kThousandthsPerMinute) / kThousandthsPerMinute);
    };
    input.lat = nearest(onChains.latMinutes);
    input.lon = nearest(onChains.lonMinutes);
  }
  const bool anyReading = !row.red.empty() || !row.green.empty() || !row.purple.empty();
  const bool fromMiddle = anyReading && input.lat.empty() && input.lon.empty();

  FieldTexts texts = {input.lat, input.lon, input.red, input.green, input.purple};
  const TestedFields tested = TestFields(texts, !fromMiddle);
  if (tested.refused) {
    // The columns in the order of Field.
    static constexpr std::string_view kColumns[] = {"lat", "lon", "red", "green", "purple"};
    static constexpr std::string_view kWgs84Columns[] = {"wgs84_lat", "wgs84_lon"};
    const auto field = static_cast<std::size_t>(*tested.refused);
    mark.message = Refusal(fromWgs84 && field < 2 ? kWgs84Columns[field] : kColumns[field],
                           FieldWarning(*tested.refused));
    return mark;
  }
  input.lat = std::move(TextOf(texts, Field::Latitude));
  input.lon = std::move(TextOf(texts, Field::Longitude));
  input.red = std::move(TextOf(texts, Field::Red));
  input.green = std::move(TextOf(texts, Field::Green));
  input.purple = std::move(TextOf(texts, Field::Purple));

  CalculationRequest request;
  request.chain = *chain;
  request.red = input.red;
  request.green = input.green;
  request.purple = input.purple;
  request.laneSigma = laneSigma;
  if (!fromMiddle)
    request.position = tested.position;
  const CalculationResult result = Calculate(request);
  if (std::string warning = NoPositionWarning(row, result.outcome); !warning.empty()) {
    mark.message = std::move(warning);
    AddNote(mark.message, SlipSuggestions(result.slips));
    return mark;
  }

  mark.status = StatusOf(result) == CalculationStatus::Check ? MarkStatus::Check : MarkStatus::Ok;
  mark.chain = *chain;
  mark.fix = result.outcome == CalculationOutcome::Fix;
  mark.position = result.position;
  mark.lat = FormatAngleText(result.position.latMinutes);
  mark.lon = FormatAngleText(result.position.lonMinutes);
  if (fromMiddle) {
    // The dialog needs a position to start from: the fix itself.
    input.lat = mark.lat;
    input.lon = mark.lon;
  }
  mark.red = result.red;
  mark.green = result.green;
  mark.purple = result.purple;
  mark.pair = PairName(result.pair);
  mark.ellipse = result.ellipse;
  if (result.other)
    mark.otherCrossing = result.other->position;
  // The change made, or those that would each fit better, as the converter suggests them.
  if (mark.status == MarkStatus::Check)
    AddNote(mark.message, SlipSuggestions(result.slips));
  if (result.weakCrossing)
    AddNote(mark.message, kWeakCrossingText);
  if (result.outsideCoverage)
    AddNote(mark.message, kOutsideCoverageText);
  if (IsFarFix(result))
    AddNote(mark.message, FarFixText(*result.startDistanceKm));
  return mark;
}

std::vector<ChartMark> ConvertMarks(const std::vector<cli::MarkRow>& rows, ChainId defaultChain,
                                    unsigned threads) {
  std::vector<ChartMark> marks(rows.size());
  const std::size_t parts =
      std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(rows.size(), 1));
  const std::size_t share = (rows.size() + parts - 1) / parts;
  const auto convert = [&](std::size_t first) {
    const std::size_t last = std::min(rows.size(), first + share);
    for (std::size_t n = first; n < last; ++n)
      marks[n] = ConvertMark(rows[n], defaultChain);
  };
  std::vector<std::thread> workers;
  for (std::size_t part = 1; part < parts; ++part)
    workers.emplace_back(convert, part * share);
  convert(0);
  for (std::thread& worker : workers)
    worker.join();
  return marks;
}

}  // namespace skerrit
