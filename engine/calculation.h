// What "&Udregn" computes, for the dialog and the batch converter alike: a
// fix from two or three readings, with how good it is, or the readings of a
// position when no reading is given.
//
// Reading texts are lane reading texts in their standard form (as
// NormalizeReading writes them), empty where no reading is given; positions
// are minutes of arc. Pure: safe from any thread.
#pragma once

#include <optional>
#include <string>

#include "engine/chain.h"
#include "engine/error_ellipse.h"
#include "engine/fix_search.h"
#include "engine/pattern.h"
#include "engine/position.h"

namespace skerrit {

// The pair that these readings ask for: Auto for all three, the pair of the
// two present ones, none for exactly one. With none present there is no fix
// to ask for either: check that first.
std::optional<PatternPair> PairForReadings(bool red, bool green, bool purple);

struct CalculationRequest {
  ChainId chain = Chain7B;
  std::string red, green, purple;
  // A fix's approximate position, or the position whose readings are asked
  // for. A fix without one is sought from the middle of the chain.
  std::optional<GeoPosition> position;
  double laneSigma = kDefaultLaneSigma;  // reading error for the ellipse, lanes
};

enum class CalculationOutcome {
  Readings,    // the readings of the position
  Fix,         // the fix of the readings
  OneReading,  // a fix needs two readings or three
  NoFix,       // no fix: no settling, a crossing without width, no position to read, or a chain
               // outside the table
  ReadingsDisagree,  // three readings, and no crossing that all three agree with
  TwoCrossings,      // two readings without a position, whose lines cross twice within reach
};

struct CalculationResult {
  CalculationOutcome outcome = CalculationOutcome::NoFix;
  // Readings: those computed at the position. Fix: the readings as given.
  // The purple one is always empty on "0A".
  std::string red, green, purple;
  // The pair of the fix, or the best pair at the position; for a refused fix
  // the pair first tried from the approximate position.
  PatternPair pair = RedGreen;
  GeoPosition position;  // the fix, or the position of the readings
  // The 95 % ellipse of a fix with `pair` there; none where that crossing has
  // no width (a fix is then refused, readings have no ellipse).
  std::optional<ErrorEllipse> ellipse;
  std::optional<double> residualLanes;  // a fix of three readings: see FixSearchResult
  std::optional<OtherCrossing> other;   // a fix of two readings: see FixSearchResult
};

CalculationResult Calculate(const CalculationRequest& request);

}  // namespace skerrit
