// One row of a file of marks through the shared Calculate, as the dialog's
// "&Udregn" takes its fields: the steps that the converter and the lattice
// picture both take, and the calculation itself, which the dialog takes too,
// each front end writing the result in its own form.
// Pure: the same row always gives the same answer, from any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/calculation.h"
#include "files/result.h"
#include "marks/row_fields.h"
#include "marks/wgs84_columns.h"

namespace skerrit::marks {

// A row whose texts passed their tests: what it asks the engine, the
// position in standard form (empty when the fix is sought from the middle),
// and the readings in standard form (empty where none is given).
struct TestedRow {
  CalculationRequest request;
  std::string lat;
  std::string lon;
  std::string red, green, purple;
};

// The fields tested in the dialog's tab order (chain, lat, lon, red, green,
// purple) into `row`; the first refused one decides, with the column's name
// and the dialog's warning ("red: Skal være imellem A 00,01 og J 23,99"). A
// fix with both lat and lon empty is sought from the middle of the chain's
// stations; with only one of them empty, that one is refused. With lat and
// lon empty and a WGS84 column filled, the WGS84 position is taken onto the
// chains' datum by `shift` and stands in for lat and lon, its columns tested
// in their place (ChainDatumPosition). The chain name is matched without
// regard to case. `laneSigma` (lanes) and `calibration` (may be null; it
// must outlive the calculation) go into the request. Filled in place: a move
// of each short text is a copy.
files::Result<void> TestRowFields(const RowFields& fields, double laneSigma,
                                  const FromWgs84Degrees& shift, const Calibration* calibration,
                                  TestedRow& row);

// Nothing for a calculation that gives a position or readings; otherwise the
// dialog's warning, with the column of the one reading typed ("red: Skal være
// minst 2 kæder").
files::Result<void> PositionFound(const RowFields& fields, const CalculationResult& calculation);

// The patterns whose readings a correction applied to: those typed for a
// fix, all the chain's for a position's readings.
struct CorrectedPatterns {
  bool red = false, green = false, purple = false;
};
CorrectedPatterns CorrectedPatternsOf(const CalculationRequest& request,
                                      const CalculationResult& calculation);

// What a calculation notes on how good its position is, besides the ellipse,
// as values: each front end words and joins them in its own form.
struct PositionNotes {
  // The ellipse holds the allowance for the fixed errors of uncorrected readings
  bool uncorrected = false;
  bool weakCrossing = false;     // the fix's two lines cross at a flat angle
  bool outsideCoverage = false;  // the fix, or the position read, outside the chain's coverage
  // A fix far from its approximate position (IsFarFix): how far, kilometres.
  std::optional<double> farFixKm;
  // A position's readings not written, before their pattern's start.
  std::vector<ReadingBeforeStart> beforeStart;
};
PositionNotes PositionNotesOf(const CalculationResult& calculation);

// The notes as a file of marks gives them, joined by "; ": "uden korrektion;
// svag skæring; uden for kædens dækning; 42 km fra den anslåede position", a
// reading not written after the coverage ("violet 0.097 lane før mønstrets
// start, ikke skrevet"); empty for none.
std::string PositionNotesText(const PositionNotes& notes);

// One calculation of a row's request, with what every front end reads from it
// beside the result.
struct RowCalculation {
  CalculationResult result;
  CorrectedPatterns corrected;  // the patterns that result.correction applied to
  PositionNotes notes;
};

// `request` through Calculate: the step the converter, the chart and the
// dialog share once their fields have passed. `request.calibration` must
// outlive the call.
RowCalculation CalculateRow(const CalculationRequest& request);

// A tested row through CalculateRow, so that a converter's output converts
// again to itself. A row `writtenAsPosition` (RowFields) with readings and a
// position is taken as that position's readings again when those computed
// there are the readings written, to their written decimals (one before its
// pattern's start written as none): such a row is a position's output, and
// comes out as it went in. Any other row, and one whose readings are not
// those of its position (a fix's, or readings changed by hand, or corrected
// otherwise than now), is a fix of its readings as typed.
RowCalculation CalculateTestedRow(const TestedRow& row, bool writtenAsPosition);

}  // namespace skerrit::marks
