/*
 * Applies one constant shift either to raw minutes, computed here, or to texts and degrees, where
 * this code only picks the amount and its sign and leaves the rest to the text rules.
 */
#include "datum/fixed_shift.h"

#include "text/field_rules.h"

namespace skerrit::datum {
namespace {

// The shift is an amount to subtract, so it stays positive towards WGS84 and is negated coming
// back: 0.036 becomes -0.036.
double Signed(double shiftMinutes, ShiftWay way) {
  return way == ShiftWay::ToWgs84 ? shiftMinutes : -shiftMinutes;
}

}  // namespace

GeoPosition FixedShifted(GeoPosition position, ShiftWay way) {
  // Latitude 3360 becomes 3359.964 here.
  if (way == ShiftWay::ToWgs84)
    return {position.latMinutes - kWgs84LatShiftMinutes,
            position.lonMinutes - kWgs84LonShiftMinutes};
  return {position.latMinutes + kWgs84LatShiftMinutes, position.lonMinutes + kWgs84LonShiftMinutes};
}

std::string FixedShiftedLatText(const std::string& text, ShiftWay way) {
  return ShiftedAngleText(text, Signed(kWgs84LatShiftMinutes, way));
}

std::string FixedShiftedLonText(const std::string& text, ShiftWay way) {
  return ShiftedAngleText(text, Signed(kWgs84LonShiftMinutes, way));
}

// Takes no way: the constant goes in unnegated, as Signed gives it for ToWgs84.
std::string FixedWgs84LatDegrees(double minutes) {
  return ShiftedDecimalDegrees(minutes, kWgs84LatShiftMinutes);
}

std::string FixedWgs84LonDegrees(double minutes) {
  return ShiftedDecimalDegrees(minutes, kWgs84LonShiftMinutes);
}

}  // namespace skerrit::datum
