// The main dialog's window: its controls laid out in dialog units and the
// status line below it, the binding through which the controller CFixDlg
// reads and shows its texts, and the routing of focus losses and clicks to
// the controller. Known marks ("Korrektion", --known) are read off the GUI
// thread; the status line says how far while they are.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "gps/gps_report.h"
#include "gps/gpsd_client.h"
#include "ui/chart/boat_track.h"
#include "ui/dialog/dialog_binding.h"
#include "ui/dialog/fix_dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace skerrit {

class CorrectionWindow;
class DialogUnits;
class FileReader;
class LatticeWindow;
struct MarkInput;
struct TemplateControl;

class FixDialogWindow : public QDialog, public DialogBinding {
  Q_OBJECT

 public:
  explicit FixDialogWindow(QWidget* parent = nullptr);
  ~FixDialogWindow() override;

  bool ReadFields(CFixDlg& dialog) override;
  void ShowFields(const CFixDlg& dialog) override;
  void Warn(std::string_view text) override;
  bool Ask(std::string_view text) override;
  void Focus(ControlId control) override;
  void EnableWgs84(bool on) override;

  CFixDlg& Controller() { return controller_; }
  // The window "Decca-gitter", once "&Gitter" has opened it.
  LatticeWindow* Lattice() const { return lattice_; }
  QWidget* Control(ControlId control) const;

  // Opens the guide at a path; false when it could not be opened.
  using GuideOpener = std::function<bool(const QString& path)>;
  // How F1 opens the guide: OpenGuideOnDesktop unless a test says otherwise.
  void SetGuideOpener(GuideOpener opener) { openGuide_ = std::move(opener); }
  // Where gpsd listens, HOST[:PORT], in the field beside "&Følg GPS"; and
  // "&Følg GPS" turned on as the user would (a text that is no address is
  // named in a box and the box stays off).
  void SetGpsAddress(const QString& address);
  void FollowGps(bool on);
  // The client's waits; a test shortens them.
  void SetGpsTimings(const gps::GpsdTimings& timings) { gpsTimings_ = timings; }
  // The connection to gpsd while following; none otherwise.
  gps::GpsdClient* Gps() const { return gps_.get(); }
  // The boat's track of the last hour, for the chart.
  const BoatTrack& Track() const { return track_; }

  // How "Korrektion"'s "&Kendte mærker..." asks for the file: a file dialog
  // unless a test says otherwise.
  void SetKnownMarksChooser(std::function<QString()> chooser) {
    knownMarksChooser_ = std::move(chooser);
  }

  // Reads the known marks of `path` off the GUI thread, in place of a read
  // still under way, and takes them into use once they are ready: the next
  // "&Udregn" corrects with them, the one before with what corrected then.
  // A file that cannot be used is named in a warning box, and told to
  // `refused` (may be empty); the correction stays as it was.
  using KnownMarksRefused = std::function<void(const CorrectionSetting::Refusal&)>;
  void ReadKnownMarks(const std::string& path, KnownMarksRefused refused = {});
  // Known marks are being read.
  bool ReadingKnownMarks() const;
  // Stops the read of known marks under way; the correction stays as it was.
  void StopReadingKnownMarks();

  // Takes `setting` as "Korrektion" leaves it on "OK" or "&Fjern". When its
  // calibration is to be built again (a hand correction changed beside known
  // marks), the build runs off the GUI thread, the calibration before in use
  // until the new one is ready, the status line saying so; a later change
  // overtakes a build under way. A result shown is computed again with the
  // new calibration, at once or once built, unless its fields have changed
  // meanwhile: then the status line asks for "&Udregn" again.
  void TakeCorrection(const CorrectionSetting& setting);
  // A calibration is being built off the GUI thread.
  bool BuildingCalibration() const;

  // How the calibration of known marks and hand corrections is built, on
  // the builder's thread: CorrectionSetting::Build unless a test says
  // otherwise (one it can hold, to see the window answer meanwhile).
  using CalibrationBuilder = std::function<void(CorrectionSetting::CalibrationBuild&)>;
  void SetCalibrationBuilder(CalibrationBuilder builder) { buildCalibration_ = std::move(builder); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildTemplate();
  QWidget* AddControl(const TemplateControl& control, const DialogUnits& units);

  void FieldLeft(ControlId control);
  void RunQueuedFieldTest();
  void ButtonClicked(ControlId control);
  void RunCommand(ControlId control);

  void OpenLattice(const LatticeSubject& subject);
  // "Sæt i dialogen" of a mark in the picture.
  void PutMark(const MarkInput& input);
  // Shows the controller's answer to "&Udregn" or "Slet" in an open picture.
  void FollowInPicture();
  void OpenCorrection();
  void KnownMarksProgress(long rows, bool read);
  void KnownMarksRead(CorrectionSetting::LoadedKnownMarks loaded, const KnownMarksRefused& refused);
  // Starts the build of the setting's calibration when one is pending and no
  // read of known marks is under way, whose end builds it.
  void BuildIfPending();
  void CalibrationBuilt(CorrectionSetting::CalibrationBuild built);
  // The input fields' texts as they are now (chain, position, readings).
  std::vector<QString> InputTexts() const;
  // The status line's words for the known marks in use (KnownMarksTakenText).
  QString KnownMarksInUseLine(bool resultBefore) const;
  // The status line: what the read of known marks says, over the controller's.
  void ShowStatus();
  // The picture's marks converted with the dialog's correction, its known marks drawn.
  void CorrectionToPicture();
  void ShowBox(const QString& text, bool selectable = false);
  void OpenAbout();
  void ShowContextMenu(const QPoint& position);
  void OpenHelp();
  // The GPS: a report, a change of the link, the tick of the clock; and the
  // boat, its target and the way to it handed to an open chart.
  void GpsReported(const gps::GpsReport& report);
  void GpsLinkChanged();
  void GpsTick();
  void BoatToChart();
  std::int64_t NowMs() const { return clock_.elapsed(); }

  CFixDlg controller_;
  std::map<ControlId, QWidget*> controls_;
  QComboBox* chain_ = nullptr;
  QPushButton* wgs84_ = nullptr;
  QLabel* status_ = nullptr;
  QCheckBox* followGps_ = nullptr;
  QLineEdit* gpsAddress_ = nullptr;
  QPushButton* sailToFix_ = nullptr;
  std::unique_ptr<gps::GpsdClient> gps_;
  gps::GpsdTimings gpsTimings_;
  QTimer gpsTick_;
  QElapsedTimer clock_;
  BoatTrack track_;
  LatticeWindow* lattice_ = nullptr;
  GuideOpener openGuide_;
  std::function<QString()> knownMarksChooser_;
  FileReader* knownReader_ = nullptr;
  FileReader* calibrationBuilder_ = nullptr;  // the builds after a hand correction
  CalibrationBuilder buildCalibration_;
  std::optional<CorrectionSetting::CalibrationBuild> underWay_;  // what is being built
  // The input fields of a result shown when a build began, to compute it
  // again once the build is ready; none for no result.
  std::optional<std::vector<QString>> recalculateWith_;
  QString knownFile_;                       // the name of the file of known marks being read
  QString knownLine_;                       // what the status line says of the read of known marks
  CorrectionWindow* correction_ = nullptr;  // "Korrektion" while it is open

  // Fields left by the user whose test has not run yet, oldest first.
  std::deque<ControlId> pendingFieldTests_;
  int exchangeDepth_ = 0;      // a read or a show is under way
  int boxDepth_ = 0;           // a box of this dialog is open
  int programFocusDepth_ = 0;  // the controller is moving the focus
  int boxesShown_ = 0;         // boxes opened so far, to see whether a test answered with one
};

}  // namespace skerrit
