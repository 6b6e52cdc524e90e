#include "ui/dialog/fix_status.h"

#include "text/decimal.h"
#include "text/unbroken_text.h"

namespace skerrit {
namespace {

constexpr double kMetresShownUpTo = 10000.0;  // beyond this the axis is given in km

}  // namespace

std::string UncertaintyText(const ErrorEllipse& ellipse) {
  const double metres = ellipse.semiMajorMetres;
  const std::string axis = metres < kMetresShownUpTo ? FormatFixed(metres, 0) + " m"
                                                     : FormatFixed(metres / 1000.0, 0) + " km";
  return "Usikkerhed ±" + axis + " (95 %), skæring " +
         FormatFixed(ellipse.crossingAngleDegrees, 0) + "°";
}

std::string OtherCrossingText(double distanceKm, const std::string& lat, const std::string& lon) {
  return "Anden skæring " + FormatFixed(distanceKm, 0) + " km: " + lat +
         std::string(kNoBreakSpace) + lon;
}

}  // namespace skerrit
