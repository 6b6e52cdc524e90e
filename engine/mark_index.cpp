#include "engine/mark_index.h"

#include <nanoflann.hpp>

#include <array>
#include <cmath>

#include "engine/ellipsoid.h"
#include "engine/units.h"

namespace skerrit {
namespace {

// Single precision holds a point to half a metre, which the chords need no
// finer: the caller measures what comes back with its own distance. Their
// squares are summed in single precision too (to a few millimetres at the
// reach, a tenth of the search's time).
using Point = std::array<float, 3>;

Point PointOf(GeoPosition position) {
  const double lat = MinutesToRadians(position.latMinutes);
  const double lon = MinutesToRadians(position.lonMinutes);
  const double r = detail::kSemiMajor * std::cos(lat);
  return {static_cast<float>(r * std::cos(lon)), static_cast<float>(r * std::sin(lon)),
          static_cast<float>(detail::kSemiMajor * std::sin(lat))};
}

// The points as nanoflann reads them.
struct Points {
  std::vector<Point> points;
  std::size_t kdtree_get_point_count() const { return points.size(); }
  float kdtree_get_pt(std::size_t i, std::size_t dim) const { return points[i][dim]; }
  template <class Box>
  bool kdtree_get_bbox(Box&) const {
    return false;
  }
};

using Tree3 =
    nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<float, Points, float>, Points,
                                        3, std::size_t>;

// Room made at once for the nearest, which most searches do not exceed.
constexpr std::size_t kReserved = 64;

// The nearest `most` within a squared chord, nearest first: a k-nearest
// search whose worst distance starts at the bound instead of infinity.
class NearestWithin {
 public:
  NearestWithin(std::size_t most, double boundSquare, std::vector<IndexedNear>& out)
      : most_(most), bound_(boundSquare), out_(out) {
    out_.clear();
    out_.reserve(most < kReserved ? most : kReserved);
  }
  bool full() const { return out_.size() == most_; }
  double worstDist() const { return full() ? out_.back().chordMetres : bound_; }
  bool addPoint(double squareChord, std::size_t index) {
    if (!(squareChord < worstDist()))
      return true;
    if (full())
      out_.pop_back();
    std::size_t i = out_.size();
    out_.push_back({index, squareChord});
    for (; i > 0 && out_[i - 1].chordMetres > squareChord; --i)
      out_[i] = out_[i - 1];
    out_[i] = {index, squareChord};
    return true;
  }

 private:
  std::size_t most_;
  double bound_;
  std::vector<IndexedNear>& out_;
};

// Leaves of this many points: measured quickest for searches of a few dozen
// neighbours among 100,000 (bench/calibration_bench.cpp).
constexpr std::size_t kLeafPoints = 32;

}  // namespace

struct MarkIndex::Tree {
  Points points;
  Tree3 tree;
  explicit Tree(std::vector<Point> made)
      : points{std::move(made)},
        tree(3, points, nanoflann::KDTreeSingleIndexAdaptorParams(kLeafPoints)) {}
};

MarkIndex::MarkIndex(const std::vector<GeoPosition>& positions) {
  std::vector<Point> points;
  points.reserve(positions.size());
  for (const GeoPosition& position : positions)
    points.push_back(PointOf(position));
  tree_ = std::make_shared<const Tree>(std::move(points));
}

std::size_t MarkIndex::Size() const {
  return tree_ ? tree_->points.points.size() : 0;
}

std::vector<IndexedNear> MarkIndex::Nearest(GeoPosition position, std::size_t most,
                                            double withinMetres) const {
  std::vector<IndexedNear> found;
  if (!tree_ || most == 0 || tree_->points.points.empty())
    return found;
  const Point query = PointOf(position);
  NearestWithin result(most, withinMetres * withinMetres, found);
  tree_->tree.findNeighbors(result, query.data(), nanoflann::SearchParams());
  for (IndexedNear& near : found)
    near.chordMetres = std::sqrt(near.chordMetres);
  return found;
}

}  // namespace skerrit
