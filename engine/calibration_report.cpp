#include "engine/calibration_report.h"

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>

#include "engine/calculation.h"
#include "engine/geometry.h"
#include "engine/reading_text.h"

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
    request.chain = chain;
    request.red = mark.red;
    request.green = mark.green;
    request.purple = mark.purple;
    request.position = mark.position;
    request.seekSlips = false;
    const CalculationResult typed = Calculate(request);
    if (typed.outcome != CalculationOutcome::Fix)
      continue;
    std::string* texts[4] = {nullptr, &request.red, &request.green, &request.purple};
    const std::optional<double>* lanes[4] = {nullptr, &corrections[i].red, &corrections[i].green,
                                             &corrections[i].purple};
    for (Pattern pattern : PatternsOfChain(chain)) {
      const std::size_t p = IndexOf(pattern);
      if (texts[p]->empty() || !*lanes[p])
        continue;
      *texts[p] = LaneReadingText(LaneCountOfReading(*texts[p], pattern) + **lanes[p], pattern);
    }
    const CalculationResult corrected = Calculate(request);
    if (corrected.outcome != CalculationOutcome::Fix)
      continue;
    const double b = DistanceMetres(typed.position, mark.position);
    const double a = DistanceMetres(corrected.position, mark.position);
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
