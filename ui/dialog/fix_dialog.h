// The main dialog's controller: the texts of the dialog, the tests of its
// input fields and its three commands. It knows the window only through
// DialogBinding.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/calculation.h"
#include "engine/way_to_mark.h"
#include "ui/dialog/correction_setting.h"
#include "ui/dialog/dialog_binding.h"
#include "ui/dialog/gps_follow.h"
#include "ui/dialog/lattice_subject.h"

namespace skerrit {
namespace marks {
struct RowCalculation;
}

struct FieldTestRow;

// The status line's lines at most: its parts beyond are joined to the last.
inline constexpr int kStatusLinesMost = 3;

class CFixDlg {
 public:
  explicit CFixDlg(DialogBinding& binding);

  // Shows the initial texts when the window opens.
  void OnInitDialog();

  // Lost-focus tests of the five input fields, one procedure with the data
  // of each; a control that is not one of them is not tested.
  void OnKillFocus(ControlId control);
  void OnKillFocusApproxLat();
  void OnKillFocusApproxLon();
  void OnKillFocusRed();
  void OnKillFocusGreen();
  void OnKillFocusPurple();

  void OnCalculate();  // "&Udregn"
  void OnClear();      // "Slet"
  void OnWgs84();      // "&WGS84"

  // The input fields' texts, as a mark of the lattice picture gives them.
  struct InputTexts {
    std::string chain, approxLat, approxLon, red, green, purple;
  };
  // Puts `texts` into the input fields as if typed (tested at the next read)
  // and clears the results as "Slet" does; the picture is to show the new
  // position on the new chain.
  void OnPutFields(const InputTexts& texts);

  // "&Følg GPS" on or off at `nowMs` (milliseconds of a steady clock, as for
  // the other GPS handlers). On: the approximate position is the boat's and the
  // readings shown are those of that position, as for a typed one, with
  // each report shown (GpsFollow); off: the last position stays in the
  // fields as typed text.
  void OnFollowGps(bool on, std::int64_t nowMs);
  // A report of the GPS, read at `nowMs`.
  void OnGpsReport(const gps::GpsReport& report, std::int64_t nowMs);
  // The connection to gpsd changed.
  void OnGpsLink(gps::GpsLink link, std::int64_t nowMs);
  // For the window to call every tenth of a second or so while following: a
  // report that waited is shown, and silence greys what is shown.
  void OnGpsTick(std::int64_t nowMs);
  // The chain list changed: while following, the readings are the new chain's.
  void OnChainChosen(std::int64_t nowMs);
  bool FollowsGps() const { return following_; }
  // Whether the readings shown are those of the boat now; false while
  // following when they are stale (greyed, the status line says why).
  bool ReadingsCurrent() const { return !following_ || current_; }
  // The GPS's state the status line gives, while following, and its words.
  GpsState FollowState() const { return state_; }
  const std::string& GpsWords() const { return gpsStatus_; }

  // The boat as the chart draws it: where the GPS last put it on the chains'
  // datum (minutes of arc), its course over ground (degrees true) and speed
  // (metres a second) where given, and whether that is current.
  struct BoatShown {
    GeoPosition position;
    std::optional<double> courseDegrees, speedMetresPerSecond;
    bool current = false;
  };
  // None before the first fix while following, and when not following.
  const std::optional<BoatShown>& Boat() const { return boat_; }

  // The mark to sail to: its name in the status line's words ("fixet",
  // "mærket 12") and its position on the chains' datum, minutes of arc.
  struct SailTarget {
    std::string name;
    GeoPosition position;
  };
  // "Sejl til &fix": the last fix becomes the target; nothing without one.
  void OnSailToFix();
  // "Sejl hertil" of a mark on the chart, or none to sail nowhere.
  void OnSailTo(std::optional<SailTarget> target);
  const std::optional<SailTarget>& Target() const { return target_; }
  // The way from the current boat to the target on the chain of the list,
  // and its words; none without either or while what is shown is stale.
  const std::optional<WayToMark>& Way() const { return way_; }
  const std::string& WayWords() const { return wayWords_; }

  // "E&xit": reads the fields; true when the dialog may close.
  bool OnOK();

  // "&Gitter": reads and tests the position fields; what the lattice picture
  // shows, or none when a field was refused (its warning shown).
  std::optional<LatticeSubject> OnLattice();

  // The subject of the last fix; none before a fix and after "Slet".
  const std::optional<LatticeSubject>& LastFix() const { return lastFix_; }

  // What the lattice picture is to show after the last "&Udregn" or "Slet":
  // the fix, the position whose readings were computed, or after "Slet" the
  // approximate position on the member's chain; none when the action changed
  // nothing there (a field refused, no fix found).
  const std::optional<LatticeSubject>& PictureAfterAction() const { return pictureAfter_; }
  // What corrects the readings for the fixed errors ("&Korrektion..."); each
  // "&Udregn" from now on applies it.
  CorrectionSetting& FixedErrors() { return fixedErrors_; }
  const CorrectionSetting& FixedErrors() const { return fixedErrors_; }
  // The known marks the correction uses, for the picture.
  const std::vector<KnownMark>& UsedKnownMarks() const {
    return fixedErrors_.Current().UsedMarks();
  }
  // Whether the last "&Udregn" left a result shown (a fix or readings), which
  // a changed correction makes stale.
  bool ShowsResult() const { return shownResult_; }

  // A line above the status line's parts, from the window: how far a read
  // of known marks or a build of the correction is, or that known marks are
  // in use; empty for none. One of the kStatusLinesMost lines, so that the
  // parts beyond it share the last: the status line is composed again.
  void SetNotice(std::string notice);

  // The dialog's texts (UTF-8), bound to the controls by the data exchange.
  std::string m_chain = "7B";
  std::string m_approxLat = "56:00.000";
  std::string m_approxLon = "12:00.000";
  std::string m_green;
  std::string m_purple;
  std::string m_red;
  std::string m_pairName;
  std::string m_fixLat;
  std::string m_fixLon;

  // The status line under the buttons, the notice first, at most
  // kStatusLinesMost lines separated by "\n"; only shown, never read back.
  std::string m_status;

 private:
  bool TestField(const FieldTestRow& field);
  // Resets the refused field, warns and puts the focus on it.
  void Refuse(const FieldTestRow& field);
  // The steps of "&Udregn" once the fields have passed.
  void Calculate();
  CalculationRequest RequestOfFields(ChainId chain) const;
  bool OfferCorrection(CalculationRequest& request, marks::RowCalculation& row);
  void ShowNoPosition(ChainId chain, const CalculationResult& result);
  void KeepFix(ChainId chain, const std::optional<GeoPosition>& approximate,
               const CalculationResult& result);
  void KeepReadings(ChainId chain, const CalculationResult& result);
  void ShowReadings(const CalculationResult& result, bool corrected);
  void DescribeResult(ChainId chain, const marks::RowCalculation& row, bool corrected);
  void ComposeStatus();
  // Following: the boat of `report` into the fields and its readings.
  void ShowBoat(const gps::GpsReport& report);
  // The readings greyed or not and the status line as the GPS's state is at
  // `nowMs`, shown when that changed or `shownNew` (a report was shown).
  void UpdateFollowState(std::int64_t nowMs, bool shownNew);
  void UpdateWay();

  // What the status line tells of the last calculation: how good it is, a
  // reading corrected or the corrections that would fit better, how far the
  // fix lies from the approximate position, and the other crossing (angle
  // texts, kilometres from the fix) when there is one.
  std::string uncertainty_;
  std::string calibrated_;  // the fixed errors' correction applied
  std::string correction_;
  std::string farFix_;
  std::string otherLat_;
  std::string otherLon_;
  double otherKm_ = 0.0;
  // The warning of the last "&Udregn" when it found no position; empty after
  // one that found a result and after "Slet".
  std::string failure_;
  bool wgs84Shown_ = false;
  std::string notice_;
  std::optional<LatticeSubject> lastFix_;
  std::optional<LatticeSubject> lastReadings_;  // the position of the readings shown
  std::optional<LatticeSubject> pictureAfter_;
  bool shownResult_ = false;
  CorrectionSetting fixedErrors_;

  bool following_ = false;
  GpsFollow follow_;
  GpsState state_ = GpsState::Connecting;
  bool outsideCoverage_ = false;  // the boat shown is outside the chain's coverage
  bool current_ = false;          // the readings shown are the boat's now
  std::string gpsStatus_;         // the status line's words of the GPS
  std::optional<BoatShown> boat_;
  std::optional<SailTarget> target_;
  std::optional<WayToMark> way_;
  std::string wayWords_;

  DialogBinding& binding_;
};

}  // namespace skerrit
