#include "engine/calculation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/coverage.h"
#include "engine/geometry.h"
#include "engine/lane_gradient.h"
#include "engine/prepared_chain.h"
#include "engine/readings.h"
#include "engine/units.h"

namespace skerrit {
namespace {

// What a request's readings are taken to carry, lanes (standard deviations):
// the reading error a fix's width is judged by, what its ellipse is drawn
// for and what three readings' agreement is judged against.
struct LaneErrors {
  // The reading error, with the known marks' lane error where they give one:
  // a fix whose ellipse for this alone is beyond kMeaninglessEllipseMetres
  // is refused.
  double reading = kDefaultLaneSigma;
  // What the ellipse is drawn for: the reading error and, where nothing
  // corrects the readings, the allowance for the fixed errors they carry.
  double ellipse = kDefaultLaneSigma;
  double agreement = kDefaultLaneSigma;  // three readings judged against this
  bool uncorrected = false;              // `ellipse` holds kFixedErrorAllowanceLanes
};

// Readings that nothing corrects: the fixed errors the slip search allows for
// are in the ellipse too, so that the ellipse of an uncorrected fix holds
// the truth as often as it says (see kFixedErrorAllowanceLanes).
LaneErrors UncorrectedLaneErrors(double laneSigma) {
  LaneErrors errors;
  errors.reading = laneSigma;
  errors.ellipse = AgreementSigma(laneSigma);
  errors.agreement = errors.ellipse;
  errors.uncorrected = true;
  return errors;
}

// The ellipse of `pair` at `at`, widened where the lanes bend over it, with
// the other results of the ellipse set.
void SetEllipse(const PreparedChain& chain, PatternPair pair, GeoPosition at, double sigma,
                const LaneErrors& errors, CalculationResult& result) {
  result.ellipse = BendingFieldErrorEllipse(chain.id, pair, at.latMinutes, at.lonMinutes, sigma);
  result.uncorrectedEllipse = result.ellipse && errors.uncorrected;
}

CalculationResult ReadingsOfPosition(const PreparedChain& chain, const CalculationRequest& request,
                                     const LaneErrors& errors) {
  CalculationResult result;
  if (!request.position)
    return result;
  const PositionReadings readings = ReadingsAt(chain, *request.position);
  result.outcome = CalculationOutcome::Readings;
  result.readings = readings.readings;
  result.pair = readings.pair;
  result.position = *request.position;
  // The ellipse that a fix of these readings would have here: a receiver's
  // readings carry the same fixed errors.
  SetEllipse(chain, result.pair, result.position, errors.ellipse, errors, result);
  result.weakCrossing = result.ellipse && IsWeakCrossing(*result.ellipse);
  result.outsideCoverage = !InCoverage(chain, result.position);
  return result;
}

// How many times its expected spread the residual of a three readings' fix
// is, at least 1: the a-posteriori factor of a least-squares fit's standard
// deviation. Three readings and two unknowns leave one degree of freedom,
// whose estimate of the variance is the residual's square in spreads; its
// square root scales the reading error. It never shrinks the ellipse: one
// degree of freedom tells too little to trust a small residual over the
// reading error given. 1 for two readings.
double LooseSetFactor(const PreparedChain& chain, const FixSearchResult& search, double sigma) {
  if (!search.residualLanes)
    return 1.0;
  const std::optional<double> spread =
      ResidualSpreadFactor(LaneGradientsAt(chain, search.fix), search.pair);
  if (!spread || !(sigma > 0.0))
    return 1.0;
  const double spreads = std::fabs(*search.residualLanes) / (sigma * *spread);
  return std::isfinite(spreads) ? std::fmax(1.0, spreads) : 1.0;
}

// The result of a search: a refusal, or a fix with its ellipse. The readings
// shown are those given, even where the fix is of a corrected set.
CalculationResult FromSearch(const PreparedChain& chain, const CalculationRequest& request,
                             const LaneErrors& errors, const FixSearchResult& search) {
  CalculationResult result;
  result.pair = search.pair;
  switch (search.outcome) {
    case FixOutcome::Found:
      break;
    case FixOutcome::NoFix:
      return result;
    case FixOutcome::ReadingsDisagree:
      result.outcome = CalculationOutcome::ReadingsDisagree;
      return result;
    case FixOutcome::TwoCrossings:
      result.outcome = CalculationOutcome::TwoCrossings;
      return result;
  }
  // A crossing without width has no position to stand behind.
  SetEllipse(chain, search.pair, search.fix,
             errors.ellipse * LooseSetFactor(chain, search, errors.ellipse), errors, result);
  if (!result.ellipse)
    return result;
  // Whether the crossing tells places apart is the geometry's and the
  // reading error's: a fixed error allowed for, or a loose set, widens the
  // ellipse but refuses no fix.
  if (!(result.ellipse->semiMajorMetres <= kMeaninglessEllipseMetres)) {
    const std::optional<ErrorEllipse> reading = FixErrorEllipse(
        chain.id, search.pair, search.fix.latMinutes, search.fix.lonMinutes, errors.reading);
    if (!reading || !(reading->semiMajorMetres <= kMeaninglessEllipseMetres)) {
      result.ellipse.reset();
      result.uncorrectedEllipse = false;
      result.outcome = CalculationOutcome::OutsideCoverage;
      return result;
    }
  }
  result.weakCrossing = IsWeakCrossing(*result.ellipse);
  result.outcome = CalculationOutcome::Fix;
  result.outsideCoverage = !InCoverage(chain, search.fix);
  result.readings = request.readings;
  if (!HasPurplePattern(chain.id))
    result.readings.purple.reset();
  result.pair = search.pair;
  result.position = search.fix;
  result.residualLanes = search.residualLanes;
  result.other = search.other;
  if (request.position)
    result.startDistanceKm = DistanceMetres(*request.position, search.fix) / kMetresPerKilometre;
  return result;
}

// The fix of the readings with the candidate's slip corrected, from the
// crossing where it agrees; none where it does not settle there.
std::optional<CalculationResult> CorrectedFix(const PreparedChain& chain,
                                              const CalculationRequest& request,
                                              const LaneErrors& errors,
                                              const SlipCandidate& candidate) {
  const ReadingSet corrected = WithSlipCorrected(request.readings, candidate.slip);
  CalculationResult result =
      FromSearch(chain, request, errors, ThreeReadingFixFrom(chain, corrected, candidate.crossing));
  if (result.outcome != CalculationOutcome::Fix)
    return std::nullopt;
  for (const double residual : ReadingResiduals(chain, corrected, result.position))
    if (std::fabs(residual) > kAgreeingLanes)
      return std::nullopt;
  result.corrected = true;
  result.slips = {candidate.slip};
  return result;
}

// Three readings: the fix as typed when the three agree tightly, else what
// the single slips say (see StatusOf).
CalculationResult FixOfThreeReadings(const PreparedChain& chain, const CalculationRequest& request,
                                     const LaneErrors& errors) {
  const ReadingSet& typed = request.readings;
  const FixSearchResult search = SearchFix(chain, typed, Auto, request.position);
  CalculationResult as_typed = FromSearch(chain, request, errors, search);
  if (!request.seekSlips)
    return as_typed;
  const double sigma = errors.agreement;
  double typed_spreads = std::numeric_limits<double>::infinity();
  if (as_typed.outcome == CalculationOutcome::Fix) {
    const std::optional<Misclosure> misclosure =
        MisclosureAt(chain, typed, search.fix, search.pair, sigma);
    if (misclosure && misclosure->spreads <= kTightSpreads)
      return as_typed;
    if (misclosure)
      typed_spreads = misclosure->spreads;
  } else if (as_typed.outcome != CalculationOutcome::ReadingsDisagree) {
    return as_typed;
  }

  const std::vector<SlipCandidate> candidates =
      FindSlips(chain, typed, request.position, sigma, typed_spreads);
  if (candidates.size() == 1) {
    if (std::optional<CalculationResult> corrected =
            CorrectedFix(chain, request, errors, candidates.front())) {
      if (as_typed.outcome == CalculationOutcome::Fix)
        corrected->typedResidualLanes = as_typed.residualLanes;
      return *corrected;
    }
    return as_typed;
  }
  const std::size_t named = std::min(candidates.size(), kMostSlipsNamed);
  for (std::size_t n = 0; n < named; ++n)
    as_typed.slips.push_back(candidates[n].slip);
  return as_typed;
}

CalculationResult FixOfReadings(const PreparedChain& chain, const CalculationRequest& request,
                                PatternPair pair, const LaneErrors& errors) {
  if (pair == Auto && HasPurplePattern(chain.id))
    return FixOfThreeReadings(chain, request, errors);
  return FromSearch(chain, request, errors,
                    SearchFix(chain, request.readings, pair, request.position));
}

// The readings of a request as they stand (a calibration's correction
// already in them), taken to carry `errors`.
CalculationResult CalculateOnLattice(const PreparedChain& chain, const CalculationRequest& request,
                                     const LaneErrors& errors) {
  if (!AnyReading(request.readings))
    return ReadingsOfPosition(chain, request, errors);
  const std::optional<PatternPair> pair = PairForReadings(request.readings);
  if (!pair) {
    CalculationResult refused;
    refused.outcome = CalculationOutcome::OneReading;
    return refused;
  }
  return FixOfReadings(chain, request, *pair, errors);
}

// A correction that moves no pattern by more than this from the last one has
// settled, lanes.
constexpr double kSettledLanes = 0.001;

// Solves with the correction taken anew at each fix at most this often.
constexpr int kMostCorrectionSteps = 6;

// Whether two corrections correct the same patterns by the same lanes, to
// kSettledLanes, and leave the same lane error: the same fix follows.
bool Settled(const CorrectionAt& a, const CorrectionAt& b) {
  if (a.applies != b.applies || a.byHand != b.byHand)
    return false;
  const auto close = [](const std::optional<double>& x, const std::optional<double>& y) {
    return x.has_value() == y.has_value() && (!x || std::fabs(*x - *y) <= kSettledLanes);
  };
  for (Pattern pattern : kAllPatterns)
    if (!close(CorrectionLanes(a, pattern), CorrectionLanes(b, pattern)))
      return false;
  return close(a.laneSigma, b.laneSigma);
}

// The correction a settled fix reports: what it says of the place (the known
// marks within reach, the nearest) taken at the fix itself, with the lanes
// and the lane error that the fix was solved with, within kSettledLanes of
// those there.
CorrectionAt SettledCorrection(const CorrectionAt& applied, CorrectionAt atFix) {
  atFix.red = applied.red;
  atFix.green = applied.green;
  atFix.purple = applied.purple;
  atFix.laneSigma = applied.laneSigma;
  return atFix;
}

// The reading error that the ellipse is drawn for where the known marks
// tell the lane error their correction leaves (Calibration::LaneErrorAt, the
// one place it is read): the typed reading error and that, in quadrature;
// the lane error is the correction's alone, the typed readings' own error
// comes on top of it.
double CorrectedLaneSigma(const CalculationRequest& request, const CorrectionAt& correction) {
  if (correction.applies && correction.laneSigma)
    return std::hypot(request.laneSigma, *correction.laneSigma);
  return request.laneSigma;
}

// What readings corrected by `correction` carry. Readings corrected by the
// known marks near them are judged against the calibrated lane error and the
// smaller allowance for what the correction leaves, and their ellipse is
// drawn for the calibrated lane error; readings corrected by hand or by too
// few marks keep the full allowance for their agreement, and the reading
// error for their ellipse; readings that nothing corrects here are
// uncorrected.
LaneErrors CorrectedLaneErrors(const CalculationRequest& request, const CorrectionAt& correction) {
  if (!correction.applies)
    return UncorrectedLaneErrors(request.laneSigma);
  LaneErrors errors;
  errors.reading = CorrectedLaneSigma(request, correction);
  errors.ellipse = errors.reading;
  errors.agreement = correction.laneSigma
                         ? std::hypot(errors.reading, kCalibratedFixedErrorAllowanceLanes)
                         : AgreementSigma(request.laneSigma);
  return errors;
}

// The readings with the correction's lanes added, each pattern it corrects.
CalculationRequest CorrectedRequest(const CalculationRequest& request,
                                    const CorrectionAt& correction) {
  CalculationRequest corrected = request;
  corrected.calibration = nullptr;
  corrected.laneSigma = CorrectedLaneSigma(request, correction);
  if (!correction.applies)
    return corrected;
  for (const Pattern pattern : kAllPatterns) {
    std::optional<double>& lanes = LanesOf(corrected.readings, pattern);
    if (const std::optional<double> add = CorrectionLanes(correction, pattern); lanes && add)
      *lanes += *add;
  }
  return corrected;
}

// A result of corrected readings told in the typed ones: the readings as
// typed, and a slip as the typed reading and that reading moved by the
// slip's whole lanes.
void BackToTyped(const CalculationRequest& request, CalculationResult& result) {
  if (result.outcome == CalculationOutcome::Fix) {
    result.readings = request.readings;
    if (!HasPurplePattern(request.readings.chain))
      result.readings.purple.reset();
  }
  for (ReadingSlip& slip : result.slips) {
    const double lanes = std::round(slip.corrected - slip.typed);
    slip.typed = *LanesOf(request.readings, slip.pattern);
    slip.corrected = slip.typed + lanes;
  }
}

CalculationResult SolveCorrected(const PreparedChain& chain, const CalculationRequest& request,
                                 const CorrectionAt& correction) {
  const CalculationRequest corrected = CorrectedRequest(request, correction);
  CalculationResult result =
      CalculateOnLattice(chain, corrected, CorrectedLaneErrors(request, correction));
  BackToTyped(request, result);
  if (correction.applies)
    result.correction = correction;
  return result;
}

// The readings of a position as a receiver showed them there: the lattice's
// minus the correction. One that the correction puts before its pattern's
// start has no text that reads back to this position: it is named instead.
CalculationResult CalibratedReadings(const PreparedChain& chain,
                                     const CalculationRequest& request) {
  if (!request.position)
    return {};
  const CorrectionAt correction = request.calibration->At(chain.id, *request.position);
  CalculationResult result =
      ReadingsOfPosition(chain, request, CorrectedLaneErrors(request, correction));
  if (!correction.applies)
    return result;
  for (Pattern pattern : kAllPatterns) {
    std::optional<double>& lanes = LanesOf(result.readings, pattern);
    const std::optional<double> less = CorrectionLanes(correction, pattern);
    if (!lanes || !less)
      continue;
    *lanes -= *less;
    if (*lanes < -kShownAsStartLanes) {
      result.beforeStart.push_back({pattern, -*lanes});
      lanes.reset();
    }
  }
  result.correction = correction;
  return result;
}

CalculationResult CalibratedFix(const PreparedChain& chain, const CalculationRequest& request) {
  const Calibration& calibration = *request.calibration;
  CorrectionAt applied;
  if (request.position)
    applied = calibration.At(chain.id, *request.position);
  CalculationResult result = SolveCorrected(chain, request, applied);
  for (int step = 0; step < kMostCorrectionSteps; ++step) {
    if (result.outcome != CalculationOutcome::Fix)
      break;
    const CorrectionAt atFix = calibration.At(chain.id, result.position);
    if (Settled(applied, atFix)) {
      // The correction was taken where the fix was before it moved: what it
      // says of the place is the fix's own.
      if (result.correction)
        result.correction = SettledCorrection(applied, atFix);
      break;
    }
    applied = atFix;
    result = SolveCorrected(chain, request, applied);
  }
  return result;
}

}  // namespace

std::optional<PatternPair> PairForReadings(bool red, bool green, bool purple) {
  if (red && green && purple)
    return Auto;
  if (red && green)
    return RedGreen;
  if (red && purple)
    return RedPurple;
  if (green && purple)
    return GreenPurple;
  return std::nullopt;
}

std::optional<PatternPair> PairForReadings(const ReadingSet& readings) {
  return PairForReadings(HasReading(readings, Pattern::Red), HasReading(readings, Pattern::Green),
                         HasReading(readings, Pattern::Purple));
}

CalculationStatus StatusOf(const CalculationResult& result) {
  switch (result.outcome) {
    case CalculationOutcome::Readings:
      return result.outsideCoverage || !result.beforeStart.empty() ? CalculationStatus::Check
                                                                   : CalculationStatus::Ok;
    case CalculationOutcome::Fix:
      return result.slips.empty() && !result.outsideCoverage ? CalculationStatus::Ok
                                                             : CalculationStatus::Check;
    default:
      return CalculationStatus::Error;
  }
}

CalculationResult Calculate(const CalculationRequest& request) {
  const PreparedChain* const chain = PreparedChainOf(request.readings.chain);
  if (!chain)
    return {};
  CalculationResult result;
  if (request.calibration && request.calibration->Corrects(chain->id))
    result = AnyReading(request.readings) ? CalibratedFix(*chain, request)
                                          : CalibratedReadings(*chain, request);
  else
    result = CalculateOnLattice(*chain, request, UncorrectedLaneErrors(request.laneSigma));
  result.readings.chain = chain->id;
  return result;
}

}  // namespace skerrit
