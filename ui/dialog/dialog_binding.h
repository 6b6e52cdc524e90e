// The operations through which the dialog's controller reaches its
// window, and the identifiers of the window's controls.
#pragma once

#include <string_view>

namespace skerrit {

class CFixDlg;

// Control identifiers of the main dialog's controls and of the status line
// below them.
enum class ControlId : int {
  Exit = 1,  // closes the dialog
  Calculate = 1001,
  Chain = 1002,
  ApproxLat = 1003,
  ApproxLon = 1004,
  Red = 1005,
  Green = 1006,
  Purple = 1007,
  PairName = 1008,
  FixLat = 1009,
  FixLon = 1010,
  Clear = 1011,
  Wgs84 = 1012,
  Status = 1013,      // the status line under the buttons, shown only
  Lattice = 1014,     // "&Gitter", the fifth button of the bottom row
  Correction = 1015,  // "&Korrektion...", above "&Gitter"
  GpsAddress = 1016,  // where gpsd listens, HOST[:PORT]; the window's own
  FollowGps = 1017,   // the checkbox "&Følg GPS"
  SailToFix = 1018,   // "Sejl &til fix"
};

class DialogBinding {
 public:
  virtual ~DialogBinding() = default;

  // Copies the controls' texts into the dialog's members row by row in the
  // data-exchange order. A text longer than its row's limit stops the read:
  // the binding shows the limit box, puts the focus into that control with its
  // text selected and returns false; the later members keep their values.
  virtual bool ReadFields(CFixDlg& dialog) = 0;

  // Puts every member's text into its control, the status line's too; the
  // chain list selects the first item that begins with the member's text,
  // case ignored. While the dialog follows the GPS the position and the
  // readings are read-only, and greyed while they are not current
  // (CFixDlg::ReadingsCurrent).
  virtual void ShowFields(const CFixDlg& dialog) = 0;

  // A modal warning box with `text` (UTF-8); returns when the user closed it.
  virtual void Warn(std::string_view text) = 0;

  // A modal question box with `text` (UTF-8) and the buttons Ja and Nej, Nej
  // the default (Enter) and the answer of Escape; true when the user chose Ja.
  virtual bool Ask(std::string_view text) = 0;

  // Moves the keyboard focus to `control`, its whole text selected.
  virtual void Focus(ControlId control) = 0;

  // Enables or disables the "&WGS84" button.
  virtual void EnableWgs84(bool on) = 0;
};

}  // namespace skerrit
