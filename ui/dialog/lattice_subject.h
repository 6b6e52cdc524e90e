// What the lattice picture shows around: the chain and the position of the
// dialog, and what the last calculation gave: a fix with what it carries, or
// the position whose readings were computed. Positions are minutes of arc on the
// chain's datum, as the dialog computes them (before any WGS84 shift).
#pragma once

#include <optional>

#include "engine/chain.h"
#include "engine/error_ellipse.h"
#include "engine/position.h"

namespace skerrit {

struct LatticeSubject {
  ChainId chain = Chain7B;
  GeoPosition centre;  // the fix, else the position of the readings, else the approximate one
  std::optional<GeoPosition> approximate;    // the approximate position typed
  std::optional<GeoPosition> fix;            // the computed fix
  std::optional<ErrorEllipse> ellipse;       // the fix's 95 % ellipse
  std::optional<GeoPosition> otherCrossing;  // where the fix's two lines cross again
  std::optional<GeoPosition> readingsAt;     // the position whose readings were computed
};

}  // namespace skerrit
