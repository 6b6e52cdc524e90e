// Where the picture's texts go: a second label at the same mark moved to the
// next side, a label kept off a panel or left out, the higher priority served
// first whatever the order given, and nothing outside the picture; the grid
// of taken rectangles agreeing with a plain test of every pair.
#include "ui/map/label_placement.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace skerrit {
namespace {

constexpr double kWidth = 800.0;
constexpr double kHeight = 650.0;
constexpr double kGap = 4.0;

LabelRequest Around(ScreenPoint anchor, int priority, double width = 40.0, double height = 14.0) {
  const std::array<PixelRect, 4> places = PlacesAround(anchor, width, height, kGap);
  return {priority, {places.begin(), places.end()}};
}

// Which of the four sides a label got: 0 right, 1 left, 2 above, 3 below;
// -1 when it was left out.
int SideOf(const LabelRequest& label, const std::optional<PixelRect>& placed) {
  if (!placed)
    return -1;
  for (std::size_t k = 0; k < label.places.size(); ++k) {
    if (label.places[k].left == placed->left && label.places[k].top == placed->top)
      return static_cast<int>(k);
  }
  return -2;
}

TEST(LabelPlacementTest, EachLabelTakesTheFirstFreeSide) {
  const ScreenPoint mark{400, 300};
  const PixelRect scale_bar{6, 560, 220, 50};
  const struct {
    const char* name;
    std::vector<PixelRect> panels;
    std::vector<LabelRequest> labels;
    std::vector<int> sides;
  } cases[] = {
      {"one label, right of its mark", {}, {Around(mark, 0)}, {0}},
      {"two at the same mark: the second on the left",
       {},
       {Around(mark, 0), Around(mark, 1)},
       {0, 1}},
      {"five at the same mark: the fifth left out",
       {},
       {Around(mark, 0), Around(mark, 0), Around(mark, 0), Around(mark, 0), Around(mark, 0)},
       {0, 1, 2, 3, -1}},
      // "Anden skæring" just above the scale bar: its right side reaches into
      // the panel, so it goes above its mark.
      {"off the panel", {scale_bar}, {Around({120, 560}, 0)}, {2}},
      {"inside the panel: left out", {scale_bar}, {Around({100, 585}, 0, 30, 10)}, {-1}},
      // At the right edge the right side lies outside the picture.
      {"at the edge of the picture", {}, {Around({790, 300}, 0)}, {1}},
      // Given last, the fix's label still comes first.
      {"priority before order", {}, {Around(mark, 2), Around(mark, 0)}, {1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LabelPlacer placer(kWidth, kHeight);
    for (const PixelRect& panel : c.panels)
      placer.Take(panel);
    const std::vector<std::optional<PixelRect>> placed = PlaceLabels(placer, c.labels);
    ASSERT_EQ(placed.size(), c.labels.size());
    for (std::size_t n = 0; n < c.labels.size(); ++n) {
      EXPECT_EQ(SideOf(c.labels[n], placed[n]), c.sides[n]) << "label " << n;
      if (!placed[n])
        continue;
      for (const PixelRect& panel : c.panels)
        EXPECT_FALSE(Overlap(*placed[n], panel)) << "label " << n;
    }
  }
}

// Thousands of labels over many cells, some reaching outside the picture:
// none placed over another, and each left out had no free place, as a test
// of every pair says.
TEST(LabelPlacementTest, TheGridAgreesWithEveryPair) {
  std::mt19937 random(21);
  std::uniform_real_distribution<double> x(-30.0, kWidth + 30.0);
  std::uniform_real_distribution<double> y(-30.0, kHeight + 30.0);
  std::uniform_real_distribution<double> size(4.0, 90.0);
  std::vector<LabelRequest> labels;
  for (int n = 0; n < 3000; ++n)
    labels.push_back(Around({x(random), y(random)}, n % 3, size(random), size(random) / 3.0));
  LabelPlacer placer(kWidth, kHeight);
  const std::vector<std::optional<PixelRect>> placed = PlaceLabels(placer, labels);
  std::vector<PixelRect> taken;
  int left_out = 0;
  for (int priority = 0; priority < 3; ++priority) {
    for (std::size_t n = 0; n < labels.size(); ++n) {
      if (labels[n].priority != priority)
        continue;
      const auto free = [&taken](const PixelRect& place) {
        if (place.left < 0.0 || place.top < 0.0 || place.Right() > kWidth ||
            place.Bottom() > kHeight)
          return false;
        for (const PixelRect& other : taken) {
          if (Overlap(place, other))
            return false;
        }
        return true;
      };
      std::optional<PixelRect> expected;
      for (const PixelRect& place : labels[n].places) {
        if (free(place)) {
          expected = place;
          break;
        }
      }
      ASSERT_EQ(placed[n].has_value(), expected.has_value()) << n;
      if (!expected) {
        ++left_out;
        continue;
      }
      EXPECT_EQ(placed[n]->left, expected->left) << n;
      EXPECT_EQ(placed[n]->top, expected->top) << n;
      taken.push_back(*expected);
    }
  }
  EXPECT_GT(left_out, 0);
  EXPECT_GT(taken.size(), 100u);
}

}  // namespace
}  // namespace skerrit
