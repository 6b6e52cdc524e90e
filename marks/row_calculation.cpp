/*
 * Takes one row of a file of marks from its column texts to a calculated result. TestRowFields
 * turns the texts into a request and keeps the standard texts beside it in a TestedRow.
 * CalculateTestedRow chooses whether that request is run as it stands or as a bare position, and
 * CalculateRow runs it and derives the corrected patterns and the notes from the result.
 * PositionFound then turns an outcome without a position into the row's refusal. No state is kept
 * between rows; everything passes through the arguments.
 */
#include "marks/row_calculation.h"

#include <optional>
#include <utility>

#include "engine/chain.h"
#include "engine/pattern.h"
#include "text/angle_text.h"
#include "text/field_rules.h"
#include "text/reading_text.h"
#include "text/slip_text.h"

namespace skerrit::marks {
namespace {

constexpr std::string_view kNoteSeparator = "; ";

// A refusal for one column: its name, ": " and the dialog's warning.
files::Failure Refusal(std::string_view column, std::string_view warning) {
  return files::Failure{std::string(column) + ": " + std::string(warning)};
}

}  // namespace

// One filled WGS84 column is enough. A row with only wgs84Lon is taken here too, and
// ChainDatumPosition then refuses it for its empty wgs84_lat. A single filled lat or lon keeps the
// WGS84 columns out.
bool TakesWgs84Position(const RowFields& fields) {
  return fields.lat.empty() && fields.lon.empty() &&
         (!fields.wgs84Lat.empty() || !fields.wgs84Lon.empty());
}

// Expects a fresh `row`. A fix sought from the middle writes neither lat, lon nor
// request.position, so values of an earlier row would stay and be used as this one's. After a
// refusal `row` may be partly filled.
files::Result<void> TestRowFields(const RowFields& fields, double laneSigma,
                                  const FromWgs84Degrees& shift, const Calibration* calibration,
                                  TestedRow& row) {
  const std::optional<ChainId> chain = ChainFromNameAnyCase(fields.chain);
  if (!chain)
    return Refusal("chain", kUnknownChainWarning);

  const bool anyReading = !fields.red.empty() || !fields.green.empty() || !fields.purple.empty();
  // With red filled and lat and lon both empty this is true, and no position is tested. With lat
  // filled and lon empty it is false, so the empty lon goes to TestFields and is not passed over.
  // A row with no reading is tested as a position as well.
  const bool fromMiddle = anyReading && fields.lat.empty() && fields.lon.empty();

  CalculationRequest& request = row.request;
  request.laneSigma = laneSigma;
  request.calibration = calibration;
  const bool fromWgs84 = TakesWgs84Position(fields);
  if (fromWgs84) {
    files::Result<PositionTexts> onChains =
        ChainDatumPosition(fields.wgs84Lat, fields.wgs84Lon, shift);
    if (!onChains)
      return onChains.Why();
    row.lat = std::move(onChains->lat);
    row.lon = std::move(onChains->lon);
    // Parsed back from the rounded texts, so that the engine calculates from the very position the
    // row shows: 3369.0004 minutes becomes 56:09.000 and goes on as 3369.000.
    request.position = GeoPosition{ParseAngleText(row.lat), ParseAngleText(row.lon)};
  }
  const bool withPosition = !fromWgs84 && !fromMiddle;
  // Copies, because TestFields puts the texts into standard form in place and they are moved into
  // `row` below. Without a position of the row's own, lat and lon go in empty and untested.
  FieldTexts texts = {withPosition ? std::string(fields.lat) : std::string(),
                      withPosition ? std::string(fields.lon) : std::string(),
                      std::string(fields.red), std::string(fields.green),
                      std::string(fields.purple)};
  const TestedFields tested = TestFields(texts, withPosition);
  if (tested.refused) {
    // The columns in the order of Field.
    static constexpr std::string_view kColumns[] = {"lat", "lon", "red", "green", "purple"};
    return Refusal(kColumns[static_cast<std::size_t>(*tested.refused)],
                   FieldWarning(*tested.refused));
  }
  if (withPosition) {
    row.lat = std::move(TextOf(texts, Field::Latitude));
    row.lon = std::move(TextOf(texts, Field::Longitude));
    request.position = tested.position;
  }
  request.readings = tested.readings;
  // Set after the readings, since the assignment above replaces the whole set, its chain included.
  request.readings.chain = *chain;
  row.red = std::move(TextOf(texts, Field::Red));
  row.green = std::move(TextOf(texts, Field::Green));
  row.purple = std::move(TextOf(texts, Field::Purple));
  return {};
}

files::Result<void> PositionFound(const RowFields& fields, const CalculationResult& calculation) {
  switch (calculation.outcome) {
    case CalculationOutcome::Readings:
    case CalculationOutcome::Fix:
      return {};
    case CalculationOutcome::OneReading: {
      // One reading was typed, so when red and green are both empty it must be the purple one.
      const std::string_view present = !fields.red.empty()     ? "red"
                                       : !fields.green.empty() ? "green"
                                                               : "purple";
      return Refusal(present, kTwoReadingsWarning);
    }
    case CalculationOutcome::NoFix:
      return files::Failure{std::string(kNoFixWarning)};
    case CalculationOutcome::ReadingsDisagree:
      return files::Failure{std::string(kReadingsDisagreeWarning)};
    case CalculationOutcome::TwoCrossings:
      return files::Failure{std::string(kTwoCrossingsWarning)};
    case CalculationOutcome::OutsideCoverage:
      return files::Failure{std::string(kOutsideCoverageWarning)};
  }
  return files::Failure{std::string(kNoFixWarning)};
}

// A fix typed with red and green gives true, true, false; a position's readings give true for all
// three, except purple on a chain without that pattern.
CorrectedPatterns CorrectedPatternsOf(const CalculationRequest& request,
                                      const CalculationResult& calculation) {
  const bool readings = calculation.outcome == CalculationOutcome::Readings;
  const ReadingSet& typed = request.readings;
  return {readings || typed.red.has_value(), readings || typed.green.has_value(),
          HasPurplePattern(typed.chain) && (readings || typed.purple.has_value())};
}

PositionNotes PositionNotesOf(const CalculationResult& calculation) {
  PositionNotes notes;
  notes.uncorrected = calculation.uncorrectedEllipse;
  notes.weakCrossing = calculation.weakCrossing;
  notes.outsideCoverage = calculation.outsideCoverage;
  // IsFarFix is the only guard before startDistanceKm is dereferenced, so it may hold only for a
  // calculation that has a distance.
  if (IsFarFix(calculation))
    notes.farFixKm = *calculation.startDistanceKm;
  notes.beforeStart = calculation.beforeStart;
  return notes;
}

std::string PositionNotesText(const PositionNotes& notes) {
  std::string text;
  const auto add = [&text](std::string_view note) {
    if (!text.empty())
      text += kNoteSeparator;
    text += note;
  };
  if (notes.uncorrected)
    add(kUncorrectedText);
  if (notes.weakCrossing)
    add(kWeakCrossingText);
  if (notes.outsideCoverage)
    add(kOutsideCoverageText);
  // These come before the far fix, though PositionNotes declares them after it; the order of the
  // tests here is the order in the file.
  for (const ReadingBeforeStart& reading : notes.beforeStart)
    add(BeforeStartText(reading));
  if (notes.farFixKm)
    add(FarFixText(*notes.farFixKm));
  return text;
}

RowCalculation CalculateRow(const CalculationRequest& request) {
  RowCalculation row;
  row.result = Calculate(request);
  row.corrected = CorrectedPatternsOf(request, row.result);
  row.notes = PositionNotesOf(row.result);
  return row;
}

RowCalculation CalculateTestedRow(const TestedRow& row, bool writtenAsPosition) {
  const CalculationRequest& request = row.request;
  const ReadingSet& typed = request.readings;
  if (writtenAsPosition && request.position && (typed.red || typed.green || typed.purple)) {
    CalculationRequest atPosition = request;
    // Only the chain is kept. With no readings left in the request, the calculation gives the
    // readings at the position instead of a fix.
    atPosition.readings = ReadingSet{typed.chain};
    RowCalculation position = CalculateRow(atPosition);
    const ReadingSet& computed = position.result.readings;
    // Texts are compared, not lane counts, so a difference too small to be written still matches,
    // while one in the last decimal of a single reading makes the row a fix. A reading the row
    // lacks must come out empty here too.
    if (position.result.outcome == CalculationOutcome::Readings &&
        ReadingText(computed.red, Pattern::Red) == row.red &&
        ReadingText(computed.green, Pattern::Green) == row.green &&
        ReadingText(computed.purple, Pattern::Purple) == row.purple)
      return position;
  }
  return CalculateRow(request);
}

}  // namespace skerrit::marks
