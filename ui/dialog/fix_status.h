// The dialog's status line: how good the fix shown is, the other crossing of
// its two lines where there is one, and the datum of the position shown.
// Texts in UTF-8; numbers written without the process locale.
#pragma once

#include <string>

#include "engine/error_ellipse.h"

namespace skerrit {

// "Usikkerhed ±125 m (95 %), skæring 58°": the semi-major axis of the 95 %
// ellipse, in whole metres below 10 km and whole kilometres from there on,
// and the crossing angle in whole degrees; "Usikkerhed ±395 m (95 %, uden
// korrektion), skæring 58°" for an ellipse that holds the allowance for the
// fixed errors of `uncorrected` readings.
std::string UncertaintyText(const ErrorEllipse& ellipse, bool uncorrected);

// "Anden skæring 48 km: 56:12.345 15:01.234": the distance from the fix,
// kilometres, rounded to the whole kilometre, and the position's angle texts,
// joined by a no-break space so that the position stays on one line.
std::string OtherCrossingText(double distanceKm, const std::string& lat, const std::string& lon);

// After "&WGS84": the positions shown are no longer on the chain's datum.
inline constexpr const char* kWgs84Status = "Positionerne er vist i WGS84";

// After an "&Udregn" that found no position, under its warning's words, while
// the position found before is still shown.
inline constexpr const char* kPreviousFixStatus = "Positionen er fra sidste udregning";

}  // namespace skerrit
