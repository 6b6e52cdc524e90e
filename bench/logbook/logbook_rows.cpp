#include "logbook_rows.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "logbook_draws.h"

#include "engine/calibration_fit.h"
#include "engine/error_ellipse.h"
#include "engine/prepared_chain.h"
#include "engine/readings.h"
#include "text/lane_reading.h"
#include "text/reading_text.h"

namespace skerrit::logbook {
namespace {

constexpr double kKmPerMinute = 1.852;  // a minute of latitude
constexpr double kLanesSigmaForUsefulArea = 0.05;
constexpr long long kHundredthsPerLane = 100;
constexpr int kLastZone = 89;  // "9J"
// Places drawn for one mark at most before the logbook gives up: no place of
// the ground passes the useful-area bound.
constexpr int kMostPlaceTries = 1000000;

// One pattern's fixed error over a chain's area, lanes: an offset of 0.15 to
// 0.20 lane of either sign, a gradient of at most 0.05 lane across the area
// and a wave of 0.02 to 0.05 lane and 30 to 80 km, so 0.05 to 0.30 lane in
// all, smooth over tens of kilometres.
struct FixedErrorField {
  // A field left at these zeros gives 0 lanes everywhere, which is what a pattern absent from the
  // chain keeps.
  double offset = 0.0;
  double eastPerKm = 0.0, northPerKm = 0.0;
  double waveLanes = 0.0, waveEastPerKm = 0.0, waveNorthPerKm = 0.0, wavePhase = 0.0;

  double At(LocalKm p) const {
    return offset + eastPerKm * p.east + northPerKm * p.north +
           waveLanes * std::sin(waveEastPerKm * p.east + waveNorthPerKm * p.north + wavePhase);
  }
};

// A smooth fixed error over `radiusKm`: an offset of `lowestOffset` to
// `highestOffset` lanes either way, a gradient of up to 0.05 lane across the
// radius and a wave of 0.02 to 0.05 lane, 30 to 80 km long.
FixedErrorField DrawSmoothField(Draws& draws, double lowestOffset, double highestOffset,
                                double radiusKm) {
  // Takes eight uniform draws for each field, so the patterns' fields follow one another at fixed
  // places in the stream.
  FixedErrorField field;
  field.offset = draws.Sign() * draws.Uniform(lowestOffset, highestOffset);
  // Dividing by the radius makes the gradient's share at most 0.05 lane at that distance from the
  // middle, in the direction of steepest rise. The angles here run from north towards east, hence
  // sine for east and cosine for north.
  const double slope = draws.Uniform(0.0, 0.05) / radiusKm;
  const double slopeAngle = draws.Uniform(0.0, 2.0 * kPi);
  field.eastPerKm = slope * std::sin(slopeAngle);
  field.northPerKm = slope * std::cos(slopeAngle);
  field.waveLanes = draws.Uniform(0.02, 0.05);
  // Radians per kilometre: a wave 50 km long gives about 0.126.
  const double waveNumber = 2.0 * kPi / draws.Uniform(30.0, 80.0);
  const double waveAngle = draws.Uniform(0.0, 2.0 * kPi);
  field.waveEastPerKm = waveNumber * std::sin(waveAngle);
  field.waveNorthPerKm = waveNumber * std::cos(waveAngle);
  field.wavePhase = draws.Uniform(0.0, 2.0 * kPi);
  return field;
}

FixedErrorField DrawField(Draws& draws) {
  constexpr double kAreaHalfDiagonalKm = 170.0;
  return DrawSmoothField(draws, 0.15, 0.20, kAreaHalfDiagonalKm);
}

// A ground's fixed error: 0.05 to 0.35 lane in all over its radius.
FixedErrorField DrawGroundField(Draws& draws, double groundKm) {
  return DrawSmoothField(draws, 0.10, 0.25, groundKm);
}

// Hundredths of a lane since the start of the pattern, as noted; none below
// the start or beyond the last zone.
std::optional<long long> NotedHundredths(double laneCount, Pattern pattern) {
  // Must come before the rounding, because llround has no defined result for NaN or infinity.
  if (!std::isfinite(laneCount))
    return std::nullopt;
  // Rounding comes before the range test, so a count of -0.004 becomes 0 and is accepted, while
  // -0.006 becomes -1 and is refused.
  const long long hundredths = std::llround(laneCount * kHundredthsPerLane);
  const long long perZone = ConstantsOf(pattern).lanesPerZone * kHundredthsPerLane;
  if (hundredths < 0 || hundredths / perZone > kLastZone)
    return std::nullopt;
  return hundredths;
}

// Expects a value NotedHundredths or Slipped has let through; outside zones 0 to 89 the two zone
// characters would leave 1 to 9 and A to J. With 24 lanes to a zone and a first lane of 0, 5350
// splits into zone 2 and 550 left over, giving "1C 5.50". With 18 lanes and a first lane of 30 it
// gives "1C 47.50".
std::string HundredthsText(long long hundredths, Pattern pattern) {
  const PatternConstants& constants = ConstantsOf(pattern);
  const long long perZone = constants.lanesPerZone * kHundredthsPerLane;
  const long long zone = hundredths / perZone;
  const long long lane = hundredths % perZone + constants.firstLane * kHundredthsPerLane;
  char text[24];
  std::snprintf(text, sizeof text, "%c%c %lld.%02lld", static_cast<char>('1' + zone / 10),
                static_cast<char>('A' + zone % 10), lane / kHundredthsPerLane,
                lane % kHundredthsPerLane);
  return text;
}

// The noted hundredths with `slip` written in, or none where the slip would
// leave its zone's lanes (a lane or ten lanes) or the zones.
std::optional<long long> Slipped(long long hundredths, Pattern pattern, SlipKind kind, int excess) {
  // With 24 lanes to a zone, 5350 (zone 2, lane 5.50) becomes 7750 for a zone slip of +1 and 5450
  // for a lane slip of +1. A ten-lane slip of -1 gives none, as 550 - 1000 falls below the zone's
  // start.
  const long long perZone = ConstantsOf(pattern).lanesPerZone * kHundredthsPerLane;
  const long long zone = hundredths / perZone;
  const long long inZone = hundredths % perZone;
  switch (kind) {
    case SlipKind::Zone:
      if (zone + excess < 0 || zone + excess > kLastZone)
        return std::nullopt;
      return hundredths + excess * perZone;
    case SlipKind::Lane:
    case SlipKind::TenLanes: {
      const long long step = (kind == SlipKind::Lane ? 1 : 10) * kHundredthsPerLane * excess;
      // Lane slips must not carry into the zone: a changed zone letter would make two wrong
      // figures out of one slip.
      if (inZone + step < 0 || inZone + step >= perZone)
        return std::nullopt;
      return hundredths + step;
    }
  }
  return std::nullopt;
}

// Infinity when no usable pair yields an ellipse, so DrawTruth's comparison refuses the place. On
// a chain without purple only the red-green pair counts.
double SmallestEllipseMetres(ChainId chain, GeoPosition at) {
  double smallest = INFINITY;
  for (PatternPair pair : kFixPairs) {
    if (!HasPurplePattern(chain) && pair != RedGreen)
      continue;
    if (const auto ellipse =
            FixErrorEllipse(chain, pair, at.latMinutes, at.lonMinutes, kLanesSigmaForUsefulArea))
      smallest = std::fmin(smallest, ellipse->semiMajorMetres);
  }
  return smallest;
}

double RoundedToThousandth(double minutes) {
  return std::round(minutes * 1000.0) / 1000.0;
}

// The number of draws differs by kind: none for None, two for Near and Far, three for OneAxis.
// Changing the start kinds in the options therefore moves the later marks of the same chain.
std::optional<GeoPosition> DrawStart(Draws& draws, StartKind kind, GeoPosition truth) {
  double dLat = 0.0, dLon = 0.0;
  switch (kind) {
    case StartKind::None:
      return std::nullopt;
    case StartKind::Near:
      dLat = draws.Uniform(-5.0, 5.0);
      dLon = draws.Uniform(-5.0, 5.0);
      break;
    case StartKind::OneAxis: {
      // Only one of the two offsets is set; the other stays zero, so on that axis the start
      // differs from the truth by the final rounding alone.
      const double off = draws.Sign() * draws.Uniform(1.0, 5.0);
      (draws.Uniform() < 0.5 ? dLat : dLon) = off;
      break;
    }
    case StartKind::Far: {
      const double distance = draws.Uniform(30.0, 90.0);  // minutes of arc of a great circle
      const double direction = draws.Uniform(0.0, 2.0 * kPi);
      dLat = distance * std::cos(direction);
      // Meridians close up towards the pole, so an eastward distance needs more minutes of
      // longitude: at 60 degrees north, 30 minutes of arc due east become 60 of longitude.
      dLon = distance * std::sin(direction) / std::cos(truth.latMinutes / 60.0 * kPi / 180.0);
      break;
    }
  }
  return GeoPosition{RoundedToThousandth(truth.latMinutes + dLat),
                     RoundedToThousandth(truth.lonMinutes + dLon)};
}

// A slip of one of the readings that can be written.
std::optional<InjectedSlip> DrawSlip(Draws& draws, const std::array<long long, 4>& hundredths,
                                     const std::array<bool, 4>& writable) {
  std::vector<InjectedSlip> possible;
  for (Pattern pattern : kAllPatterns)
    for (SlipKind kind : {SlipKind::Zone, SlipKind::Lane, SlipKind::TenLanes})
      for (int excess : {-1, 1})
        if (writable[IndexOf(pattern)] &&
            Slipped(hundredths[IndexOf(pattern)], pattern, kind, excess))
          possible.push_back({pattern, kind, excess});
  if (possible.empty())
    return std::nullopt;
  return possible[draws.Index(possible.size())];
}

// The lane count of a noted reading read from its standard form, as the
// dialog and the converter read it; none for no reading.
std::optional<double> StandardLanes(const std::string& noted, Pattern pattern) {
  CheckedText checked = NormalizedReading(noted, pattern);
  return checked.accepted ? ReadingLanes(checked.text, pattern) : std::nullopt;
}

constexpr std::uint64_t kFieldStream = 16;
// A coastline of the marks' area (no ground) crosses within half this of the
// chain's middle, kilometres.
constexpr double kAreaStepRadiusKm = 100.0;
constexpr std::uint64_t kKnownStream = 32;

// The fixed errors of a chain's patterns, lanes, kilometres from the
// logbook's origin: smooth, and stepped across a coastline with
// fixedErrorStep.
struct FixedErrors {
  std::array<FixedErrorField, 4> fields;
  std::optional<CoastStep> step;

  double At(std::size_t i, LocalKm p) const {
    return step ? fields[i].At(p) + step->At(i, p) : fields[i].At(p);
  }
};

// A ground's fixed errors from a stream of their own, else the area's, drawn
// first from the chain's stream; a step from a stream of its own.
FixedErrors FieldsOf(const LogbookOptions& options, ChainId chain, Draws& chainDraws) {
  FixedErrors errors;
  if (options.groundKm > 0.0) {
    Draws draws(options.seed * kSeedSpread + kFieldStream + static_cast<std::uint64_t>(chain));
    for (Pattern pattern : PatternsOfChain(chain))
      errors.fields[IndexOf(pattern)] = DrawGroundField(draws, options.groundKm);
  } else {
    for (Pattern pattern : PatternsOfChain(chain))
      errors.fields[IndexOf(pattern)] = DrawField(chainDraws);
  }
  if (options.fixedErrorStep)
    errors.step = DrawCoastStep(chain, options.seed,
                                options.groundKm > 0.0 ? options.groundKm : kAreaStepRadiusKm);
  return errors;
}

// Where the logbook's kilometres are counted from: the ground's middle, or
// the chain's.
GeoPosition OriginOf(const LogbookOptions& options, ChainId chain) {
  return options.groundKm > 0.0 ? GroundMiddle(chain, options.groundPlace, options.seed)
                                : *ChainMiddle(chain);
}

// A true mark: in the ground (uniform over its disc) or in the marks' area,
// where the chain crosses usefully.
GeoPosition DrawTruth(const LogbookOptions& options, ChainId chain, Draws& draws, double radiusKm) {
  const GeoPosition middle = OriginOf(options, chain);
  for (int tries = 0;; ++tries) {
    if (tries == kMostPlaceTries) {
      std::fprintf(stderr,
                   "skerrit_logbook: no place of %s's ground where its best pair's ellipse is "
                   "below %.0f m\n",
                   std::string(ChainName(chain)).c_str(), options.usefulEllipseMetres);
      std::exit(2);
    }
    GeoPosition truth;
    if (options.groundKm > 0.0) {
      const double r = radiusKm * std::sqrt(draws.Uniform());
      const double direction = draws.Uniform(0.0, 2.0 * kPi);
      const double cosLat = std::cos(middle.latMinutes / 60.0 * kPi / 180.0);
      truth = {middle.latMinutes + r * std::cos(direction) / kKmPerMinute,
               middle.lonMinutes + r * std::sin(direction) / kKmPerMinute / cosLat};
    } else {
      truth = {middle.latMinutes + draws.Uniform(-options.latSpanMinutes, options.latSpanMinutes),
               middle.lonMinutes + draws.Uniform(-options.lonSpanMinutes, options.lonSpanMinutes)};
    }
    if (!InAreaOfPositions(truth.latMinutes, truth.lonMinutes))
      continue;
    if (!(SmallestEllipseMetres(chain, truth) < options.usefulEllipseMetres))
      continue;
    return truth;
  }
}

}  // namespace

const char* StartKindName(StartKind kind) {
  switch (kind) {
    case StartKind::None:
      return "none";
    case StartKind::Near:
      return "near";
    case StartKind::OneAxis:
      return "axis";
    case StartKind::Far:
      return "far";
  }
  return "";
}

const char* SlipKindName(SlipKind kind) {
  switch (kind) {
    case SlipKind::Zone:
      return "zone";
    case SlipKind::Lane:
      return "lane";
    case SlipKind::TenLanes:
      return "tens";
  }
  return "";
}

// A box in minutes with its edges included; the spans alone decide, and groundKm plays no part.
bool InMarksArea(const LogbookOptions& options, ChainId chain, GeoPosition p) {
  const GeoPosition middle = *ChainMiddle(chain);
  return std::fabs(p.latMinutes - middle.latMinutes) <= options.latSpanMinutes &&
         std::fabs(p.lonMinutes - middle.lonMinutes) <= options.lonSpanMinutes;
}

std::optional<std::string> NotedReading(double laneCount, Pattern pattern) {
  const std::optional<long long> hundredths = NotedHundredths(laneCount, pattern);
  if (!hundredths)
    return std::nullopt;
  return HundredthsText(*hundredths, pattern);
}

std::vector<LogbookRow> MakeLogbook(const LogbookOptions& options, double laneSigma) {
  std::vector<LogbookRow> rows;
  for (ChainId chain : {Chain7B, Chain10B, Chain0A, Chain9B}) {
    // Each chain its own stream, so one chain's marks do not move another's.
    const std::uint64_t stream = static_cast<std::uint64_t>(chain) + 1u;
    Draws draws(options.seed * kSeedSpread + stream);
    const PreparedChain& prepared = *PreparedChainOf(chain);
    const GeoPosition middle = OriginOf(options, chain);
    const std::vector<Pattern> patterns = PatternsOfChain(chain);
    const FixedErrors fields = FieldsOf(options, chain, draws);
    const bool fixedErrors = options.fixedErrors || options.groundKm > 0.0;

    for (int mark = 0; mark < options.marksPerChain; ++mark) {
      GeoPosition truth;
      std::array<long long, 4> hundredths{};
      std::array<long long, 4> floorHundredths{};
      std::array<bool, 4> writable{};  // the reading can be noted, with and without the fixed error
      for (;;) {
        truth = DrawTruth(options, chain, draws, options.groundKm);
        const std::array<double, 4> counts = LaneCountsAt(prepared, truth);
        const LocalKm local = KmFrom(middle, truth);
        bool notable = true;
        for (Pattern pattern : patterns) {
          const std::size_t i = IndexOf(pattern);
          const double clean = counts[i] + options.noiseLanes * draws.Normal();
          const double noted = fixedErrors ? clean + fields.At(i, local) : clean;
          const std::optional<long long> h = NotedHundredths(noted, pattern);
          const std::optional<long long> f = NotedHundredths(clean, pattern);
          writable[i] = h.has_value() && f.has_value();
          notable = notable && writable[i];
          hundredths[i] = h.value_or(0);
          floorHundredths[i] = f.value_or(0);
        }
        if (notable || options.partialSets)
          break;
      }

      for (StartKind startKind : options.starts) {
        const std::optional<GeoPosition> start = DrawStart(draws, startKind, truth);
        const bool slipped = draws.Uniform() < options.slipShare;
        for (SetKind set : {SetKind::Three, SetKind::Two}) {
          if (set == SetKind::Three && !HasPurplePattern(chain))
            continue;
          LogbookRow row;
          row.chain = chain;
          row.mark = mark;
          row.set = set;
          row.startKind = startKind;
          row.truth = truth;
          row.start = start;
          std::array<long long, 4> written = hundredths;
          std::array<long long, 4> floorWritten = floorHundredths;
          if (set == SetKind::Three && slipped) {
            row.slip = DrawSlip(draws, written, writable);
            const std::size_t i = row.slip ? IndexOf(row.slip->pattern) : 0;
            if (row.slip)
              written[i] =
                  *Slipped(written[i], row.slip->pattern, row.slip->kind, row.slip->excess);
            // The same slip where it fits the reading without the fixed error.
            if (row.slip)
              floorWritten[i] =
                  Slipped(floorWritten[i], row.slip->pattern, row.slip->kind, row.slip->excess)
                      .value_or(floorWritten[i]);
          }
          for (Pattern pattern : patterns)
            if ((set == SetKind::Three || pattern != Pattern::Purple) && writable[IndexOf(pattern)])
              row.noted[IndexOf(pattern)] = HundredthsText(written[IndexOf(pattern)], pattern);
          row.request.readings.chain = chain;
          for (const Pattern pattern : kAllPatterns)
            LanesOf(row.request.readings, pattern) =
                StandardLanes(row.noted[IndexOf(pattern)], pattern);
          row.request.position = start;
          row.readingsWritten = static_cast<int>(row.request.readings.red.has_value()) +
                                static_cast<int>(row.request.readings.green.has_value()) +
                                static_cast<int>(row.request.readings.purple.has_value());
          row.request.laneSigma = laneSigma;
          row.floorRequest = row.request;
          for (Pattern pattern : patterns)
            if (!row.noted[IndexOf(pattern)].empty())
              row.floorNoted[IndexOf(pattern)] =
                  HundredthsText(floorWritten[IndexOf(pattern)], pattern);
          for (const Pattern pattern : kAllPatterns)
            LanesOf(row.floorRequest.readings, pattern) =
                row.floorNoted[IndexOf(pattern)].empty()
                    ? std::nullopt
                    : StandardLanes(row.floorNoted[IndexOf(pattern)], pattern);
          if (row.readingsWritten < 2)
            continue;  // no fix to ask for
          rows.push_back(std::move(row));
        }
      }
    }
  }
  return rows;
}

}  // namespace skerrit::logbook

namespace skerrit::logbook {

std::vector<KnownMark> MakeKnownMarks(const LogbookOptions& options) {
  std::vector<KnownMark> marks;
  for (ChainId chain : {Chain7B, Chain10B, Chain0A, Chain9B}) {
    const std::uint64_t stream = static_cast<std::uint64_t>(chain) + 1u;
    Draws chainDraws(options.seed * kSeedSpread + stream);
    const FixedErrors fields = FieldsOf(options, chain, chainDraws);
    Draws draws(options.seed * kSeedSpread + kKnownStream + stream);
    const PreparedChain& prepared = *PreparedChainOf(chain);
    const GeoPosition middle = OriginOf(options, chain);
    for (int n = 0; n < options.knownMarksPerChain; ++n) {
      KnownMark mark;
      mark.chain = chain;
      for (;;) {
        mark.position =
            DrawTruth(options, chain, draws,
                      options.knownGroundKm > 0.0 ? options.knownGroundKm : options.groundKm);
        const std::array<double, 4> counts = LaneCountsAt(prepared, mark.position);
        const LocalKm local = KmFrom(middle, mark.position);
        std::optional<double>* texts[4] = {nullptr, &mark.red, &mark.green, &mark.purple};
        const std::vector<Pattern> patterns = PatternsOfChain(chain);
        const bool slipped = draws.Uniform() < options.knownSlipShare;
        const Pattern slippedPattern = patterns[draws.Index(patterns.size())];
        const double slip = draws.Sign();
        bool notable = true;
        for (Pattern pattern : patterns) {
          const std::size_t i = IndexOf(pattern);
          const double noted = counts[i] + fields.At(i, local) +
                               options.knownNoiseLanes * draws.Normal() +
                               (slipped && pattern == slippedPattern ? slip : 0.0);
          const std::optional<std::string> text = NotedReading(noted, pattern);
          notable = notable && text.has_value();
          *texts[i] = text ? StandardLanes(*text, pattern) : std::nullopt;
        }
        if (notable) {
          mark.name = std::string(ChainName(chain)) + "-known-" + std::to_string(n) +
                      (slipped ? "-slipped" : "");
          break;
        }
      }
      marks.push_back(std::move(mark));
    }
  }
  return marks;
}

}  // namespace skerrit::logbook
