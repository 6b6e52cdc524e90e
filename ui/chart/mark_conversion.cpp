/*
 * Converts rows of a mark file into marks for the picture, using the row tests and calculation of
 * the marks code. ConvertMark first stores what the file says, then tests the fields, calculates,
 * and fills in the results; a refusal at either stage returns early with the reason. ConvertMarks
 * spreads the rows over threads, and each result lands at the index of its row, so the order of
 * the file is kept.
 */
#include "ui/chart/mark_conversion.h"

#include <algorithm>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "datum/fixed_shift.h"
#include "engine/calculation.h"
#include "engine/units.h"
#include "marks/row_calculation.h"
#include "text/angle_text.h"
#include "text/correction_text.h"
#include "text/pattern_words.h"
#include "text/reading_text.h"
#include "text/slip_text.h"

namespace skerrit {
namespace {

constexpr std::string_view kNoteSeparator = "; ";

// Appends to notes already there, with a separator only between two real ones, so callers can pass
// empty texts without testing them.
void AddNote(std::string& notes, std::string_view note) {
  if (note.empty())
    return;
  if (!notes.empty())
    notes += kNoteSeparator;
  notes += note;
}

// The dialog's fixed shift, as the known marks take it.
std::optional<GeoPosition> FixedFromWgs84(double latDegrees, double lonDegrees) {
  // The shift is given minutes of arc, so the degrees are multiplied first: 55.5 becomes 3330.
  return datum::FixedShifted({latDegrees * kMinutesPerDegree, lonDegrees * kMinutesPerDegree},
                             datum::ShiftWay::FromWgs84);
}

}  // namespace

ChartMark ConvertMark(const marks::MarkRow& row, ChainId defaultChain,
                      const Calibration* calibration, double laneSigma) {
  // A new mark has status Error, so the early returns below need to set only the message.
  ChartMark mark;
  mark.line = row.line;
  mark.name = row.name;
  mark.carried = row.carried;
  // The file's own texts go in first, because a refused row must still show what was written; an
  // accepted one has them replaced by the standard forms further down.
  mark.input = {row.chain.empty() ? std::string(ChainName(defaultChain)) : row.chain,
                row.lat,
                row.lon,
                row.red,
                row.green,
                row.purple};
  MarkInput& input = mark.input;

  const marks::RowFields fields = {input.chain,  row.red,      row.green,
                                   row.purple,   row.lat,      row.lon,
                                   row.wgs84Lat, row.wgs84Lon, row.writtenAsPosition};
  marks::TestedRow tested;
  if (const files::Result<void> passed =
          marks::TestRowFields(fields, laneSigma, FixedFromWgs84, calibration, tested);
      !passed) {
    mark.message = passed.Reason();
    return mark;
  }
  const CalculationRequest& request = tested.request;
  input.chain = ChainName(request.readings.chain);
  input.lat = std::move(tested.lat);
  input.lon = std::move(tested.lon);
  // Copied, not moved like lat and lon: for a fix, the same three texts are moved into the mark
  // below.
  input.red = tested.red;
  input.green = tested.green;
  input.purple = tested.purple;

  const marks::RowCalculation calculated = marks::CalculateTestedRow(tested, row.writtenAsPosition);
  const CalculationResult& result = calculated.result;
  // A row can pass the field tests and still give no position. The reason then comes first in the
  // message, followed by any changes of readings that the result suggests.
  if (const files::Result<void> found = marks::PositionFound(fields, result); !found) {
    mark.message = found.Reason();
    AddNote(mark.message, SlipSuggestions(result));
    return mark;
  }

  // Refused rows have already returned, so whatever is not Check counts as Ok.
  mark.status = StatusOf(result) == CalculationStatus::Check ? MarkStatus::Check : MarkStatus::Ok;
  mark.chain = request.readings.chain;
  mark.fix = result.outcome == CalculationOutcome::Fix;
  mark.position = result.position;
  mark.lat = FormatAngleText(result.position.latMinutes);
  mark.lon = FormatAngleText(result.position.lonMinutes);
  // Only when both are empty; a position given in the file stays in the input as it was accepted.
  if (input.lat.empty() && input.lon.empty()) {
    // Sought from the middle: the dialog needs a position to start from, the fix itself.
    input.lat = mark.lat;
    input.lon = mark.lon;
  }
  // A fix's readings as typed; a position's as computed.
  if (mark.fix) {
    mark.red = std::move(tested.red);
    mark.green = std::move(tested.green);
    // On a chain without a purple pattern the mark shows no purple reading, though the input keeps
    // the field's text.
    if (HasPurplePattern(mark.chain))
      mark.purple = std::move(tested.purple);
  } else {
    mark.red = ReadingText(result.readings.red, Pattern::Red);
    mark.green = ReadingText(result.readings.green, Pattern::Green);
    mark.purple = ReadingText(result.readings.purple, Pattern::Purple);
  }
  mark.pair = PairName(result.pair);
  mark.ellipse = result.ellipse;
  if (result.other)
    mark.otherCrossing = result.other->position;
  // The calibration may be null, so it is tested before KrigingCorrects is given the object it
  // points to.
  if (result.correction)
    mark.correction =
        CorrectedStatusText(*result.correction, calculated.corrected.red,
                            calculated.corrected.green, calculated.corrected.purple,
                            calibration != nullptr && KrigingCorrects(*calibration, mark.chain));
  // The change made, or those that would each fit better, as the converter suggests them.
  if (mark.status == MarkStatus::Check)
    AddNote(mark.message, SlipSuggestions(result));
  // The panel says the ellipse is uncorrected beside its figure, as the dialog does.
  mark.uncorrectedEllipse = calculated.notes.uncorrected;
  // The flag is kept on the mark and cleared in a copy of the notes, so the message does not say
  // the same thing a second time.
  marks::PositionNotes notes = calculated.notes;
  notes.uncorrected = false;
  AddNote(mark.message, marks::PositionNotesText(notes));
  return mark;
}

std::vector<ChartMark> ConvertMarks(const std::vector<marks::MarkRow>& rows, ChainId defaultChain,
                                    unsigned threads, const Calibration* calibration) {
  // Sized in full before any thread starts. Each thread writes only to the elements of its own
  // share and the vector never grows, so no lock is needed.
  std::vector<ChartMark> marks(rows.size());
  // At least one part, even for 0 threads, and no more parts than rows. The inner max keeps the
  // upper bound at 1 for an empty list, as clamp needs a range that is not reversed.
  const std::size_t parts =
      std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(rows.size(), 1));
  // Rounded up so that the parts cover every row: 10 rows in 4 parts give shares of 3, starting at
  // 0, 3, 6 and 9, the last with one row.
  const std::size_t share = (rows.size() + parts - 1) / parts;
  const auto convert = [&](std::size_t first) {
    // Rounding up can leave a part nothing to do: 5 rows in 4 parts give shares of 2, and the last
    // starts at 6, beyond the end at 5, so its loop does not run.
    const std::size_t last = std::min(rows.size(), first + share);
    for (std::size_t n = first; n < last; ++n)
      marks[n] = ConvertMark(rows[n], defaultChain, calibration);
  };
  // The calling thread takes the first share itself, so one part starts no thread at all.
  std::vector<std::thread> workers;
  for (std::size_t part = 1; part < parts; ++part)
    workers.emplace_back(convert, part * share);
  convert(0);
  // All workers must finish before the return, since they write into marks and use this function's
  // locals by reference.
  for (std::thread& worker : workers)
    worker.join();
  return marks;
}

}  // namespace skerrit
