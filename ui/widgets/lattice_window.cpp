/*
 * Shows a chain's lattice on a canvas that can be dragged and zoomed, inside a window that can
 * also save and print it. The window hands a subject to the canvas, which passes it to its picture
 * cache and keeps the view itself; mouse and wheel events change only that view and ask for a
 * repaint. Saving and printing use the canvas's own picture with its current view and font, so the
 * canvas is repainted after either.
 */
#include "ui/widgets/lattice_window.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

#include "ui/map/coastline.h"
#include "ui/widgets/dialog_units.h"
#include "ui/widgets/print_options_dialog.h"

namespace skerrit {
namespace {

// One notch of the wheel (120 eighths of a degree) zooms by this.
constexpr double kZoomPerNotch = 1.25;
constexpr double kWheelNotch = 120.0;
// The canvas a window opens with, dialog units.
constexpr int kCanvasWidth = 330;
constexpr int kCanvasHeight = 270;

}  // namespace

// The opaque paint attribute stops Qt from erasing the background first, so each paint has to
// cover the whole widget.
LatticeCanvas::LatticeCanvas(QWidget* parent) : QWidget(parent), cache_(InstalledCoast()) {
  connect(&cache_, &PictureCache::ImageReady, this, qOverload<>(&QWidget::update));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::OpenHandCursor);
  setFocusPolicy(Qt::WheelFocus);
}

// A scale of zero counts as having no view yet, so the first subject is centred even when
// `recentre` is false.
void LatticeCanvas::SetSubject(const LatticeSubject& subject, bool recentre) {
  cache_.SetSubject(subject);
  if (recentre || view_.pixelsPerMapMetre == 0.0)
    view_ = ViewAround(subject.centre, kLatticeViewSideMetres, width(), height());
  update();
}

QImage LatticeCanvas::Render() {
  QImage image(size(), QImage::Format_RGB32);
  QPainter painter(&image);
  cache_.Picture().Paint(painter, view_, font());
  return image;
}

void LatticeCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  cache_.Paint(painter, view_, font());
}

void LatticeCanvas::resizeEvent(QResizeEvent* event) {
  view_ = Resized(view_, width(), height());
  QWidget::resizeEvent(event);
}

// The zoom is a power of the notches, so small steps add up: a delta of 240 zooms by 1.25^2 =
// 1.5625, -120 by 0.8, and four deltas of 30 by the same 1.25 as one of 120.
void LatticeCanvas::wheelEvent(QWheelEvent* event) {
  const double notches = event->angleDelta().y() / kWheelNotch;
  if (notches == 0.0)
    return;
  const QPointF at = event->position();
  view_ = ZoomedAbout(view_, {at.x(), at.y()}, std::pow(kZoomPerNotch, notches));
  update();
  event->accept();
}

void LatticeCanvas::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton)
    return;
  dragging_ = true;
  dragFrom_ = event->position();
  setCursor(Qt::ClosedHandCursor);
}

void LatticeCanvas::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_)
    return;
  const QPointF moved = event->position() - dragFrom_;
  // Moving the start along makes `moved` the step since the last event. A drag from x = 100 to 110
  // and then 125 pans by 10 and 15; from a fixed start it would pan by 10 and 25.
  dragFrom_ = event->position();
  view_ = Panned(view_, moved.x(), moved.y());
  update();
}

void LatticeCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton)
    return;
  dragging_ = false;
  setCursor(Qt::OpenHandCursor);
}

LatticeWindow::LatticeWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(QStringLiteral("Decca-gitter"));
  // Closing only hides the window, so Open can show it again with its last print choice kept.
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

  marks_ = new MarkControls(this, canvas_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(marks_->OpenButton());
  buttons->addWidget(print_);
  buttons->addWidget(save_);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(canvas_, 1);
  layout->addWidget(marks_->StatusLine());
  layout->addLayout(buttons);
  resize(units.X(kCanvasWidth), units.Y(kCanvasHeight));

  // The click handlers reach the dialogs only through these two callables; an empty path or an
  // empty request means that the user cancelled.
  chooser_ = [this] { return AskForImageFile(this); };
  printChooser_ = [this](const ChartChoice& last) { return AskForPrint(this, last); };
}

// The window is shown first so that the layout has given the canvas its size, from which
// SetSubject works out the view.
void LatticeWindow::Open(const LatticeSubject& subject) {
  show();
  canvas_->SetSubject(subject, true);
  raise();
  activateWindow();
}

void LatticeWindow::Follow(const LatticeSubject& subject) {
  const LatticeSubject& shown = canvas_->Picture().Subject();
  // Worked out before SetSubject replaces what `shown` refers to. With chain and centre unchanged,
  // the user's pan and zoom survive new readings.
  const bool same = shown.chain == subject.chain &&
                    shown.centre.latMinutes == subject.centre.latMinutes &&
                    shown.centre.lonMinutes == subject.centre.lonMinutes;
  canvas_->SetSubject(subject, !same);
}

// Switches the chain under an unchanged view. The fix, its ellipse and the other crossing came
// from the former chain's readings, so they are dropped.
void LatticeWindow::ShowChain(ChainId chain) {
  LatticeSubject subject = canvas_->Picture().Subject();
  if (subject.chain == chain)
    return;
  subject.chain = chain;
  // Has to run before `readingsAt` is cleared: that position lives on as the approximate one,
  // unless the subject already has one.
  if (!subject.approximate)
    subject.approximate = subject.readingsAt;
  subject.fix.reset();
  subject.ellipse.reset();
  subject.otherCrossing.reset();
  subject.readingsAt.reset();
  canvas_->SetSubject(subject, false);
}

bool LatticeWindow::SaveImage(const QString& path) {
  const bool saved = SaveChartImage(path, canvas_->Picture(), canvas_->View(), canvas_->font());
  canvas_->update();
  return saved;
}

void LatticeWindow::SaveClicked() {
  QString path = chooser_();
  if (path.isEmpty())
    return;
  // Completed before saving, so that the warning names the path that was tried.
  path = WithImageEnding(path, QString());
  if (!SaveImage(path))
    QMessageBox::warning(this, QStringLiteral("Decca-gitter"),
                         QStringLiteral("Billedet kunne ikke gemmes: ") + path);
}

void LatticeWindow::PrintClicked() {
  const std::optional<PrintRequest> request = printChooser_(lastChoice_);
  if (!request)
    return;
  // Kept before printing, so a failed print still offers the same choice next time; cancelling
  // leaves the earlier one.
  lastChoice_ = request->choice;
  const bool printed = PrintChart(canvas_->Picture(), canvas_->View(), *request, canvas_->font(),
                                  QDate::currentDate());
  // The print drew the picture's lines for its own view.
  canvas_->update();
  if (!printed)
    QMessageBox::warning(this, QStringLiteral("Decca-gitter"),
                         QStringLiteral("Kortet kunne ikke udskrives."));
}

}  // namespace skerrit
