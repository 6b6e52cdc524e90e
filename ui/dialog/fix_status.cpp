/*
 * Words two parts of the dialog's status line from values computed elsewhere: a position's
 * uncertainty, to which the dialog appends its notes, and the other crossing.
 */
#include "ui/dialog/fix_status.h"

#include "text/decimal.h"
#include "text/slip_text.h"
#include "text/unbroken_text.h"

namespace skerrit {
namespace {

constexpr double kMetresShownUpTo = 10000.0;  // beyond this the axis is given in km

}  // namespace

std::string UncertaintyText(const ErrorEllipse& ellipse, bool uncorrected) {
  const double metres = ellipse.semiMajorMetres;
  // The limit itself already takes the kilometre form: 9999 gives "9999 m", 10000 gives "10 km".
  const std::string axis = metres < kMetresShownUpTo ? FormatFixed(metres, 0) + " m"
                                                     : FormatFixed(metres / 1000.0, 0) + " km";
  const std::string level =
      uncorrected ? "(95 %, " + std::string(kUncorrectedText) + ")" : std::string("(95 %)");
  return "Usikkerhed ±" + axis + " " + level + ", skæring " +
         FormatFixed(ellipse.crossingAngleDegrees, 0) + "°";
}

std::string OtherCrossingText(double distanceKm, const std::string& lat, const std::string& lon) {
  // The no-break space keeps a line wrap from parting latitude and longitude.
  return "Anden skæring " + FormatFixed(distanceKm, 0) + " km: " + lat +
         std::string(kNoBreakSpace) + lon;
}

}  // namespace skerrit
