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

// The other crossings of two readings' lines that may be the mark about as
// well as the fix, by their distance from the approximate position alone
// (CrossingStartLogLikelihood): those within kClearlyLikeliestBy of the fix,
// nearest the approximate position first, at most kMostSlipsNamed - 1. The
// second crossing that `other` names is among them where it is as likely.
std::vector<CalculationResult::Alternative> CrossingsAboutAsLikely(GeoPosition approximate,
                                                                   const FixSearchResult& search) {
  std::vector<CalculationResult::Alternative> named;
  const double fix = CrossingStartLogLikelihood(DistanceMetres(approximate, search.fix));
  const double within = std::log(kClearlyLikeliestBy);
  for (const GeoPosition& crossing : search.otherCrossings) {
    if (named.size() + 1 >= kMostSlipsNamed)
      break;
    if (!(fix - CrossingStartLogLikelihood(DistanceMetres(approximate, crossing)) < within))
      break;
    named.push_back({std::nullopt, crossing, DistanceMetres(search.fix, crossing), true});
  }
  return named;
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
  if (request.position) {
    result.startDistanceKm = DistanceMetres(*request.position, search.fix) / kMetresPerKilometre;
    result.alternatives = CrossingsAboutAsLikely(*request.position, search);
  }
  return result;
}

CalculationResult FixOfReadings(const PreparedChain& chain, const CalculationRequest& request,
                                PatternPair pair, const LaneErrors& errors) {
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

// A result of corrected readings told in the typed ones.
void BackToTyped(const CalculationRequest& request, CalculationResult& result) {
  if (result.outcome == CalculationOutcome::Fix) {
    result.readings = request.readings;
    if (!HasPurplePattern(request.readings.chain))
      result.readings.purple.reset();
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

// The fix of readings corrected first by `applied`, the correction then taken
// anew at each fix until it settles. Only the crossing is sought at each
// step; the fix is judged (its ellipse, its coverage) once, at the crossing
// it settles on, with the correction it was solved with.
CalculationResult SettledFix(const PreparedChain& chain, const CalculationRequest& request,
                             CorrectionAt applied) {
  const std::optional<PatternPair> pair = PairForReadings(request.readings);
  if (!pair)
    return SolveCorrected(chain, request, applied);
  const Calibration& calibration = *request.calibration;
  const auto search = [&](const CorrectionAt& correction) {
    return SearchFix(chain, CorrectedRequest(request, correction).readings, *pair,
                     request.position);
  };
  FixSearchResult found = search(applied);
  std::optional<CorrectionAt> settledAt;
  for (int step = 0; step < kMostCorrectionSteps; ++step) {
    if (found.outcome != FixOutcome::Found)
      break;
    const CorrectionAt atFix = calibration.At(chain.id, found.fix);
    if (Settled(applied, atFix)) {
      settledAt = atFix;
      break;
    }
    applied = atFix;
    found = search(applied);
  }
  const CalculationRequest corrected = CorrectedRequest(request, applied);
  CalculationResult result =
      FromSearch(chain, corrected, CorrectedLaneErrors(request, applied), found);
  BackToTyped(request, result);
  if (applied.applies) {
    // The correction was taken where the fix was before it moved: what it
    // says of the place is the fix's own.
    result.correction = settledAt && result.outcome == CalculationOutcome::Fix
                            ? SettledCorrection(applied, *settledAt)
                            : applied;
  }
  return result;
}

// Without an approximate position the readings are first solved as they
// are; where three are refused for disagreeing, readings that the fixed
// errors have pushed apart may still agree corrected: they are corrected as
// at each of the fix search's starts in turn (the chain's middle and the
// eight around it) where the calibration applies, the first that settles on
// a fix taken.
CalculationResult CalibratedFix(const PreparedChain& chain, const CalculationRequest& request) {
  const Calibration& calibration = *request.calibration;
  if (request.position)
    return SettledFix(chain, request, calibration.At(chain.id, *request.position));
  CalculationResult result = SettledFix(chain, request, CorrectionAt{});
  if (result.outcome != CalculationOutcome::ReadingsDisagree)
    return result;
  const GeoPosition middle = *ChainMiddle(chain.id);
  for (const double north : {0.0, 1.0, -1.0}) {
    for (const double east : {0.0, 1.0, -1.0}) {
      const GeoPosition start{middle.latMinutes + north * kStartLatStepMinutes,
                              middle.lonMinutes + east * kStartLonStepMinutes};
      const CorrectionAt there = calibration.At(chain.id, start);
      if (!there.applies)
        continue;
      CalculationResult corrected = SettledFix(chain, request, there);
      if (corrected.outcome == CalculationOutcome::Fix)
        return corrected;
    }
  }
  return result;
}

// The readings taken as given, without weighing slips.
CalculationResult FixAsGiven(const PreparedChain& chain, const CalculationRequest& request) {
  if (request.calibration && request.calibration->Corrects(chain.id))
    return CalibratedFix(chain, request);
  return CalculateOnLattice(chain, request, UncorrectedLaneErrors(request.laneSigma));
}

// A set of three with its fix, and how likely it is.
struct WeighedSet {
  std::optional<ReadingSlip> slip;  // none: as typed
  CalculationResult result;
  Misclosure misclosure;
  double logLikelihood = 0.0;
};

// The misclosure of a fix of three readings for the lane error its readings
// carry there: the correction it settled with, or none.
std::optional<Misclosure> MisclosureOfFix(const PreparedChain& chain,
                                          const CalculationRequest& request,
                                          const CalculationResult& fix) {
  if (fix.outcome != CalculationOutcome::Fix || !fix.residualLanes)
    return std::nullopt;
  const LaneErrors errors = fix.correction ? CorrectedLaneErrors(request, *fix.correction)
                                           : UncorrectedLaneErrors(request.laneSigma);
  const std::optional<double> factor =
      ResidualSpreadFactor(LaneGradientsAt(chain, fix.position), fix.pair);
  if (!factor)
    return std::nullopt;
  const double spread = errors.agreement * *factor;
  return Misclosure{*fix.residualLanes, spread, std::fabs(*fix.residualLanes) / spread};
}

std::optional<WeighedSet> Weighed(const PreparedChain& chain, const CalculationRequest& request,
                                  std::optional<ReadingSlip> slip, CalculationResult fix) {
  const std::optional<Misclosure> misclosure = MisclosureOfFix(chain, request, fix);
  if (!misclosure)
    return std::nullopt;
  double likelihood = SetLogLikelihood(*misclosure, slip.has_value());
  if (request.position)
    likelihood += StartLogLikelihood(DistanceMetres(*request.position, fix.position));
  return WeighedSet{std::move(slip), std::move(fix), *misclosure, likelihood};
}

// The readings that slips are sought in: those typed, corrected as at the
// approximate position, or without one at the fix as typed, where a
// calibration applies there.
ReadingSet ReadingsToSeekIn(const PreparedChain& chain, const CalculationRequest& request,
                            const CalculationResult& typed) {
  if (!request.calibration)
    return request.readings;
  std::optional<GeoPosition> at = request.position;
  if (!at && typed.outcome == CalculationOutcome::Fix)
    at = typed.position;
  if (!at)
    return request.readings;
  return CorrectedRequest(request, request.calibration->At(chain.id, *at)).readings;
}

// A slip found in readings as corrected, told in the typed readings.
ReadingSlip TypedSlip(const CalculationRequest& request, const ReadingSlip& found) {
  ReadingSlip slip = found;
  const double lanes = std::round(found.corrected - found.typed);
  slip.typed = *LanesOf(request.readings, slip.pattern);
  slip.corrected = slip.typed + lanes;
  return slip;
}

// Three readings weighed: as typed, and with each single slip that makes
// them agree at a crossing within reach, each solved from there with the
// correction at its own fix. The likeliest set's fix is the result; sets
// within kClearlyLikeliestBy of it are named beside it (see StatusOf).
CalculationResult WeighedFix(const PreparedChain& chain, const CalculationRequest& request) {
  CalculationRequest asGiven = request;
  asGiven.seekSlips = false;
  CalculationResult typed = FixAsGiven(chain, asGiven);
  if (typed.outcome != CalculationOutcome::Fix &&
      typed.outcome != CalculationOutcome::ReadingsDisagree)
    return typed;
  std::vector<WeighedSet> sets;
  if (std::optional<WeighedSet> set = Weighed(chain, request, std::nullopt, typed)) {
    const double cost =
        0.5 * set->misclosure.spreads * set->misclosure.spreads -
        (request.position ? StartLogLikelihood(DistanceMetres(*request.position, typed.position))
                          : 0.0);
    if (cost <= ClearlyAsTypedMargin())
      return typed;
    sets.push_back(std::move(*set));
  }
  for (const SlipCandidate& candidate :
       FindSlips(chain, ReadingsToSeekIn(chain, request, typed), request.position)) {
    const ReadingSlip slip = TypedSlip(request, candidate.slip);
    CalculationRequest slipped = asGiven;
    slipped.readings = WithSlipCorrected(request.readings, slip);
    slipped.position = candidate.crossing;
    CalculationResult fix = FixAsGiven(chain, slipped);
    if (std::optional<WeighedSet> set = Weighed(chain, request, slip, std::move(fix)))
      sets.push_back(std::move(*set));
  }
  if (sets.empty())
    return typed;
  std::stable_sort(sets.begin(), sets.end(), [](const WeighedSet& a, const WeighedSet& b) {
    return a.logLikelihood > b.logLikelihood;
  });

  const WeighedSet& likeliest = sets.front();
  CalculationResult result = likeliest.result;
  result.readings = typed.outcome == CalculationOutcome::Fix ? typed.readings : request.readings;
  if (!HasPurplePattern(chain.id))
    result.readings.purple.reset();
  result.startDistanceKm.reset();
  if (request.position)
    result.startDistanceKm =
        DistanceMetres(*request.position, result.position) / kMetresPerKilometre;
  if (likeliest.slip) {
    result.corrected = true;
    result.slips.push_back(*likeliest.slip);
    if (typed.outcome == CalculationOutcome::Fix)
      result.typedResidualLanes = typed.residualLanes;
  }
  const double within = std::log(kClearlyLikeliestBy);
  for (std::size_t n = 1; n < sets.size() && result.alternatives.size() + 1 < kMostSlipsNamed;
       ++n) {
    if (!(likeliest.logLikelihood - sets[n].logLikelihood < within))
      break;
    result.alternatives.push_back({sets[n].slip, sets[n].result.position,
                                   DistanceMetres(result.position, sets[n].result.position),
                                   false});
    if (sets[n].slip)
      result.slips.push_back(*sets[n].slip);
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
      return result.slips.empty() && result.alternatives.empty() && !result.outsideCoverage
                 ? CalculationStatus::Ok
                 : CalculationStatus::Check;
    default:
      return CalculationStatus::Error;
  }
}

CalculationResult Calculate(const CalculationRequest& request) {
  const PreparedChain* const chain = PreparedChainOf(request.readings.chain);
  if (!chain)
    return {};
  const bool calibrated = request.calibration && request.calibration->Corrects(chain->id);
  CalculationResult result;
  if (!AnyReading(request.readings))
    result = calibrated
                 ? CalibratedReadings(*chain, request)
                 : ReadingsOfPosition(*chain, request, UncorrectedLaneErrors(request.laneSigma));
  else if (request.seekSlips && HasPurplePattern(chain->id) &&
           PairForReadings(request.readings) == Auto)
    result = WeighedFix(*chain, request);
  else
    result = FixAsGiven(*chain, request);
  result.readings.chain = chain->id;
  return result;
}

}  // namespace skerrit
