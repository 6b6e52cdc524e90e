// The tracer of the lattice lines: each line followed from the edge crossing
// where it enters the region to where it leaves. For the lattice lines'
// parts alone.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/detail/lane_field.h"
#include "engine/detail/lattice_edges.h"
#include "engine/lattice_lines.h"

namespace skerrit::detail {

// A line as traced: its pattern and level, its vertices and whether the
// pattern crosses the others weakly at each.
struct TracedLine {
  std::size_t pattern;
  long level;
  std::vector<GeoPosition> points;
  std::vector<bool> weak;
};

// The lines that enter the region at `crossings`, in their order, each
// followed to where it leaves; a crossing where a traced line leaves is
// marked used and starts none.
std::vector<TracedLine> TracedLines(const LaneField& field, const Edges& edges,
                                    const LatticeOptions& options,
                                    std::vector<Crossing>& crossings);

}  // namespace skerrit::detail
