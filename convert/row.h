// One input row of the converter: the texts of its known columns, and what
// its conversion gives for the output row.
#pragma once

#include <string>
#include <string_view>

#include "marks/row_fields.h"

namespace skerrit::convert {

struct RowResult {
  bool ok = false;  // converted: the row has a position or readings
  // Converted, but to be checked: one reading had to be changed for the
  // position (lat/lon are the corrected readings' fix), or the readings agree
  // only loosely and several changes would each make them agree better
  // (lat/lon are the typed readings' own fix). The status reads check.
  bool check = false;
  // Converted: the chain's name, the readings in their standard form or as
  // computed, the dialog's pair name, the position (the fix, or the position
  // the readings were computed for) as angle texts, and that position shifted
  // to WGS84 in decimal degrees with 6 decimals. Refused: the row's own texts,
  // with pair empty and the WGS84 degrees as the row gave them.
  std::string chain, red, green, purple, pair, lat, lon, wgs84Lat, wgs84Lon;
  // The 95 % ellipse of the position crossed from `pair`: semi-major and
  // semi-minor axes, whole metres; the major axis's direction, whole degrees
  // clockwise from north, 0 to 179; the angle at which the pair's lines
  // cross, whole degrees, 0 to 90. Empty when refused, or for readings where
  // the crossing there has no width.
  std::string errorMetres, errorMinorMetres, errorAzimuth, crossingAngle;
  // A fix of three readings: the one left out of the pair, typed minus
  // computed at the fix, lanes with 2 decimals. Empty otherwise.
  std::string residual;
  // A fix of two readings whose lines cross again within reach: that other
  // crossing as angle texts, and its distance from the fix, kilometres with 1
  // decimal. Empty otherwise.
  std::string otherLat, otherLon, otherKm;
  // The changes of one reading that make the readings agree, in Danish ("rød
  // 1D 3.934 → 1C 3.934 (zone)"), best first, joined by "; ": that of a check
  // row, or up to three of a row refused because its readings disagree.
  // Empty otherwise. The readings themselves stay as typed.
  std::string suggestion;
  // The correction of the fixed errors applied at the position (see
  // engine/calibration.h): the lanes added to each pattern's reading, two
  // decimals with a sign always ("+0.12"), for the readings typed (a fix) or
  // computed (a position's readings); the known marks within reach and the
  // nearest one's distance, kilometres with 1 decimal (both empty for the
  // hand correction). All empty where no correction applies. `correctionNote`
  // says the same in the dialog's words, for the GPX description.
  std::string correctionRed, correctionGreen, correctionPurple, knownMarks, knownKm;
  std::string correctionNote;
  // Refused: the column concerned, ": " and the dialog's warning ("red: Skal
  // være imellem A 00,01 og J 23,99"); a fix that fails has no column and
  // reads "Kan ikke finde position!". Converted: empty, or a note on the
  // WGS84 columns: the position came from them, or typed lat/lon outranked
  // them where they named another place (convert/wgs84_position.h); before it,
  // "svag skæring" for a flat crossing and the distance of a fix far from its
  // approximate position, the notes joined by "; ".
  std::string message;
};

}  // namespace skerrit::convert
