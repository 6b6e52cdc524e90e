// One step of the fix, for the fix inside engine/ and its tests.
#pragma once

#include "engine/fix.h"
#include "engine/surface_point.h"

namespace skerrit::detail {

// The correction of one step, radians.
struct FixStep {
  double latRadians;
  double lonRadians;
};

// One Newton step from `position` towards the crossing of the hyperbolae of
// patterns `i` and `j` (Red and Green, Red and Purple, or Green and Purple).
// Not finite where the two hyperbolae have no crossing direction there, as
// with the two coincident slaves of "0A".
FixStep FixCorrection(const PreparedChain& chain, const ReadingOffsets& offsets,
                      const SurfacePoint& position, Pattern i, Pattern j);

}  // namespace skerrit::detail
