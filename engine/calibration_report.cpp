/*
 * Calculates each of the chain's used marks twice through one request, first with its readings as
 * typed, then with the leave-one-out corrections added, and turns the squared distances from the
 * true position into two root mean squares.
 */
#include "engine/calibration_report.h"

#include <cmath>
#include <cstddef>
#include <optional>

#include "engine/calculation.h"
#include "engine/geometry.h"

namespace skerrit {

CalibrationMetres LeaveOneOutMetres(const Calibration& calibration, ChainId chain) {
  CalibrationMetres metres;
  const std::vector<KnownMark>& used = calibration.UsedMarks();
  const std::vector<LeaveOneOutCorrection>& corrections = calibration.LeaveOneOutCorrections();
  std::size_t fixes = 0;
  double before = 0.0, after = 0.0;
  for (std::size_t i = 0; i < used.size(); ++i) {
    const KnownMark& mark = used[i];
    if (mark.chain != chain)
      continue;
    CalculationRequest request;
    request.readings = {chain, mark.red, mark.green, mark.purple};
    request.position = mark.position;
    request.seekSlips = false;
    const CalculationResult typed = Calculate(request);
    if (typed.outcome != CalculationOutcome::Fix)
      continue;
    // Indexed by pattern number, which starts at 1 for red, so slot 0 stays null; correction i
    // belongs to used mark i.
    const std::optional<double>* lanes[4] = {nullptr, &corrections[i].red, &corrections[i].green,
                                             &corrections[i].purple};
    for (Pattern pattern : PatternsOfChain(chain)) {
      std::optional<double>& typedLanes = LanesOf(request.readings, pattern);
      // A pattern lacking its reading or its correction stays as typed.
      if (typedLanes && *lanes[IndexOf(pattern)])
        *typedLanes += **lanes[IndexOf(pattern)];
    }
    const CalculationResult corrected = Calculate(request);
    if (corrected.outcome != CalculationOutcome::Fix)
      continue;
    const double b = DistanceMetres(typed.position, mark.position);
    const double a = DistanceMetres(corrected.position, mark.position);
    // Summed only once both fixes exist, so both means cover the same marks: misses of 30 m and 40
    // m give sqrt(2500 / 2), about 35.4 m.
    before += b * b;
    after += a * a;
    ++fixes;
  }
  if (fixes > 0) {
    metres.before = std::sqrt(before / static_cast<double>(fixes));
    metres.after = std::sqrt(after / static_cast<double>(fixes));
  }
  return metres;
}

}  // namespace skerrit
