// What the lattice picture draws, without a window: each pattern's lines for
// a view, thinned, sorted by stroke and labelled at the edges, and kept while
// later views stay inside what was made.
#include "ui/map/lattice_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "engine/prepared_chain.h"
#include "text/lattice_label.h"

namespace skerrit {
namespace {

constexpr GeoPosition kFix{55.0 * 60 + 40.0, 10.0 * 60 + 50.0};

// The patterns made for a chain, over the view and its margin; every line in
// the one stroke of its kind and weakness, in line order; every lane line's
// count a multiple of the pattern's `every`.
TEST(LatticeSceneTest, MakesEachPatternsLinesOverTheViewAndItsMargin) {
  for (const ChainId chainId : {Chain7B, Chain0A}) {
    const PreparedChain chain = *PrepareChain(chainId);
    for (const double side : {5000.0, 40000.0, 250000.0}) {
      const MapView view = ViewAround(kFix, side, 800, 600);
      LatticeScene scene;
      ASSERT_TRUE(scene.Update(&chain, view));
      const LatticeRegion margin = VisibleRegion(view, LinesMarginPixels(view));
      EXPECT_EQ(scene.Region().southMinutes, margin.southMinutes);
      EXPECT_EQ(scene.Region().eastMinutes, margin.eastMinutes);
      std::vector<Pattern> patterns;
      for (const PatternScene& pattern : scene.Patterns()) {
        patterns.push_back(pattern.pattern);
        ASSERT_FALSE(pattern.lines.empty()) << side;
        EXPECT_GE(pattern.labelEvery, pattern.every);
        std::vector<int> strokeOf(pattern.lines.size(), -1);
        for (std::size_t stroke = 0; stroke < kLineStrokeCount; ++stroke) {
          for (std::size_t k = 0; k < pattern.byStroke[stroke].size(); ++k) {
            const std::size_t n = pattern.byStroke[stroke][k];
            ASSERT_LT(n, pattern.lines.size());
            EXPECT_EQ(strokeOf[n], -1) << "line " << n << " in two strokes";
            strokeOf[n] = static_cast<int>(stroke);
            if (k > 0) {
              EXPECT_LT(pattern.byStroke[stroke][k - 1], n);
            }
          }
        }
        for (std::size_t n = 0; n < pattern.lines.size(); ++n) {
          const LatticeLine& line = pattern.lines[n];
          const LineStroke expected = line.kind == LatticeLineKind::BaselineExtension
                                          ? LineStroke::Extension
                                      : line.kind == LatticeLineKind::ZoneBoundary
                                          ? (line.weak ? LineStroke::WeakZone : LineStroke::Zone)
                                          : (line.weak ? LineStroke::WeakLane : LineStroke::Lane);
          EXPECT_EQ(strokeOf[n], static_cast<int>(expected)) << "line " << n;
          if (line.kind == LatticeLineKind::Lane) {
            EXPECT_EQ(std::llround(line.laneCount) % pattern.every, 0) << line.laneCount;
          }
        }
      }
      const std::vector<Pattern> expected =
          chainId == Chain0A ? std::vector<Pattern>{Pattern::Red, Pattern::Green}
                             : std::vector<Pattern>{Pattern::Red, Pattern::Green, Pattern::Purple};
      EXPECT_EQ(patterns, expected);
    }
  }
}

// Closer lanes are thinned more: out at 250 km a pattern draws every so
// many lanes where at 5 km it draws each.
TEST(LatticeSceneTest, ThinsTheLinesAsTheViewZoomsOut) {
  const PreparedChain chain = *PrepareChain(Chain7B);
  LatticeScene close;
  LatticeScene far;
  close.Update(&chain, ViewAround(kFix, 5000.0, 800, 600));
  far.Update(&chain, ViewAround(kFix, 250000.0, 800, 600));
  for (std::size_t p = 0; p < 3; ++p) {
    EXPECT_EQ(close.Patterns()[p].every, 1);
    EXPECT_GT(far.Patterns()[p].every, 1);
    EXPECT_GT(far.Patterns()[p].labelEvery, close.Patterns()[p].labelEvery);
  }
}

// A zone boundary is labelled with its zone, every labelEvery-th lane line
// with its lane number, nothing else.
TEST(LatticeSceneTest, LabelsTheZonesAndEveryFewLanesAtTheEdges) {
  const PreparedChain chain = *PrepareChain(Chain7B);
  LatticeScene scene;
  scene.Update(&chain, ViewAround(kFix, 40000.0, 800, 600));
  std::set<std::string> redZones;
  std::size_t lanesLabelled = 0, lanesNot = 0;
  for (const PatternScene& pattern : scene.Patterns()) {
    ASSERT_EQ(pattern.edgeTexts.size(), pattern.lines.size());
    for (std::size_t n = 0; n < pattern.lines.size(); ++n) {
      const LatticeLine& line = pattern.lines[n];
      const std::string& text = pattern.edgeTexts[n];
      switch (line.kind) {
        case LatticeLineKind::ZoneBoundary:
          EXPECT_EQ(text, LineWordsOf(line).zone);
          if (line.pattern == Pattern::Red)
            redZones.insert(text);
          break;
        case LatticeLineKind::Lane:
          if (std::llround(line.laneCount) % pattern.labelEvery == 0) {
            EXPECT_EQ(text, LineWordsOf(line).lane);
            ++lanesLabelled;
          } else {
            EXPECT_EQ(text, "");
            ++lanesNot;
          }
          break;
        case LatticeLineKind::BaselineExtension:
          EXPECT_EQ(text, "");
          break;
      }
    }
  }
  // 55:40 N 10:50 E lies in red zone 1C, its boundary within the view.
  EXPECT_TRUE(redZones.contains("1C"));
  EXPECT_GT(lanesLabelled, 0u);
  EXPECT_GT(lanesNot, 0u);
}

// The lines are made anew only for a view they do not cover: another scale,
// a drag beyond the margin, another chain, or after Clear. The graticule's
// steps stay with them, so that the parts of one picture agree.
TEST(LatticeSceneTest, KeepsTheLinesWhileTheViewStaysInside) {
  const PreparedChain chain7B = *PrepareChain(Chain7B);
  const PreparedChain chain10B = *PrepareChain(Chain10B);
  const MapView view = ViewAround(kFix, 40000.0, 800, 600);
  LatticeScene scene;
  EXPECT_EQ(scene.Graticule().latMinutes, 0.0);
  EXPECT_FALSE(scene.Update(nullptr, view));
  EXPECT_TRUE(scene.Patterns().empty());
  ASSERT_TRUE(scene.Update(&chain7B, view));
  const GraticuleSteps steps = scene.Graticule();
  EXPECT_GT(steps.latMinutes, 0.0);
  EXPECT_GT(steps.lonMinutes, 0.0);

  const struct {
    const char* name;
    const PreparedChain* chain;
    MapView view;
    bool remade;
  } cases[] = {
      {"the same view", &chain7B, view, false},
      {"a drag inside the margin", &chain7B, Panned(view, 150.0, -120.0), false},
      {"a drag beyond it", &chain7B, Panned(view, 300.0, 0.0), true},
      {"a zoom", &chain7B, ZoomedAbout(view, {400.0, 300.0}, 1.25), true},
      {"another chain", &chain10B, view, true},
      {"no chain", nullptr, view, false},
  };
  for (const auto& c : cases) {
    LatticeScene copy = scene;
    EXPECT_EQ(copy.Covers(c.chain ? c.chain->id : Chain7B, c.view), !c.remade || !c.chain)
        << c.name;
    EXPECT_EQ(copy.Update(c.chain, c.view), c.remade) << c.name;
    if (!c.remade && c.chain) {
      EXPECT_EQ(copy.Patterns()[0].lines.size(), scene.Patterns()[0].lines.size()) << c.name;
      EXPECT_EQ(copy.Graticule().latMinutes, steps.latMinutes) << c.name;
      EXPECT_EQ(copy.Graticule().lonMinutes, steps.lonMinutes) << c.name;
    }
    EXPECT_TRUE(copy.Covers(c.chain ? c.chain->id : Chain7B, c.view)) << c.name;
  }
  scene.Clear();
  EXPECT_TRUE(scene.Patterns().empty());
  EXPECT_FALSE(scene.Covers(Chain7B, view));
  EXPECT_TRUE(scene.Update(&chain7B, view));
}

}  // namespace
}  // namespace skerrit
