// The window "Decca-gitter": the lattice picture around the dialog's
// position, zoomed with the wheel about the mouse and moved by dragging, and
// saved as PNG, SVG or PDF with "Gem billede...", printed as a chart with
// "&Udskriv...". It stays open beside the dialog.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "ui/dialog/lattice_subject.h"
#include "ui/widgets/chart_print.h"
#include "ui/widgets/lattice_canvas.h"
#include "ui/widgets/mark_controls.h"

class QLabel;
class QPushButton;

namespace skerrit {

class LatticeWindow : public QWidget {
  Q_OBJECT

 public:
  explicit LatticeWindow(QWidget* parent);

  // Shows the picture of `subject` centred on it and brings the window up,
  // beside the dialog on its screen when it opens (PlaceBeside) unless where
  // it was last is clear of the dialog.
  void Open(const LatticeSubject& subject);
  // Shows what the dialog computed: centred on it at the opening scale, or
  // where it is, when the chain and the centre are those shown already.
  void Follow(const LatticeSubject& subject);
  // Draws another chain's lattice where the picture is; what the last
  // calculation gave belongs to the chain it was computed on and is left out.
  void ShowChain(ChainId chain);

  // The boat, its track and its target over the picture, and under it the
  // GPS's state and the way to the target (`words`, lines; empty: no line).
  void SetBoat(const BoatLayer& layer, const QString& words);
  // "&Følg båden": shown with a boat, enabled once the picture was dragged away.
  QPushButton* FollowBoatButton() const { return followBoat_; }
  QLabel* GpsLine() const { return gpsLine_; }

  LatticeCanvas* Canvas() const { return canvas_; }
  QPushButton* SaveButton() const { return save_; }
  // "&Mærker...", the status line and the panel of a clicked mark.
  MarkControls* Marks() const { return marks_; }
  QPushButton* PrintButton() const { return print_; }
  // The line that says what the chart lacks (the coast, and why); hidden
  // when it lacks nothing.
  QLabel* MissingLine() const { return missing_; }

  // Where "Gem billede..." asks for the file name; a test puts its own here.
  void SetFileChooser(std::function<QString()> chooser) { chooser_ = std::move(chooser); }
  // Where "&Udskriv..." asks how and where to print; a test puts its own
  // here, given the last choice.
  using PrintChooser = std::function<std::optional<PrintRequest>(const ChartChoice& last)>;
  void SetPrintChooser(PrintChooser chooser) { printChooser_ = std::move(chooser); }

  // Writes the view as PNG, SVG or PDF, by the path's ending, whole or not at
  // all; none when it was written, else why not (Danish sentences).
  std::optional<QString> SaveImage(const QString& path);

 private:
  void PlaceBesideParent();
  void SaveClicked();
  void PrintClicked();

  LatticeCanvas* canvas_;
  QPushButton* save_;
  MarkControls* marks_;
  QPushButton* print_;
  QLabel* missing_;
  QLabel* gpsLine_;
  QPushButton* followBoat_;
  std::function<QString()> chooser_;
  PrintChooser printChooser_;
  ChartChoice lastChoice_;
  bool placed_ = false;  // placed beside the dialog once
};

}  // namespace skerrit
