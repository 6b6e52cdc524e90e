#include "ui/map/lattice_scene.h"

#include <algorithm>
#include <cmath>

#include "text/lattice_label.h"

namespace skerrit {
namespace {

// The lines are made over the view and this share of its longer side on
// every side.
constexpr double kLinesMarginShare = 0.25;

// The steps of the graticule over `view`.
GraticuleSteps GraticuleOf(const MapView& view) {
  const LatticeRegion region = VisibleRegion(view);
  return {
      GraticuleStepMinutes(region.northMinutes - region.southMinutes,
                           std::max(1, static_cast<int>(view.height / kGraticuleSpacingPixels))),
      GraticuleStepMinutes(region.eastMinutes - region.westMinutes,
                           std::max(1, static_cast<int>(view.width / kGraticuleSpacingPixels)))};
}

// The lines of one pattern over `region` at `metresPerPixel`.
PatternScene PatternOf(const PreparedChain& chain, Pattern pattern, const LatticeRegion& region,
                       double metresPerPixel) {
  // The lanes are narrowest on the baseline: half a wavelength.
  const double laneWidth = chain.WavelengthOf(pattern) / 2.0;
  PatternScene scene;
  scene.pattern = pattern;
  scene.every = LaneEvery(laneWidth, metresPerPixel, kLineSpacingPixels);
  scene.labelEvery = LaneEvery(laneWidth, metresPerPixel, kLabelSpacingPixels);
  LatticeOptions options;
  options.patterns = {pattern};
  options.every = scene.every;
  // Half a pixel, as the lines are drawn.
  options.maxDeviationMetres = std::max(0.5 * metresPerPixel, 0.01);
  scene.lines = LatticeLines(chain, region, options);
  scene.edgeTexts.resize(scene.lines.size());
  for (std::size_t n = 0; n < scene.lines.size(); ++n) {
    const LatticeLine& line = scene.lines[n];
    scene.byStroke[static_cast<std::size_t>(StrokeOf(line))].push_back(n);
    if (line.kind == LatticeLineKind::ZoneBoundary)
      scene.edgeTexts[n] = LineWordsOf(line).zone;
    else if (line.kind == LatticeLineKind::Lane &&
             std::llround(line.laneCount) % scene.labelEvery == 0)
      scene.edgeTexts[n] = LineWordsOf(line).lane;
  }
  return scene;
}

}  // namespace

double LinesMarginPixels(const MapView& view) {
  return kLinesMarginShare * std::max(view.width, view.height);
}

LineStroke StrokeOf(const LatticeLine& line) {
  switch (line.kind) {
    case LatticeLineKind::Lane:
      return line.weak ? LineStroke::WeakLane : LineStroke::Lane;
    case LatticeLineKind::ZoneBoundary:
      return line.weak ? LineStroke::WeakZone : LineStroke::Zone;
    case LatticeLineKind::BaselineExtension:
      break;
  }
  return LineStroke::Extension;
}

bool LatticeScene::Covers(ChainId chain, const MapView& view) const {
  return chain_ == chain && view.pixelsPerMapMetre == pixelsPerMapMetre_ &&
         Contains(region_, VisibleRegion(view));
}

bool LatticeScene::Update(const PreparedChain* chain, const MapView& view) {
  const bool covered = chain != nullptr && Covers(chain->id, view);
  // The graticule's steps with the lines, so that the parts of one picture agree.
  if (!covered || graticule_.latMinutes == 0.0)
    graticule_ = GraticuleOf(view);
  if (chain == nullptr || covered)
    return false;
  chain_ = chain->id;
  pixelsPerMapMetre_ = view.pixelsPerMapMetre;
  region_ = VisibleRegion(view, LinesMarginPixels(view));
  patterns_.clear();
  const double metresPerPixel = MetresPerPixel(view);
  for (const Pattern pattern : kAllPatterns) {
    if (pattern == Pattern::Purple && !HasPurplePattern(chain->id))
      continue;
    patterns_.push_back(PatternOf(*chain, pattern, region_, metresPerPixel));
  }
  return true;
}

void LatticeScene::Clear() {
  chain_.reset();
  pixelsPerMapMetre_ = 0.0;
  patterns_.clear();
}

}  // namespace skerrit
