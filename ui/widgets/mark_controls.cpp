/*
 * Turns a file of marks into marks on the canvas, and a click on one into a panel whose buttons
 * hand it on. OpenFile starts a read through Convert, whose work runs off the GUI thread and comes
 * back in Converted, the one place in this class that replaces rows_ and the picture's marks. The
 * rows are kept as read, so a new correction can convert them again without the file. An event
 * filter on the window and the canvas takes in drops, clicks and wheel turns. shown_ is an index
 * into the picture's marks and is dropped whenever these are replaced.
 */
#include "ui/widgets/mark_controls.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <thread>
#include <utility>

#include "marks/mark_file.h"
#include "ui/chart/mark_conversion.h"
#include "ui/chart/mark_summary.h"
#include "ui/dialog/reason_words.h"
#include "ui/widgets/file_chooser.h"
#include "ui/widgets/file_reader.h"
#include "ui/widgets/lattice_canvas.h"

namespace skerrit {
namespace {

// A press and a release closer than this are a click, not a drag, pixels.
constexpr double kClickPixels = 4.0;
// The fitted marks keep this share of the view's side free at its edges.
constexpr double kFitMarginShare = 0.08;
// The panel keeps this far from the mark it shows, pixels.
constexpr int kPanelOffset = 12;

// The first local file among the dropped ones; empty without one.
QString DroppedFile(const QMimeData* data) {
  if (data == nullptr)
    return {};
  // Web links are passed over: of a link followed by two local files, the first file is returned
  // and the second ignored.
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile())
      return url.toLocalFile();
  }
  return {};
}

}  // namespace

// The button and the status line are children of the window, which lays them out, while the panel
// is a child of the canvas and floats over the picture.
MarkControls::MarkControls(QWidget* window, LatticeCanvas* canvas)
    : QObject(window), window_(window), canvas_(canvas), reader_(new FileReader(this)) {
  open_ = new QPushButton(QStringLiteral("&Mærker..."), window);
  status_ = new QLabel(window);
  status_->setTextFormat(Qt::PlainText);
  status_->setWordWrap(true);
  status_->hide();
  connect(open_, &QPushButton::clicked, this, &MarkControls::ChooseFile);

  // In no layout, so ShowPanel can place it in the canvas's own pixels.
  panel_ = new QFrame(canvas);
  panel_->setFrameShape(QFrame::StyledPanel);
  panel_->setAutoFillBackground(true);
  panelText_ = new QLabel(panel_);
  panelText_->setTextFormat(Qt::PlainText);
  panelText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  panelText_->setWordWrap(true);
  put_ = new QPushButton(QStringLiteral("Sæt i dialogen"), panel_);
  sail_ = new QPushButton(QStringLiteral("Sejl hertil"), panel_);
  auto* hide = new QPushButton(QStringLiteral("Skjul"), panel_);
  connect(put_, &QPushButton::clicked, this, &MarkControls::PutClicked);
  connect(sail_, &QPushButton::clicked, this, &MarkControls::SailClicked);
  connect(hide, &QPushButton::clicked, panel_, &QWidget::hide);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(put_);
  buttons->addWidget(sail_);
  buttons->addWidget(hide);
  auto* layout = new QVBoxLayout(panel_);
  layout->addWidget(panelText_);
  layout->addLayout(buttons);
  // Hidden until SetMarkUser and SetSailUser give them something to do.
  put_->hide();
  sail_->hide();
  panel_->hide();

  // Without this the window gets no drag events for the filter to see.
  window->setAcceptDrops(true);
  window->installEventFilter(this);
  canvas->installEventFilter(this);

  chooser_ = [this] {
    return ChooseFileToOpen(window_, QStringLiteral("Mærker"),
                            QStringLiteral("Mærker (*.csv *.txt *.gpx);;Alle filer (*)"));
  };
}

MarkControls::~MarkControls() = default;

// True also while rows_ are converted again without a file; readingFile_ tells the two apart.
bool MarkControls::Converting() const {
  return reader_->Reading();
}

void MarkControls::SetMarkUser(MarkUser user) {
  user_ = std::move(user);
  // An empty function takes the button away again.
  put_->setVisible(static_cast<bool>(user_));
}

void MarkControls::SetSailUser(SailUser user) {
  sailUser_ = std::move(user);
  sail_->setVisible(static_cast<bool>(sailUser_));
}

// The known marks change at once, the file's marks only when their conversion is done. A
// conversion of rows_ already under way is replaced; a file being read is left to finish, and
// Converted then notices the changed correction.
void MarkControls::SetCorrection(std::shared_ptr<const Calibration> calibration) {
  calibration_ = std::move(calibration);
  ShowKnownMarks();
  // A file still being read is converted again once it is read: read again,
  // a FIFO would have lost what it gave.
  if (rows_ && !(Converting() && readingFile_))
    Convert({}, fileName_, fileChain_, false);
}

void MarkControls::ShowKnownMarks() {
  // Without a correction the list stays empty, and setting it clears the symbols drawn before.
  std::vector<KnownMark> shown;
  if (calibration_) {
    const ChainId chain = canvas_->Picture().Subject().chain;
    for (const KnownMark& mark : calibration_->UsedMarks()) {
      if (mark.chain == chain)
        shown.push_back(mark);
    }
  }
  canvas_->Picture().Marks().SetKnownMarks(shown);
  canvas_->update();
}

void MarkControls::ChooseFile() {
  const QString path = chooser_();
  if (!path.isEmpty())
    OpenFile(path);
}

void MarkControls::OpenFile(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  // In the form the progress reports use, so the line says something before the first of them
  // arrives.
  status_->setText(QStringLiteral("Læser ") + name + QStringLiteral(" … (0)"));
  status_->setToolTip(QString());
  status_->show();
  // The chain shown now is fixed for this file: Converted keeps it as fileChain_, and a later
  // conversion uses it even if the picture has moved to another chain.
  Convert(QFile::encodeName(path).toStdString(), name, canvas_->Picture().Subject().chain, true);
}

// The work uses only its captures on the other thread; `this` is touched just in the function it
// returns. The rows are shared and const, so converting them again copies nothing.
void MarkControls::Convert(const std::string& file, const QString& name, ChainId chain, bool fit) {
  // What the read takes is its own: a correction changed meanwhile leaves it alone.
  BackgroundRead::Work work = [this, rows = file.empty() ? rows_ : nullptr, chain,
                               calibration = calibration_, name,
                               fit](const std::string& path, ReadProgress& progress) mutable {
    QString failure;
    if (!path.empty()) {
      files::Result<marks::MarkFile> read = marks::ReadMarkFile(path, WatchOf(progress));
      if (read)
        rows = std::make_shared<const std::vector<marks::MarkRow>>(std::move(read->rows));
      else
        failure = QString::fromStdString(DanishReason(read.Why()));
    }
    std::vector<ChartMark> marks;
    if (rows && !progress.stop) {
      // Turns the status from "Læser" to "Omregner" with the full count: 1200 rows read show as
      // "(1200)".
      progress.rows = static_cast<long>(rows->size());
      progress.read = true;
      // hardware_concurrency() may return 0 when the number is unknown, hence at least one thread.
      // The captured shared pointer keeps the calibration alive throughout.
      marks = ConvertMarks(*rows, chain, std::max(1u, std::thread::hardware_concurrency()),
                           calibration.get());
    }
    // Run on the GUI thread, only while this is the read under way.
    return std::function<void()>([this, rows = std::move(rows), marks = std::move(marks), name,
                                  chain, failure, fit, calibration]() mutable {
      Converted({std::move(rows), std::move(marks), name, chain, failure, fit, calibration});
    });
  };
  readingFile_ = !file.empty();
  // Left empty when rows_ are converted again, so the summary of the file stays on the status line
  // meanwhile.
  FileReader::ProgressShown progress;
  if (readingFile_) {
    progress = [this, name](long rows, bool read) {
      status_->setText((read ? QStringLiteral("Omregner ") : QStringLiteral("Læser ")) + name +
                       QStringLiteral(" … (") + QString::number(rows) + QStringLiteral(")"));
    };
  }
  reader_->Start(file, std::move(work), std::move(progress));
}

void MarkControls::Converted(Conversion done) {
  // After a failed read the earlier file's rows, marks and open panel stay as they were; only the
  // status line tells of the failure.
  if (!done.failure.isEmpty()) {
    status_->setText(done.name + QStringLiteral(" kunne ikke læses: ") + done.failure);
    status_->setToolTip(QString());
    return;
  }
  rows_ = std::move(done.rows);
  fileName_ = done.name;
  fileChain_ = done.chain;
  // The summary, the refusals and the region below are all taken from done.marks before SetMarks
  // moves them away.
  status_->setText(done.name + QStringLiteral(": ") +
                   QString::fromStdString(MarksSummary(done.marks)));
  status_->setToolTip(QString::fromStdString(RefusedReasons(done.marks)));
  // The panel's index belongs to the old marks, so it is dropped before they are replaced.
  panel_->hide();
  shown_.reset();
  // Only a newly opened file moves the view; a conversion for a new correction keeps it.
  const std::optional<LatticeRegion> region = done.fit ? MarksRegion(done.marks) : std::nullopt;
  canvas_->Picture().Marks().SetMarks(std::move(done.marks));
  if (region)
    canvas_->SetView(ViewFitting(*region, kFitMarginShare, kLatticeViewSideMetres, canvas_->width(),
                                 canvas_->height()));
  canvas_->update();
  // The pointers are compared, not the contents. The marks just set stay visible while the rows
  // are converted again with the current correction, and this ends once no newer one has come in
  // between.
  if (done.calibration != calibration_)
    Convert({}, fileName_, fileChain_, false);
}

bool MarkControls::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ &&
      (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)) {
    // QDragEnterEvent derives from QDragMoveEvent, so the one cast serves both events.
    auto* drag = static_cast<QDragMoveEvent*>(event);
    if (!DroppedFile(drag->mimeData()).isEmpty())
      drag->acceptProposedAction();
  } else if (watched == window_ && event->type() == QEvent::Drop) {
    auto* drop = static_cast<QDropEvent*>(event);
    const QString path = DroppedFile(drop->mimeData());
    if (!path.isEmpty()) {
      drop->acceptProposedAction();
      OpenFile(path);
      // A drop that was used ends here; one without a local file goes on to the window.
      return true;
    }
  } else if (watched == canvas_ && event->type() == QEvent::MouseButtonPress) {
    // Noted for any button and passed on, so the canvas can still start its drag; the release
    // below asks for the left one.
    pressedAt_ = static_cast<QMouseEvent*>(event)->position();
  } else if (watched == canvas_ && event->type() == QEvent::MouseButtonRelease) {
    auto* release = static_cast<QMouseEvent*>(event);
    const QPointF at = release->position();
    // The length is the sum of both directions: 2 right and 1 down make 3, a click; 2 and 2 make
    // 4, a drag.
    const bool click =
        release->button() == Qt::LeftButton && (at - pressedAt_).manhattanLength() < kClickPixels;
    // A drag and a click beside every mark both give none, and so hide the panel.
    const std::optional<std::size_t> mark =
        click ? canvas_->Picture().Marks().MarkAt(canvas_->View(), at) : std::nullopt;
    // A drag moves the mark away from its panel.
    if (mark)
      ShowPanel(*mark, at);
    else
      panel_->hide();
  } else if (watched == canvas_ && event->type() == QEvent::Wheel) {
    // Zooming moves the mark from under its panel too.
    panel_->hide();
  }
  return QObject::eventFilter(watched, event);
}

void MarkControls::ShowPanel(std::size_t mark, QPointF at) {
  shown_ = mark;
  panelText_->setText(
      QString::fromStdString(MarkDescription(canvas_->Picture().Marks().Marks()[mark])));
  // A long line (the correction's) wraps rather than runs out of the picture.
  panel_->setMaximumWidth(canvas_->width());
  // Sized only after the text and the width limit are set, as the placing below depends on the
  // result.
  panel_->adjustSize();
  // Beside the mark, inside the picture.
  const QSize size = panel_->size();
  int x = static_cast<int>(at.x()) + kPanelOffset;
  int y = static_cast<int>(at.y()) + kPanelOffset;
  // Flips to the mark's other side where it would run out: in a canvas 600 wide, a panel of 200
  // for a click at 500 would end at 712, so it starts at 288 instead.
  if (x + size.width() > canvas_->width())
    x = static_cast<int>(at.x()) - kPanelOffset - size.width();
  if (y + size.height() > canvas_->height())
    y = static_cast<int>(at.y()) - kPanelOffset - size.height();
  // In a canvas too small for either side the panel starts at the edge, so its beginning stays in
  // sight: a computed -62 becomes 0.
  panel_->move(std::max(0, x), std::max(0, y));
  panel_->show();
  panel_->raise();
}

void MarkControls::SailClicked() {
  // Nothing is handed on without a mark, as after a conversion has reset shown_.
  if (!shown_ || !sailUser_)
    return;
  // Hands over the whole mark and then closes the panel, where PutClicked gives only the row's
  // input and leaves it open.
  sailUser_(canvas_->Picture().Marks().Marks()[*shown_]);
  panel_->hide();
}

void MarkControls::PutClicked() {
  if (!shown_ || !user_)
    return;
  user_(canvas_->Picture().Marks().Marks()[*shown_].input);
}

}  // namespace skerrit
