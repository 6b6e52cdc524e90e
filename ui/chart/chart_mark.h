// A mark of the lattice picture: one row of a file of marks converted as the
// converter converts it, with what the picture draws and what a click on it
// shows. Positions are minutes of arc on the chains' datum.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/chain.h"
#include "engine/error_ellipse.h"
#include "engine/position.h"
#include "marks/mark_file.h"

namespace skerrit {

// Ok, check (a reading was changed, several changes would fit, or the
// position lies outside the chain's coverage) or error (refused: no position).
enum class MarkStatus { Ok, Check, Error };

// The texts of the dialog's input fields that give this mark again: the
// chain's name, the position and the readings, in their standard form where
// the field rules accepted them, else as the file has them.
struct MarkInput {
  std::string chain, lat, lon, red, green, purple;
};

struct ChartMark {
  long line = 0;     // the row's line in the file, 1 first
  std::string name;  // may be empty
  MarkStatus status = MarkStatus::Error;
  MarkInput input;
  // The row's columns that the converter carries through, not empty ones,
  // with the file's header names: what the user wrote beside the readings.
  std::vector<marks::CarriedField> carried;
  // What a converted row gives; refused rows leave them empty.
  ChainId chain = Chain7B;
  bool fix = false;  // a fix of the readings; else the position whose readings were computed
  GeoPosition position;
  std::string lat, lon;                 // the position as angle texts
  std::string red, green, purple;       // as given for a fix, computed for a position
  std::string pair;                     // the dialog's name of the pair crossed
  std::optional<ErrorEllipse> ellipse;  // 95 %, of the pair
  // The ellipse holds the allowance for the fixed errors of uncorrected readings.
  bool uncorrectedEllipse = false;
  std::optional<GeoPosition> otherCrossing;  // where the two lines of a fix cross again
  // The correction of the fixed errors applied, as the dialog's status line
  // says it ("Korrigeret: rød +0.12, grøn −0.05 (8 kendte mærker, nærmeste 4
  // km)"); empty without one.
  std::string correction;
  // Danish: why the row was refused, or the notes on a converted one: the
  // change of one reading made or those that would each fit ("violet 1A
  // 61.685 → 1A 51.685 (ti lanes)"), a weak crossing; may be empty.
  std::string message;
};

}  // namespace skerrit
