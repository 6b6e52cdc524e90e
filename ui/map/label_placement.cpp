/*
 * Finds room for rectangles on a picture by testing each candidate against those already taken.
 * Taken rectangles sit in one list, and a grid of square cells holds indices into it, so a test
 * compares only rectangles that share a cell with the candidate. Results depend on the order of
 * calls: whatever must stay clear has to be taken before labels are placed, and each placed label
 * blocks the later ones.
 */
#include "ui/map/label_placement.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace skerrit {
namespace {

// About two lines of text: a label covers a few cells, a cell holds few.
constexpr double kCellPixels = 32.0;

// At least one cell even for a picture of no size, so that the clamp to count - 1 in CellsOf has a
// valid range. 100 pixels give 4 cells, the last one partly used.
int CellCount(double pixels) {
  return std::max(1, static_cast<int>(std::ceil(pixels / kCellPixels)));
}

}  // namespace

bool Overlap(const PixelRect& a, const PixelRect& b) {
  return a.left < b.Right() && b.left < a.Right() && a.top < b.Bottom() && b.top < a.Bottom();
}

std::array<PixelRect, 4> PlacesAround(ScreenPoint anchor, double width, double height, double gap) {
  const double middle_top = anchor.y - height / 2.0;
  const double middle_left = anchor.x - width / 2.0;
  // Above and below clear of the places beside, so that four labels of one
  // mark fit.
  const double up_down = std::max(gap, height / 2.0);
  // With height 14 and gap 4 the side places reach 7 pixels above the anchor and the upper place
  // ends there; Overlap lets edges touch, so both can be taken.
  return {PixelRect{anchor.x + gap, middle_top, width, height},
          PixelRect{anchor.x - gap - width, middle_top, width, height},
          PixelRect{middle_left, anchor.y - up_down - height, width, height},
          PixelRect{middle_left, anchor.y + up_down, width, height}};
}

LabelPlacer::LabelPlacer(double width, double height)
    : width_(std::max(0.0, width)),
      height_(std::max(0.0, height)),
      columns_(CellCount(width_)),
      rows_(CellCount(height_)),
      cells_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_)) {}

LabelPlacer::CellSpan LabelPlacer::CellsOf(const PixelRect& area) const {
  const auto cell = [](double pixels, int count) {
    // An edge on the picture's far border, or a part outside it, falls in the nearest border cell.
    return std::clamp(static_cast<int>(std::floor(pixels / kCellPixels)), 0, count - 1);
  };
  return {cell(area.left, columns_), cell(area.Right(), columns_), cell(area.top, rows_),
          cell(area.Bottom(), rows_)};
}

void LabelPlacer::Take(const PixelRect& area) {
  // The negated test also turns away a width or height that is NaN.
  if (!(area.width > 0.0 && area.height > 0.0) || area.Right() <= 0.0 || area.left >= width_ ||
      area.Bottom() <= 0.0 || area.top >= height_)
    return;
  const std::size_t index = taken_.size();
  // Stored whole even when it sticks out of the picture; only its cells are clamped.
  taken_.push_back(area);
  const CellSpan span = CellsOf(area);
  for (int row = span.firstRow; row <= span.lastRow; ++row) {
    for (int column = span.firstColumn; column <= span.lastColumn; ++column)
      cells_[static_cast<std::size_t>(row * columns_ + column)].push_back(index);
  }
}

bool LabelPlacer::IsFree(const PixelRect& area) const {
  if (!(area.left >= 0.0 && area.top >= 0.0 && area.Right() <= width_ && area.Bottom() <= height_))
    return false;
  const CellSpan span = CellsOf(area);
  for (int row = span.firstRow; row <= span.lastRow; ++row) {
    for (int column = span.firstColumn; column <= span.lastColumn; ++column) {
      // A rectangle spanning several of these cells is tested again in each, which costs time but
      // cannot change the answer.
      for (const std::size_t index : cells_[static_cast<std::size_t>(row * columns_ + column)]) {
        if (Overlap(taken_[index], area))
          return false;
      }
    }
  }
  return true;
}

std::optional<std::size_t> LabelPlacer::PlaceFirstFree(const PixelRect* places, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) {
    if (IsFree(places[k])) {
      Take(places[k]);
      return k;
    }
  }
  return std::nullopt;
}

std::vector<std::optional<PixelRect>> PlaceLabels(LabelPlacer& placer,
                                                  const std::vector<LabelRequest>& labels) {
  std::vector<std::size_t> order(labels.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Indices are sorted instead of the labels, so that each result can be stored at its label's
  // original place.
  std::stable_sort(order.begin(), order.end(), [&labels](std::size_t a, std::size_t b) {
    return labels[a].priority < labels[b].priority;
  });
  std::vector<std::optional<PixelRect>> placed(labels.size());
  for (const std::size_t n : order) {
    const std::vector<PixelRect>& places = labels[n].places;
    if (const std::optional<std::size_t> k = placer.PlaceFirstFree(places.data(), places.size()))
      placed[n] = places[*k];
  }
  return placed;
}

}  // namespace skerrit
