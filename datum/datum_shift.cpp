#include "datum/datum_shift.h"

#include <proj.h>

#include <cmath>
#include <string>
#include <string_view>

#include "datum/fixed_shift.h"
#include "engine/units.h"
#include "text/angle_text.h"

namespace skerrit::datum {
namespace {

constexpr std::string_view kNoDatabaseReason =
    "PROJ cannot find its database proj.db (Debian package proj-data; PROJ_DATA names the folder "
    "that holds it)";

// The inverse is refined until the forward shift of the position it gives
// lies this close to the WGS84 position it started from: 1e-10 degree is
// about 0.01 mm. PROJ's own inverse is only good to 1 or 2 mm.
constexpr double kInverseToleranceDegrees = 1e-10;
constexpr int kInverseRefinements = 3;

// One thread's PROJ context and its ED50 -> WGS84 transformation. PROJ's
// objects may not be shared between threads, so each thread has its own.
class ProjTransformation {
 public:
  ProjTransformation() {
    context_ = proj_context_create();
    if (context_ == nullptr) {
      reason_ = "cannot create a PROJ context";
      return;
    }
    // Off before anything is looked up; set explicitly, so that neither
    // proj.ini nor PROJ_NETWORK can turn it on and no grid is downloaded.
    proj_context_set_enable_network(context_, 0);
    // Failures are reported through reason_ and the row, not on stderr.
    proj_log_func(context_, nullptr, [](void*, int, const char*) {});
    if (proj_context_get_database_path(context_) == nullptr) {
      reason_ = std::string(kNoDatabaseReason);
      return;
    }
    // No area given: PROJ keeps every candidate operation and picks, for each
    // position, the best one that holds it and has its grids installed.
    transformation_ = proj_create_crs_to_crs(context_, "EPSG:4230", "EPSG:4326", nullptr);
    if (transformation_ == nullptr)
      reason_ = std::string("PROJ offers no ED50 to WGS84 transformation: ") +
                proj_context_errno_string(context_, proj_context_errno(context_));
  }
  ~ProjTransformation() {
    if (transformation_ != nullptr)
      proj_destroy(transformation_);
    if (context_ != nullptr)
      proj_context_destroy(context_);
  }
  ProjTransformation(const ProjTransformation&) = delete;
  ProjTransformation& operator=(const ProjTransformation&) = delete;

  const std::string& Reason() const { return reason_; }

  // Latitude and longitude in degrees, in the axis order of both EPSG
  // definitions; none when PROJ cannot transform the position.
  std::optional<Wgs84Position> Transform(Wgs84Position degrees, PJ_DIRECTION direction) {
    if (transformation_ == nullptr)
      return std::nullopt;
    proj_errno_reset(transformation_);
    const PJ_COORD result = proj_trans(
        transformation_, direction, proj_coord(degrees.latDegrees, degrees.lonDegrees, 0.0, 0.0));
    if (proj_errno(transformation_) != 0 || !std::isfinite(result.v[0]) ||
        !std::isfinite(result.v[1]))
      return std::nullopt;
    return Wgs84Position{result.v[0], result.v[1]};
  }

  // The ED50 position, degrees, whose forward transformation is `wgs84`:
  // PROJ's inverse, refined with the forward one. PROJ picks the operation
  // by the position it is given, so on the border between two operations'
  // areas the inverse can take the other one; the refinement then either
  // settles on the forward one's answer or, where the two operations leave
  // a gap (a metre or two wide), keeps PROJ's.
  std::optional<Wgs84Position> Inverse(Wgs84Position wgs84) {
    const std::optional<Wgs84Position> first = Transform(wgs84, PJ_INV);
    if (!first)
      return std::nullopt;
    Wgs84Position ed50 = *first;
    for (int i = 0; i < kInverseRefinements; ++i) {
      const std::optional<Wgs84Position> there = Transform(ed50, PJ_FWD);
      if (!there)
        return first;
      const double latError = wgs84.latDegrees - there->latDegrees;
      const double lonError = wgs84.lonDegrees - there->lonDegrees;
      if (std::abs(latError) <= kInverseToleranceDegrees &&
          std::abs(lonError) <= kInverseToleranceDegrees)
        return ed50;
      ed50.latDegrees += latError;
      ed50.lonDegrees += lonError;
    }
    return first;
  }

 private:
  PJ_CONTEXT* context_ = nullptr;
  PJ* transformation_ = nullptr;
  std::string reason_;
};

ProjTransformation& ThreadTransformation() {
  thread_local ProjTransformation transformation;
  return transformation;
}

// The dialog's shift to WGS84 of a position, on its texts as shown.
Wgs84Position ShownShiftedToWgs84(GeoPosition position) {
  return {
      ParseAngleText(FixedShiftedLatText(FormatAngleText(position.latMinutes), ShiftWay::ToWgs84)) /
          kMinutesPerDegree,
      ParseAngleText(FixedShiftedLonText(FormatAngleText(position.lonMinutes), ShiftWay::ToWgs84)) /
          kMinutesPerDegree};
}

}  // namespace

files::Result<void> PrepareDatumShift(DatumShift shift) {
  if (shift == DatumShift::Fixed)
    return {};
  const ProjTransformation& transformation = ThreadTransformation();
  if (!transformation.Reason().empty())
    return files::Failure{transformation.Reason()};
  return {};
}

std::optional<Wgs84Position> ToWgs84(GeoPosition position, DatumShift shift) {
  if (shift == DatumShift::Fixed) {
    return ShownShiftedToWgs84(position);
  }
  return ThreadTransformation().Transform(
      {position.latMinutes / kMinutesPerDegree, position.lonMinutes / kMinutesPerDegree}, PJ_FWD);
}

std::optional<GeoPosition> FromWgs84(Wgs84Position position, DatumShift shift) {
  if (shift == DatumShift::Fixed) {
    return FixedShifted(
        {position.latDegrees * kMinutesPerDegree, position.lonDegrees * kMinutesPerDegree},
        ShiftWay::FromWgs84);
  }
  const std::optional<Wgs84Position> ed50 = ThreadTransformation().Inverse(position);
  if (!ed50)
    return std::nullopt;
  return GeoPosition{ed50->latDegrees * kMinutesPerDegree, ed50->lonDegrees * kMinutesPerDegree};
}

}  // namespace skerrit::datum
