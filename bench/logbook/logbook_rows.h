// A synthetic logbook: random true marks on each chain, the readings a
// navigator noted there (with the lattice's fixed errors, reading noise, two
// decimals and now and then one slip of the pen), and the approximate
// position typed with them. Deterministic from a seed.
//
// Positions are minutes of arc (latitude north, longitude east); reading
// errors are lanes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/calculation.h"
#include "engine/calibration.h"
#include "engine/chain.h"
#include "engine/pattern.h"
#include "engine/position.h"
#include "logbook_ground.h"

namespace skerrit::logbook {

// How the approximate position was typed: none; near (within 5' of the
// mark on both axes); off along one axis only (1' to 5'); far (30' to 90' in
// any direction).
enum class StartKind { None, Near, OneAxis, Far };
inline constexpr std::array<StartKind, 4> kAllStartKinds = {StartKind::None, StartKind::Near,
                                                            StartKind::OneAxis, StartKind::Far};
const char* StartKindName(StartKind kind);  // "none", "near", "axis", "far"

// Three readings, or two (red and green: all that "0A" has).
enum class SetKind { Three, Two };

struct LogbookOptions {
  std::uint64_t seed = 1;
  int marksPerChain = 500;
  bool fixedErrors = false;   // the lattice's smooth fixed errors added
  double noiseLanes = 0.025;  // reading noise, lanes (standard deviation)
  double slipShare = 0.0;     // share of the sets of three given one slip, 0 to 1
  std::vector<StartKind> starts{kAllStartKinds.begin(), kAllStartKinds.end()};
  // A mark is drawn where the chain's best pair has a 95 % ellipse below
  // this for a reading error of 0.05 lane, metres: inside the chain's useful
  // area, not on a baseline's extension.
  double usefulEllipseMetres = 400.0;
  // A mark lies within this of its chain's middle, minutes of arc.
  double latSpanMinutes = 60.0;
  double lonSpanMinutes = 120.0;
  // A ground of this radius about the middle groundPlace gives each chain
  // (GroundMiddle), kilometres, or none
  // (0): the marks lie within it, and its fixed errors are a ground's, an
  // offset of 0.10 to 0.25 lane, a gradient of at most 0.05 lane across its
  // radius and a wave of 0.02 to 0.05 lane and 30 to 80 km (0.05 to 0.35
  // lane in all), always on.
  double groundKm = 0.0;
  GroundPlace groundPlace = GroundPlace::Middle;  // where the ground lies
  // The fixed errors (the area's or the ground's) also step across a
  // coastline (CoastStep).
  bool fixedErrorStep = false;
  // Marks where a reading cannot be noted (below its pattern's start or
  // beyond its last zone, with or without the fixed error) are kept, their
  // sets holding the readings that can (sets of fewer than two are not
  // written), where otherwise they are drawn anew.
  bool partialSets = false;
  // Known marks drawn in each chain's ground (or its marks' area), with the
  // same fixed errors and this reading noise, noted to two decimals.
  int knownMarksPerChain = 0;
  double knownNoiseLanes = 0.02;  // lanes (standard deviation)
  // The known marks in a smaller disc about the same middle, kilometres, or
  // in the whole ground (0): rows beyond it are corrected from marks on one
  // side only.
  double knownGroundKm = 0.0;
  // Share of the known marks given one slip, a whole lane one way or the
  // other in one reading, 0 to 1; their names end in "-slipped".
  double knownSlipShare = 0.0;
  // How the known marks' calibration interpolates their residuals.
  Interpolation interpolation;
};

// Whether `p` lies within the spans of the options about the chain's middle:
// where the marks are.
bool InMarksArea(const LogbookOptions& options, ChainId chain, GeoPosition p);

// The one slip written into a set of three, as a ReadingSlip describes it:
// `excess` +1 when the written reading is one zone, lane or ten lanes too
// many.
struct InjectedSlip {
  Pattern pattern = Pattern::Red;
  SlipKind kind = SlipKind::Lane;
  int excess = 0;
};
const char* SlipKindName(SlipKind kind);  // "zone", "lane", "tens"

struct LogbookRow {
  ChainId chain = Chain7B;
  int mark = 0;  // the mark's number on its chain, from 0
  SetKind set = SetKind::Three;
  StartKind startKind = StartKind::None;
  GeoPosition truth;
  std::optional<GeoPosition> start;  // rounded to a thousandth of a minute
  // The readings as noted, two decimals ("1C 5.50"), indexed by pattern (1
  // red, 2 green, 3 purple); empty where the set has none.
  std::array<std::string, 4> noted;
  std::optional<InjectedSlip> slip;
  // The readings the request holds: those of `noted` that the field rules
  // take (a set of three one of whose readings could not be noted, or is
  // refused, holds two).
  int readingsWritten = 0;
  CalculationRequest request;  // the noted readings in their standard form
  // The same readings with the fixed errors left out, the same noise and
  // slip: what a perfect correction of them would give; and as noted.
  CalculationRequest floorRequest;
  std::array<std::string, 4> floorNoted;
};

// The rows of the logbook, chain by chain, mark by mark, and for each mark
// one set of three (on a chain with a purple pattern) and one of two per
// start kind of the options. Each request's lane error for the ellipse is
// `laneSigma`.
std::vector<LogbookRow> MakeLogbook(const LogbookOptions& options, double laneSigma);

// The known marks of the logbook of `options`: per chain its
// knownMarksPerChain marks, in the ground of the logbook's marks, with the
// same fixed errors.
std::vector<KnownMark> MakeKnownMarks(const LogbookOptions& options);

// The reading text of `laneCount` lanes since the start of `pattern`, as a
// navigator notes it: two decimals, "1C 5.50"; none below the pattern's
// start or beyond zone 9J.
std::optional<std::string> NotedReading(double laneCount, Pattern pattern);

}  // namespace skerrit::logbook
