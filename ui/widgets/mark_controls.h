// The marks of the window "Decca-gitter": "&Mærker..." and a file dropped
// onto the window open a file of marks (the converter's CSV, in or out, or
// GPX waypoints), read and converted off the GUI thread; the picture then
// fits them, and the status line under it counts them. A click on a mark
// opens a small panel with its row, from which "Sæt i dialogen" hands the
// row's texts to the dialog and "Sejl hertil" makes it the boat's target.
// A file opened while another is still read or converted (a FIFO, a slow
// disk) stops that one and takes its place. The marks are converted with the
// dialog's correction of the fixed errors, and its known marks of the chain
// shown are drawn among them.
#pragma once

#include <QObject>
#include <QPointF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/calibration.h"
#include "marks/mark_file.h"
#include "ui/chart/chart_mark.h"

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

namespace skerrit {

class FileReader;
class LatticeCanvas;

class MarkControls : public QObject {
  Q_OBJECT

 public:
  // Takes the files dropped onto `window` and the clicks on `canvas`; the
  // button and the status line are for the window to lay out.
  MarkControls(QWidget* window, LatticeCanvas* canvas);
  // Leaves a file still being read or converted behind, unawaited.
  ~MarkControls() override;

  QPushButton* OpenButton() const { return open_; }
  QLabel* StatusLine() const { return status_; }
  QFrame* Panel() const { return panel_; }
  QLabel* PanelText() const { return panelText_; }
  QPushButton* PutButton() const { return put_; }

  // Where "&Mærker..." asks for the file; a test puts its own here.
  void SetFileChooser(std::function<QString()> chooser) { chooser_ = std::move(chooser); }
  // What "Sæt i dialogen" does with a mark's texts; without one the button is hidden.
  using MarkUser = std::function<void(const MarkInput&)>;
  void SetMarkUser(MarkUser user);
  // What "Sejl hertil" does with a mark: the way to it is shown from the
  // boat; without one the button is hidden.
  using SailUser = std::function<void(const ChartMark&)>;
  void SetSailUser(SailUser user);
  QPushButton* SailButton() const { return sail_; }

  // The dialog's correction of the fixed errors (none: no correction): the
  // file of marks shown is converted again with it, in the background, the
  // view kept, and its known marks of the chain shown are drawn.
  void SetCorrection(std::shared_ptr<const Calibration> calibration);
  // Draws the correction's known marks of the chain the picture shows now,
  // in a symbol of their own, with their names; for the window to call when
  // that chain changes.
  void ShowKnownMarks();

  // Reads and converts the marks of `path` on the chain the picture shows,
  // in place of a file still being read; the picture shows them when done.
  void OpenFile(const QString& path);
  // A file is being read or converted.
  bool Converting() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ChooseFile();
  // Reads `file` (empty: takes rows_ again) and converts its rows with
  // calibration_ off the GUI thread, a row without a chain on `chain`, in
  // place of a read or conversion under way; `fit`: the view then fits the
  // marks.
  void Convert(const std::string& file, const QString& name, ChainId chain, bool fit);
  struct Conversion {
    std::shared_ptr<const std::vector<marks::MarkRow>> rows;  // none when the file was not read
    std::vector<ChartMark> marks;
    QString name;
    ChainId chain = Chain7B;
    QString failure;  // why the file could not be read
    bool fit = false;
    std::shared_ptr<const Calibration> calibration;  // what the marks were converted with
  };
  void Converted(Conversion done);
  void ShowPanel(std::size_t mark, QPointF at);
  void PutClicked();
  void SailClicked();

  QWidget* window_;
  LatticeCanvas* canvas_;
  QPushButton* open_;
  QLabel* status_;
  QFrame* panel_;
  QLabel* panelText_;
  QPushButton* put_;
  QPushButton* sail_;
  std::function<QString()> chooser_;
  MarkUser user_;
  SailUser sailUser_;
  std::optional<std::size_t> shown_;  // the mark in the panel
  QPointF pressedAt_;
  FileReader* reader_;
  bool readingFile_ = false;  // the read under way reads a file, not rows_ again
  // The file shown: its rows and name, the chain taken for rows without one.
  std::shared_ptr<const std::vector<marks::MarkRow>> rows_;
  QString fileName_;
  ChainId fileChain_ = Chain7B;
  std::shared_ptr<const Calibration> calibration_;
};

}  // namespace skerrit
