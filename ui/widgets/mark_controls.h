// The marks of the window "Decca-gitter": "&Mærker..." and a file dropped
// onto the window open a file of marks (the converter's CSV, in or out, or
// GPX waypoints), read and converted off the GUI thread; the picture then
// fits them, and the status line under it counts them. A click on a mark
// opens a small panel with its row, from which "Sæt i dialogen" hands the
// row's texts to the dialog.
#pragma once

#include <QObject>
#include <QPointF>
#include <QString>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "engine/calibration.h"
#include "ui/chart/chart_mark.h"

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

namespace skerrit {

class LatticeCanvas;

class MarkControls : public QObject {
  Q_OBJECT

 public:
  // Takes the files dropped onto `window` and the clicks on `canvas`; the
  // button and the status line are for the window to lay out.
  MarkControls(QWidget* window, LatticeCanvas* canvas);
  // Waits for a file still being converted.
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

  // Known marks, drawn in a symbol of their own; an empty list removes them.
  void SetKnownMarks(const std::vector<KnownMark>& known);

  // Reads and converts the marks of `path` on the chain the picture shows;
  // the picture shows them when done.
  void OpenFile(const QString& path);
  // A file is being read or converted.
  bool Converting() const { return converting_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ChooseFile();
  void Converted(std::vector<ChartMark> marks, const QString& name, const QString& failure);
  void ShowPanel(std::size_t mark, QPointF at);
  void PutClicked();

  QWidget* window_;
  LatticeCanvas* canvas_;
  QPushButton* open_;
  QLabel* status_;
  QFrame* panel_;
  QLabel* panelText_;
  QPushButton* put_;
  std::function<QString()> chooser_;
  MarkUser user_;
  std::optional<std::size_t> shown_;  // the mark in the panel
  QPointF pressedAt_;
  std::thread worker_;
  bool converting_ = false;
};

}  // namespace skerrit
