// Where the picture's texts go so that none lies over another or over a
// panel: each label offers a few places, the first one free of everything
// placed before it wins, and a label with no free place is left out.
//
// Rectangles are pixels from the picture's top-left corner, x to the right,
// y down, as ScreenPoint. Taken rectangles are kept in a grid of cells, so a
// test looks only at the rectangles near it: thousands of labels a frame.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "ui/map/map_view.h"

namespace skerrit {

struct PixelRect {
  double left = 0.0;    // pixels from the left edge
  double top = 0.0;     // pixels down from the top edge
  double width = 0.0;   // pixels
  double height = 0.0;  // pixels

  double Right() const { return left + width; }
  double Bottom() const { return top + height; }
};

// Whether `a` and `b` share some area; touching edges do not count.
bool Overlap(const PixelRect& a, const PixelRect& b);

// The places of a text `width` by `height` pixels beside a mark at `anchor`,
// `gap` pixels clear of it, in the order a chart prefers them: right of the
// mark, left, above, below (each centred on the mark across its side, above
// and below clear of the two beside).
std::array<PixelRect, 4> PlacesAround(ScreenPoint anchor, double width, double height, double gap);

class LabelPlacer {
 public:
  // A picture `width` by `height` pixels: a place reaching outside it is not
  // free.
  LabelPlacer(double width, double height);

  // Marks `area` as taken (a panel, a mark's symbol, a placed label); the
  // part outside the picture is ignored.
  void Take(const PixelRect& area);

  // Whether `area` lies inside the picture and over nothing taken.
  bool IsFree(const PixelRect& area) const;

  // The index of the first free place of `places`, which is then taken;
  // none when every place is taken.
  std::optional<std::size_t> PlaceFirstFree(const PixelRect* places, std::size_t count);

 private:
  // The cells that `area` covers, clamped to the grid: first and last column and row.
  struct CellSpan {
    int firstColumn, lastColumn, firstRow, lastRow;
  };
  CellSpan CellsOf(const PixelRect& area) const;

  double width_;
  double height_;
  int columns_;
  int rows_;
  std::vector<PixelRect> taken_;
  std::vector<std::vector<std::size_t>> cells_;  // indices into taken_, row by row
};

// A label to place: its places in order of preference and its priority
// (lower first; labels of the same priority keep their order).
struct LabelRequest {
  int priority = 0;
  std::vector<PixelRect> places;
};

// Places `labels` by priority on `placer` (which already holds the panels
// and whatever else must stay clear); for each label, in the order given, the
// place it got, or none when it is left out.
std::vector<std::optional<PixelRect>> PlaceLabels(LabelPlacer& placer,
                                                  const std::vector<LabelRequest>& labels);

}  // namespace skerrit
