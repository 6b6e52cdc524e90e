/*
 * Builds a top-level window around one LatticeCanvas and steers what that canvas shows. The
 * canvas's picture holds the subject on show: Follow, ShowChain and SetBoat read it back from
 * there before they hand over a changed one, and the flag passed with it says whether the view is
 * centred anew. Saving and printing take the same picture and view, so the canvas is repainted
 * after them. The file and print dialogs are reached through replaceable functions.
 */
#include "ui/widgets/lattice_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/map/coastline.h"
#include "ui/widgets/dialog_units.h"
#include "ui/widgets/print_options_dialog.h"
#include "ui/widgets/window_placement.h"

namespace skerrit {
namespace {

// The canvas a window opens with, dialog units.
constexpr int kCanvasWidth = 330;
// The constructor gives the whole size, 330 by 270, to the window and half of it, 165 by 135, to
// the canvas as its minimum, so the rows under the canvas share the opening height.
constexpr int kCanvasHeight = 270;

}  // namespace

// Qt::Window makes this a window of its own although it has a parent; the parent still owns and
// deletes it.
LatticeWindow::LatticeWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(QStringLiteral("Decca-gitter"));
  // Closing only hides the window, so the picture, the marks and the last print choice are there
  // at the next Open.
  setAttribute(Qt::WA_DeleteOnClose, false);
  const DialogUnits units(font());
  canvas_ = new LatticeCanvas(this);
  canvas_->setMinimumSize(units.X(kCanvasWidth / 2), units.Y(kCanvasHeight / 2));
  save_ = new QPushButton(QStringLiteral("Gem &billede..."), this);
  print_ = new QPushButton(QStringLiteral("&Udskriv..."), this);
  auto* close = new QPushButton(QStringLiteral("&Luk"), this);
  connect(save_, &QPushButton::clicked, this, &LatticeWindow::SaveClicked);
  connect(print_, &QPushButton::clicked, this, &LatticeWindow::PrintClicked);
  connect(close, &QPushButton::clicked, this, &QWidget::close);

  // Needs canvas_ to exist: MarkControls puts its panel on it and filters its events.
  marks_ = new MarkControls(this, canvas_);
  // What the chart lacks (the coast), said once the canvas has looked for it.
  missing_ = new QLabel(QString::fromStdString(WhyNoInstalledCoast()), this);
  missing_->setTextFormat(Qt::PlainText);
  missing_->setWordWrap(true);
  missing_->setVisible(!missing_->text().isEmpty());

  gpsLine_ = new QLabel(this);
  gpsLine_->setTextFormat(Qt::PlainText);
  gpsLine_->setWordWrap(true);
  gpsLine_->hide();
  followBoat_ = new QPushButton(QStringLiteral("&Følg båden"), this);
  followBoat_->hide();
  connect(followBoat_, &QPushButton::clicked, this, [this] {
    canvas_->FollowBoat();
    followBoat_->setEnabled(false);
  });
  // The click above disables the button, and this signal enables it again between the updates in
  // which SetBoat sets it from FollowsBoat().
  connect(canvas_, &LatticeCanvas::boatLeft, this, [this] { followBoat_->setEnabled(true); });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(followBoat_);
  buttons->addStretch();
  buttons->addWidget(marks_->OpenButton());
  buttons->addWidget(print_);
  buttons->addWidget(save_);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  // The stretch of 1 gives the canvas the height left over when the window grows.
  layout->addWidget(canvas_, 1);
  layout->addWidget(missing_);
  layout->addWidget(gpsLine_);
  layout->addWidget(marks_->StatusLine());
  layout->addLayout(buttons);
  resize(units.X(kCanvasWidth), units.Y(kCanvasHeight));

  chooser_ = [this] { return AskForImageFile(this); };
  printChooser_ = [this](const ChartChoice& last) { return AskForPrint(this, last); };
}

void LatticeWindow::Open(const LatticeSubject& subject) {
  // Placed before show(), so it does not jump; a window already open stays where the user has it.
  if (!isVisible())
    PlaceBesideParent();
  show();
  canvas_->SetSubject(subject, true);
  raise();
  activateWindow();
}

void LatticeWindow::PlaceBesideParent() {
  const QWidget* dialog = parentWidget();
  // Without a visible dialog on a screen there is nothing to stand beside, and the place is left
  // alone.
  if (dialog == nullptr || !dialog->isVisible() || dialog->screen() == nullptr)
    return;
  const QRect anchor = dialog->frameGeometry();
  const QRect available = dialog->screen()->availableGeometry();
  // Where it was last is kept while that is clear of the dialog on its screen.
  if (placed_ && available.contains(frameGeometry()) && !frameGeometry().intersects(anchor))
    return;
  // From now on the window's place may be the user's own, which the test above then respects.
  placed_ = true;
  // The window's own frame is not known before it is first shown: the
  // dialog's, from the same window manager, is taken for it.
  const QRect inside = dialog->geometry();
  // What the frame adds: a dialog of 400 by 300 in a frame of 416 by 339 gives 16 by 39, and a
  // window of 500 by 400 is then placed as 516 by 439.
  const QSize grow(anchor.width() - inside.width(), anchor.height() - inside.height());
  const QRect place = PlaceBeside(anchor, size() + grow,
                                  minimumSizeHint().expandedTo(minimumSize()) + grow, available);
  // resize() takes the size without the frame but move() the frame's corner, so `grow` comes off
  // the size alone.
  resize(place.size() - grow);
  move(place.topLeft());
}

void LatticeWindow::SetBoat(const BoatLayer& layer, const QString& words) {
  followBoat_->setVisible(layer.boat.has_value());
  followBoat_->setEnabled(!canvas_->FollowsBoat());
  // Repeated updates with the same words leave the label and the layout untouched. The line starts
  // empty and hidden, so text and visibility stay in step.
  if (gpsLine_->text() != words) {
    gpsLine_->setText(words);
    gpsLine_->setVisible(!words.isEmpty());
  }
  // The boat stands where the dialog's position is: no second mark for it.
  const LatticeSubject& subject = canvas_->Picture().Subject();
  if (layer.boat && (subject.approximate || subject.readingsAt)) {
    // Changed in a copy, as the canvas holds the original. Once both positions are cleared, the
    // next update skips this until Follow or Open brings one back.
    LatticeSubject without = subject;
    without.approximate.reset();
    without.readingsAt.reset();
    canvas_->SetSubject(without, false);
  }
  canvas_->SetBoat(layer);
}

void LatticeWindow::Follow(const LatticeSubject& subject) {
  const LatticeSubject& shown = canvas_->Picture().Subject();
  // Compared exactly, and before SetSubject replaces what is shown. A new fix on the same chain
  // and centre keeps the user's zoom and place; the smallest change of the centre moves the view.
  const bool same = shown.chain == subject.chain &&
                    shown.centre.latMinutes == subject.centre.latMinutes &&
                    shown.centre.lonMinutes == subject.centre.lonMinutes;
  canvas_->SetSubject(subject, !same);
}

void LatticeWindow::ShowChain(ChainId chain) {
  LatticeSubject subject = canvas_->Picture().Subject();
  if (subject.chain == chain)
    return;
  subject.chain = chain;
  // The readings' position stands in for a missing approximate one, so a position is still marked
  // on the new chain. This must come before readingsAt is reset below.
  if (!subject.approximate)
    subject.approximate = subject.readingsAt;
  subject.fix.reset();
  subject.ellipse.reset();
  subject.otherCrossing.reset();
  subject.readingsAt.reset();
  canvas_->SetSubject(subject, false);
}

std::optional<QString> LatticeWindow::SaveImage(const QString& path) {
  std::optional<QString> why_not =
      SaveChartImage(path, canvas_->Picture(), canvas_->View(), canvas_->font());
  // Repainted after a failed save too, as the drawing went through the canvas's own picture.
  canvas_->update();
  return why_not;
}

void LatticeWindow::SaveClicked() {
  QString path = chooser_();
  if (path.isEmpty())
    return;
  // The ending decides the format, so it is settled before the save, and the warning names the
  // path really tried.
  path = WithImageEnding(path, QString());
  if (const std::optional<QString> why_not = SaveImage(path))
    QMessageBox::warning(
        this, QStringLiteral("Decca-gitter"),
        QStringLiteral("Billedet kunne ikke gemmes: ") + path + QLatin1Char('\n') + *why_not);
}

void LatticeWindow::PrintClicked() {
  const std::optional<PrintRequest> request = printChooser_(lastChoice_);
  if (!request)
    return;
  // Kept before the print is tried, so a failed one is offered again with the same choice; a
  // cancelled dialog leaves the earlier choice.
  lastChoice_ = request->choice;
  const std::optional<QString> why_not = PrintChart(canvas_->Picture(), canvas_->View(), *request,
                                                    canvas_->font(), QDate::currentDate());
  // The print drew the picture's lines for its own view.
  canvas_->update();
  if (!why_not)
    return;
  // A print into a file names it, as a saved picture does.
  const QString& file = request->target.pdfPath;
  const QString failed = request->target.printer.isEmpty()
                             ? QStringLiteral("Kortet kunne ikke udskrives til %1.").arg(file)
                             : QStringLiteral("Kortet kunne ikke udskrives.");
  QMessageBox::warning(this, QStringLiteral("Decca-gitter"), failed + QLatin1Char('\n') + *why_not);
}

}  // namespace skerrit
