/*
 * Scores inverse-distance averaging by predicting each noted reading's residual from the other
 * marks. The residuals of the chain's used marks are gathered first, one record a mark. Then each
 * pattern of each mark is predicted from the marks within reach that also noted that pattern, and
 * the squared misses of all patterns are pooled into one root mean square. Every pair of marks is
 * visited, so the cost grows with the square of their number.
 */
#include "inverse_distance.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

#include "engine/calibration_fit.h"
#include "engine/geometry.h"
#include "engine/prepared_chain.h"
#include "engine/readings.h"

namespace skerrit::logbook {
namespace {

// Inverse-distance weights: 1 / (d^2 + this^2), metres.
constexpr double kSofteningMetres = 1000.0;

struct Residual {
  GeoPosition position;
  std::array<double, 4> lanes;  // typed minus computed, by pattern; NaN where not noted
};

}  // namespace

double InverseDistanceLeaveOneOutLanes(const Calibration& calibration, ChainId chain) {
  const std::vector<Pattern> patterns = PatternsOfChain(chain);
  std::vector<Residual> residuals;
  for (const KnownMark& mark : calibration.UsedMarks()) {
    if (mark.chain != chain)
      continue;
    const std::array<double, 4> counts = LaneCountsAt(*PreparedChainOf(chain), mark.position);
    const std::optional<double>* noted[4] = {nullptr, &mark.red, &mark.green, &mark.purple};
    Residual residual{mark.position, {}};
    // NaN stands for "not noted" and is filtered by the isfinite tests below; a zero would pass as
    // a perfect residual and pull the means towards nothing.
    residual.lanes.fill(std::numeric_limits<double>::quiet_NaN());
    for (Pattern pattern : patterns) {
      const std::size_t p = IndexOf(pattern);
      if (*noted[p])
        residual.lanes[p] = **noted[p] - counts[p];
    }
    residuals.push_back(residual);
  }
  double squares = 0.0;
  std::size_t count = 0;
  for (std::size_t i = 0; i < residuals.size(); ++i) {
    for (Pattern pattern : patterns) {
      const std::size_t p = IndexOf(pattern);
      const double own = residuals[i].lanes[p];
      if (!std::isfinite(own))
        continue;
      double sum = 0.0, weights = 0.0;
      for (std::size_t j = 0; j < residuals.size(); ++j) {
        const double other = residuals[j].lanes[p];
        if (j == i || !std::isfinite(other))
          continue;
        const double d = DistanceMetres(residuals[i].position, residuals[j].position);
        if (d > kCalibrationReachMetres)
          continue;
        // Against a mark on the spot, one 1 km off weighs a half and one 3 km off a tenth: 1 / (9
        // + 1) square km.
        const double w = 1.0 / (d * d + kSofteningMetres * kSofteningMetres);
        sum += w * other;
        weights += w;
      }
      // The guard also avoids 0 / 0, whose NaN would spoil the whole sum.
      const double error = weights > 0.0 ? own - sum / weights : own;
      squares += error * error;
      ++count;
    }
  }
  return count > 0 ? std::sqrt(squares / static_cast<double>(count)) : 0.0;
}

}  // namespace skerrit::logbook
