#include "engine/calculation.h"

#include "engine/prepared_chain.h"
#include "engine/reading_text.h"
#include "engine/readings.h"

namespace skerrit {
namespace {

CalculationResult ReadingsOfPosition(const PreparedChain& chain,
                                     const CalculationRequest& request) {
  CalculationResult result;
  if (!request.position)
    return result;
  const PositionReadings readings = ReadingsAt(chain, *request.position);
  result.outcome = CalculationOutcome::Readings;
  result.red = readings.red;
  result.green = readings.green;
  result.purple = readings.purple;
  result.pair = readings.pair;
  result.position = *request.position;
  result.ellipse = FixErrorEllipse(request.chain, result.pair, result.position.latMinutes,
                                   result.position.lonMinutes, request.laneSigma);
  result.weakCrossing = result.ellipse && IsWeakCrossing(*result.ellipse);
  return result;
}

CalculationResult FixOfReadings(const PreparedChain& chain, const CalculationRequest& request,
                                PatternPair pair) {
  FixRecord readings;
  readings.chain = request.chain;
  StoreReadingText(request.red, readings.redReading);
  StoreReadingText(request.green, readings.greenReading);
  StoreReadingText(request.purple, readings.purpleReading);
  readings.pair = pair;
  const FixSearchResult search = SearchFix(chain, readings, request.position);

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
  result.ellipse = FixErrorEllipse(request.chain, search.pair, search.fix.latMinutes,
                                   search.fix.lonMinutes, request.laneSigma);
  if (!result.ellipse)
    return result;
  result.weakCrossing = IsWeakCrossing(*result.ellipse);
  result.outcome = CalculationOutcome::Fix;
  result.red = request.red;
  result.green = request.green;
  if (HasPurplePattern(request.chain))
    result.purple = request.purple;
  result.pair = search.pair;
  result.position = search.fix;
  result.residualLanes = search.residualLanes;
  result.other = search.other;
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

CalculationStatus StatusOf(const CalculationResult& result) {
  switch (result.outcome) {
    case CalculationOutcome::Readings:
      return CalculationStatus::Ok;
    case CalculationOutcome::Fix:
      return result.slips.empty() ? CalculationStatus::Ok : CalculationStatus::Check;
    default:
      return CalculationStatus::Error;
  }
}

CalculationResult Calculate(const CalculationRequest& request) {
  const PreparedChain* const chain = PreparedChainOf(request.chain);
  if (!chain)
    return {};
  const bool red = !request.red.empty();
  const bool green = !request.green.empty();
  const bool purple = !request.purple.empty();
  if (!red && !green && !purple)
    return ReadingsOfPosition(*chain, request);
  const std::optional<PatternPair> pair = PairForReadings(red, green, purple);
  if (!pair) {
    CalculationResult refused;
    refused.outcome = CalculationOutcome::OneReading;
    return refused;
  }
  return FixOfReadings(*chain, request, *pair);
}

}  // namespace skerrit
