// The baseline extensions of the lattice: behind the master and beyond each
// slave, where a pattern's lanes widen without bound. For the lattice lines'
// parts alone.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/detail/lane_field.h"
#include "engine/detail/lattice_edges.h"
#include "engine/surface_point.h"

namespace skerrit::detail {

// The extension of the baseline from `other` through `from` onward beyond
// `from`, cut to the region: the line where pattern `k` counts its least
// (behind the master) or its most (beyond the slave).
std::vector<std::vector<GeoPosition>> Extension(const LaneField& field, const Edges& edges,
                                                std::size_t k, const detail::SurfacePoint& from,
                                                const detail::SurfacePoint& other);

}  // namespace skerrit::detail
