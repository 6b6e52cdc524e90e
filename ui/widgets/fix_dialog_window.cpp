#include "ui/widgets/fix_dialog_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <memory>

#include "engine/chain.h"
#include "engine/pattern.h"
#include "gps/gpsd_address.h"
#include "gps/gpsd_client.h"
#include "text/field_rules.h"
#include "ui/chart/chart_mark.h"
#include "ui/dialog/data_exchange.h"
#include "ui/widgets/about_box.h"
#include "ui/widgets/app_icon.h"
#include "ui/widgets/correction_window.h"
#include "ui/widgets/dialog_units.h"
#include "ui/widgets/file_reader.h"
#include "ui/widgets/help_file.h"
#include "ui/widgets/lattice_window.h"
#include "ui/widgets/max_length_validator.h"

namespace skerrit {
namespace {

// The dialog's layout with "&Gitter" after "E&xit", "&Korrektion..." above
// it, and the status line below the buttons: the client area in dialog
// units. The window is wider by the column of the two and the gap before it.
constexpr int kTemplateWidth = 185;
constexpr int kSideButtonX = 184;
constexpr int kSideButtonWidth = 50;  // "&Korrektion..." in a Danish font
constexpr int kDialogWidth = kTemplateWidth + (kSideButtonX + kSideButtonWidth - 178);
constexpr int kTemplateHeight = 110;
// Room for its lines, and for the last of them wrapped once: that one may
// carry the parts beyond it (the far fix, the other crossing, the datum).
constexpr int kStatusLines = kStatusLinesMost + 1;
constexpr int kStatusLineHeight = 10;  // a line of text with its leading
constexpr int kDialogHeight = kTemplateHeight + kStatusLines * kStatusLineHeight + 2;
constexpr int kEditWidth = 45;
constexpr int kEditHeight = 12;
constexpr int kButtonWidth = 31;
constexpr int kButtonHeight = 13;

const char* const kAboutEntry = "&About Skerrit...";

// The longest address of gpsd the field takes, characters: a host name of
// 253 and a port.
constexpr int kGpsAddressLimit = 260;
// How often the clock looks at the GPS while following: a report that waited
// its turn is shown, silence greys what is shown, milliseconds.
constexpr int kGpsTickMs = 100;
// The fields that show the boat while following: read-only, greyed when stale.
constexpr ControlId kBoatFields[] = {ControlId::ApproxLat, ControlId::ApproxLon, ControlId::Red,
                                     ControlId::Green, ControlId::Purple};

QString FromUtf8(const std::string& text) {
  return QString::fromStdString(text);
}

int LimitOf(ControlId control) {
  if (control == ControlId::GpsAddress)
    return kGpsAddressLimit;
  for (const ExchangeRow& row : kExchangeRows) {
    if (row.control == control)
      return row.limit;
  }
  return 0;
}

// A move of the focus inside the dialog, as opposed to the window losing
// activation to another window, a box of its own or a popup.
bool MovesInsideDialog(Qt::FocusReason reason) {
  return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

// Counts a nested section for as long as the guard lives.
class DepthGuard {
 public:
  explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
  ~DepthGuard() { --depth_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  int& depth_;
};

// The target's words of a mark of the chart: "mærket \"Revet\"", or by its
// line without a name.
std::string MarkTargetName(const ChartMark& mark) {
  return mark.name.empty() ? "mærket i linje " + std::to_string(mark.line)
                           : "mærket \"" + mark.name + "\"";
}

// The identifier of a control that has none.
constexpr ControlId kNoId = static_cast<ControlId>(-1);

}  // namespace

// One control of the dialog's layout. Positions and sizes are in dialog units; a
// mark takes the size of its bitmap instead.
struct TemplateControl {
  enum class Kind { ChainList, Edit, Button, CheckBox, Text, RangeLabel, Frame, Mark };
  enum Style : unsigned {
    kPlain = 0,
    kReadOnly = 1u << 0,      // an edit that shows results only
    kDefault = 1u << 1,       // the button that Enter starts
    kNeverDefault = 1u << 2,  // a button that never takes Enter over, even with the focus
    kDisabled = 1u << 3,      // until the program enables it
  };

  Kind kind;
  ControlId id;
  const char* text;  // UTF-8
  int x, y, width, height;
  unsigned style = kPlain;
  // A mark: the pattern whose colour it shows; a range label: the pattern
  // whose lanes it names.
  Pattern pattern = Pattern::Red;
};

namespace {

using Kind = TemplateControl::Kind;
using Style = TemplateControl::Style;

// In template order, which is the order of the Tab key. Enter starts
// "&Udregn"; "&WGS84" never takes it over, the other buttons take it while
// they have the focus. The chain list is as high as an edit, closed.
const TemplateControl kTemplate[] = {
    {Kind::ChainList, ControlId::Chain, "", 11, 12, 48, kEditHeight},
    {Kind::Edit, ControlId::ApproxLat, "", 70, 12, kEditWidth, kEditHeight},
    {Kind::Edit, ControlId::ApproxLon, "", 129, 12, kEditWidth, kEditHeight},
    {Kind::Edit, ControlId::Red, "", 11, 51, kEditWidth, kEditHeight},
    {Kind::Edit, ControlId::Green, "", 70, 51, kEditWidth, kEditHeight},
    {Kind::Edit, ControlId::Purple, "", 129, 51, kEditWidth, kEditHeight},
    {Kind::Button, ControlId::Calculate, "&Udregn", 74, 94, kButtonWidth, kButtonHeight,
     Style::kDefault},
    {Kind::Button, ControlId::Exit, "E&xit", 147, 94, kButtonWidth, kButtonHeight},
    {Kind::Text, kNoId, "Kæde:", 11, 2, 22, 8},
    {Kind::Text, kNoId, "Ca pos. NB:", 70, 2, 39, 8},
    {Kind::Text, kNoId, "EL:", 129, 2, 12, 8},
    {Kind::Frame, kNoId, "Decca kordinater", 7, 29, 171, 38},
    {Kind::RangeLabel, kNoId, "", 17, 41, 39, 8, Style::kPlain, Pattern::Red},
    {Kind::RangeLabel, kNoId, "", 76, 41, 39, 8, Style::kPlain, Pattern::Green},
    {Kind::RangeLabel, kNoId, "", 135, 41, 39, 8, Style::kPlain, Pattern::Purple},
    {Kind::Edit, ControlId::PairName, "", 11, 79, kEditWidth, kEditHeight, Style::kReadOnly},
    {Kind::Text, kNoId, "Beste combi.", 11, 70, 42, 8},
    {Kind::Edit, ControlId::FixLat, "", 70, 79, kEditWidth, kEditHeight, Style::kReadOnly},
    {Kind::Text, kNoId, "Pos. NB", 70, 70, 27, 8},
    {Kind::Edit, ControlId::FixLon, "", 129, 79, kEditWidth, kEditHeight, Style::kReadOnly},
    {Kind::Text, kNoId, "Pos. EL", 129, 70, 26, 8},
    {Kind::Button, ControlId::Clear, "Slet", 110, 94, kButtonWidth, kButtonHeight},
    {Kind::Mark, kNoId, "", 11, 43, 5, 4, Style::kPlain, Pattern::Red},
    {Kind::Mark, kNoId, "", 70, 43, 5, 4, Style::kPlain, Pattern::Green},
    {Kind::Mark, kNoId, "", 129, 43, 5, 4, Style::kPlain, Pattern::Purple},
    {Kind::Button, ControlId::Wgs84, "&WGS84", 7, 94, kButtonWidth, kButtonHeight,
     Style::kNeverDefault | Style::kDisabled},
    {Kind::Button, ControlId::Lattice, "&Gitter", kSideButtonX, 94, kSideButtonWidth,
     kButtonHeight},
    {Kind::Button, ControlId::Correction, "&Korrektion...", kSideButtonX, 78, kSideButtonWidth,
     kButtonHeight},
    // The GPS in the column above them: where gpsd listens, following it,
    // and the way to the last fix.
    {Kind::Text, kNoId, "gpsd:", kSideButtonX, 2, 30, 8},
    {Kind::Edit, ControlId::GpsAddress, "", kSideButtonX, 12, kSideButtonWidth, kEditHeight},
    {Kind::CheckBox, ControlId::FollowGps, "&Følg GPS", kSideButtonX, 31, kSideButtonWidth, 10},
    {Kind::Button, ControlId::SailToFix, "Sejl &til fix", kSideButtonX, 51, kSideButtonWidth,
     kButtonHeight, Style::kNeverDefault | Style::kDisabled},
};

}  // namespace

FixDialogWindow::FixDialogWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      controller_(*this),
      openGuide_(OpenGuideOnDesktop) {
  setWindowTitle(QString());
  setWindowIcon(ApplicationIcon());
  BuildTemplate();
  knownReader_ = new FileReader(this);
  calibrationBuilder_ = new FileReader(this);
  buildCalibration_ = CorrectionSetting::Build;

  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this, &FixDialogWindow::ShowContextMenu);
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(help, &QShortcut::activated, this, &FixDialogWindow::OpenHelp);

  clock_.start();
  gpsTick_.setInterval(kGpsTickMs);
  connect(&gpsTick_, &QTimer::timeout, this, &FixDialogWindow::GpsTick);
  // While following, the readings are at once those of the chain chosen.
  connect(chain_, &QComboBox::currentTextChanged, this, [this] {
    if (exchangeDepth_ == 0)
      controller_.OnChainChosen(NowMs());
  });
  // gpsd's own host; its port, 2947, is taken when none is written: the whole
  // address would not show in the narrow field, and "127.0.0.1:294" misleads.
  SetGpsAddress(QString::fromUtf8(gps::kDefaultGpsdHost.data(),
                                  static_cast<qsizetype>(gps::kDefaultGpsdHost.size())));

  controller_.OnInitDialog();
  chain_->setFocus(Qt::OtherFocusReason);
}

FixDialogWindow::~FixDialogWindow() = default;

void FixDialogWindow::BuildTemplate() {
  const DialogUnits units(font());
  setFixedSize(units.X(kDialogWidth), units.Y(kDialogHeight));

  QWidget* previous = nullptr;
  for (const TemplateControl& control : kTemplate) {
    QWidget* widget = AddControl(control, units);
    if (control.id == kNoId)
      continue;
    controls_[control.id] = widget;
    if (previous != nullptr)
      setTabOrder(previous, widget);
    previous = widget;
  }

  status_ = new QLabel(this);
  status_->setTextFormat(Qt::PlainText);
  status_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  status_->setWordWrap(true);
  // As wide as the window: a correction or a far fix makes longer lines.
  status_->setGeometry(
      units.Rect(7, kTemplateHeight, kDialogWidth - 2 * 7, kStatusLines * kStatusLineHeight));
  controls_[ControlId::Status] = status_;
}

QWidget* FixDialogWindow::AddControl(const TemplateControl& control, const DialogUnits& units) {
  const QString text = QString::fromUtf8(control.text);
  const QRect area = units.Rect(control.x, control.y, control.width, control.height);
  switch (control.kind) {
    case Kind::ChainList:
      chain_ = new QComboBox(this);
      chain_->addItems({QStringLiteral("7B"), QStringLiteral("10B"), QStringLiteral("0A"),
                        QStringLiteral("9B")});
      chain_->setEditable(false);
      chain_->setGeometry(area);
      return chain_;
    case Kind::Edit: {
      auto* edit = new QLineEdit(this);
      edit->setGeometry(area);
      edit->setValidator(new MaxLengthValidator(LimitOf(control.id), edit));
      const bool readOnly = (control.style & Style::kReadOnly) != 0;
      edit->setReadOnly(readOnly);
      if (!readOnly)
        edit->installEventFilter(this);
      if (control.id == ControlId::GpsAddress)
        gpsAddress_ = edit;
      return edit;
    }
    case Kind::Button: {
      auto* button = new QPushButton(text, this);
      button->setGeometry(area);
      const ControlId id = control.id;
      connect(button, &QPushButton::clicked, this, [this, id] { ButtonClicked(id); });
      if ((control.style & Style::kDefault) != 0)
        button->setDefault(true);
      if ((control.style & Style::kNeverDefault) != 0)
        button->setAutoDefault(false);
      if ((control.style & Style::kDisabled) != 0)
        button->setEnabled(false);
      if (control.id == ControlId::Wgs84)
        wgs84_ = button;
      if (control.id == ControlId::SailToFix)
        sailToFix_ = button;
      return button;
    }
    case Kind::CheckBox: {
      followGps_ = new QCheckBox(text, this);
      followGps_->setGeometry(area);
      const ControlId id = control.id;
      // A field's test may refuse the click: the box shows what the dialog does.
      connect(followGps_, &QCheckBox::clicked, this, [this, id] {
        ButtonClicked(id);
        followGps_->setChecked(controller_.FollowsGps());
      });
      return followGps_;
    }
    case Kind::Text:
      return AddStaticText(this, units, text, control.x, control.y, control.width, control.height);
    case Kind::RangeLabel:
      return AddStaticText(this, units, FromUtf8(LaneRangeLabel(control.pattern)), control.x,
                           control.y, control.width, control.height);
    case Kind::Frame: {
      auto* frame = new QGroupBox(text, this);
      frame->setGeometry(area);
      frame->lower();  // it only draws a border: below the fields, so that clicks reach them
      return frame;
    }
    case Kind::Mark: {
      // A picture control takes the size of its bitmap.
      auto* mark = new QLabel(this);
      const QPixmap bitmap = PatternMark(control.pattern);
      mark->setPixmap(bitmap);
      mark->setGeometry(QRect(area.topLeft(), bitmap.deviceIndependentSize().toSize()));
      return mark;
    }
  }
  return nullptr;
}

QWidget* FixDialogWindow::Control(ControlId control) const {
  const auto found = controls_.find(control);
  return found == controls_.end() ? nullptr : found->second;
}

bool FixDialogWindow::ReadFields(CFixDlg& dialog) {
  const DepthGuard exchanging(exchangeDepth_);
  for (const ExchangeRow& row : kExchangeRows) {
    const QString text = row.control == ControlId::Chain
                             ? chain_->currentText()
                             : static_cast<QLineEdit*>(Control(row.control))->text();
    dialog.*row.member = text.toStdString();
    if (text.toUcs4().size() > row.limit) {
      ShowBox(QString::fromStdString(LimitMessage(row.limit)));
      Focus(row.control);
      return false;
    }
  }
  return true;
}

void FixDialogWindow::ShowFields(const CFixDlg& dialog) {
  const DepthGuard exchanging(exchangeDepth_);
  for (const ExchangeRow& row : kExchangeRows) {
    const QString text = FromUtf8(dialog.*row.member);
    if (row.control == ControlId::Chain) {
      const int item = chain_->findText(text, Qt::MatchStartsWith);  // case ignored
      if (item >= 0)
        chain_->setCurrentIndex(item);
    } else {
      static_cast<QLineEdit*>(Control(row.control))->setText(text);
    }
  }
  ShowStatus();
  const bool following = dialog.FollowsGps();
  const bool current = dialog.ReadingsCurrent();
  for (const ControlId id : kBoatFields)
    static_cast<QLineEdit*>(Control(id))->setReadOnly(following);
  for (const ControlId id : kBoatFields)
    Control(id)->setEnabled(current);
  Control(ControlId::PairName)->setEnabled(current);
  gpsAddress_->setReadOnly(following);
  followGps_->setChecked(following);
  sailToFix_->setEnabled(dialog.LastFix() && dialog.LastFix()->fix);
  BoatToChart();
}

void FixDialogWindow::ShowStatus() {
  controller_.SetNotice(knownLine_.toStdString());
  status_->setText(FromUtf8(controller_.m_status));
}

void FixDialogWindow::Warn(std::string_view text) {
  ShowBox(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

bool FixDialogWindow::Ask(std::string_view text) {
  ++boxesShown_;
  bool yes = false;
  {
    const DepthGuard open(boxDepth_);
    QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(),
                    QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Ja"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&Nej"));
    // A slipped reading is changed only when the user says so.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    yes = box.exec() == QMessageBox::Yes;
  }
  activateWindow();
  return yes;
}

void FixDialogWindow::Focus(ControlId control) {
  const DepthGuard moving(programFocusDepth_);
  QWidget* widget = Control(control);
  widget->setFocus(Qt::TabFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(widget))
    edit->selectAll();
}

void FixDialogWindow::EnableWgs84(bool on) {
  wgs84_->setEnabled(on);
}

bool FixDialogWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    const bool quiet = exchangeDepth_ > 0 || boxDepth_ > 0 || programFocusDepth_ > 0;
    if (MovesInsideDialog(reason) && !quiet) {
      for (const auto& [control, widget] : controls_) {
        if (widget == watched)
          FieldLeft(control);
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

// The test opens a box, which must not happen in the middle of Qt's focus
// change: it runs from the event loop, or earlier when a click needs it.
void FixDialogWindow::FieldLeft(ControlId control) {
  pendingFieldTests_.push_back(control);
  QMetaObject::invokeMethod(this, &FixDialogWindow::RunQueuedFieldTest, Qt::QueuedConnection);
}

void FixDialogWindow::RunQueuedFieldTest() {
  if (pendingFieldTests_.empty() || boxDepth_ > 0 || !isVisible()) {
    pendingFieldTests_.clear();
    return;
  }
  const ControlId control = pendingFieldTests_.front();
  pendingFieldTests_.pop_front();
  const int boxesBefore = boxesShown_;
  controller_.OnKillFocus(control);
  // The user is sent back to the field; the fields left on the way are not tested.
  if (boxesShown_ != boxesBefore)
    pendingFieldTests_.clear();
}

// A click that left a field runs after that field's test, and only when the
// test showed no box: the box takes the mouse from the button.
void FixDialogWindow::ButtonClicked(ControlId control) {
  if (boxDepth_ > 0)
    return;
  const int boxesBefore = boxesShown_;
  while (!pendingFieldTests_.empty() && boxesShown_ == boxesBefore)
    RunQueuedFieldTest();
  if (boxesShown_ != boxesBefore)
    return;
  RunCommand(control);
}

void FixDialogWindow::RunCommand(ControlId control) {
  // Once the known marks are in use, what the status line said of them gives
  // way to the next result.
  if ((control == ControlId::Calculate || control == ControlId::Clear) && !ReadingKnownMarks() &&
      !BuildingCalibration())
    knownLine_.clear();
  switch (control) {
    case ControlId::Calculate:
      controller_.OnCalculate();
      FollowInPicture();
      break;
    case ControlId::Clear:
      controller_.OnClear();
      FollowInPicture();
      break;
    case ControlId::Wgs84:
      controller_.OnWgs84();
      break;
    case ControlId::Exit:
      if (controller_.OnOK())
        accept();
      break;
    case ControlId::Lattice:
      if (const std::optional<LatticeSubject> subject = controller_.OnLattice())
        OpenLattice(*subject);
      break;
    case ControlId::Correction:
      OpenCorrection();
      break;
    case ControlId::FollowGps:
      FollowGps(followGps_->isChecked());
      break;
    case ControlId::SailToFix:
      controller_.OnSailToFix();
      break;
    default:
      break;
  }
}

void FixDialogWindow::SetGpsAddress(const QString& address) {
  gpsAddress_->setText(address);
  gpsAddress_->setCursorPosition(0);  // the host first, where the field is narrow
}

void FixDialogWindow::FollowGps(bool on) {
  if (on == controller_.FollowsGps())
    return;
  if (!on) {
    gpsTick_.stop();
    gps_.reset();
    controller_.OnFollowGps(false, NowMs());
    return;
  }
  const QString text = gpsAddress_->text().trimmed();
  const std::optional<gps::GpsdAddress> address = gps::ReadGpsdAddress(text.toStdString());
  if (!address) {
    ShowBox(QStringLiteral("GPS-adressen \"%1\" kan ikke læses. Skriv værten og porten, "
                           "fx 127.0.0.1:2947.")
                .arg(text));
    followGps_->setChecked(false);
    return;
  }
  track_.Clear();
  gps_ = std::make_unique<gps::GpsdClient>(*address, gpsTimings_);
  connect(gps_.get(), &gps::GpsdClient::reportReceived, this, &FixDialogWindow::GpsReported);
  connect(gps_.get(), &gps::GpsdClient::linkChanged, this, &FixDialogWindow::GpsLinkChanged);
  controller_.OnFollowGps(true, NowMs());
  gps_->Start();
  gpsTick_.start();
}

void FixDialogWindow::GpsReported(const gps::GpsReport& report) {
  const std::int64_t now = NowMs();
  controller_.OnGpsReport(report, now);
  if (const std::optional<CFixDlg::BoatShown>& boat = controller_.Boat(); boat && boat->current)
    track_.Add(boat->position, now);
}

void FixDialogWindow::GpsLinkChanged() {
  if (gps_)
    controller_.OnGpsLink(gps_->Link(), NowMs());
}

void FixDialogWindow::GpsTick() {
  controller_.OnGpsTick(NowMs());
}

// Only what changed is painted again: a report that waits its turn changes nothing.
void FixDialogWindow::BoatToChart() {
  if (lattice_ == nullptr)
    return;
  BoatLayer layer;
  if (const std::optional<CFixDlg::BoatShown>& boat = controller_.Boat())
    layer.boat = BoatOnChart{boat->position, boat->courseDegrees, boat->current};
  layer.track = controller_.FollowsGps() ? &track_ : nullptr;
  if (controller_.Target())
    layer.target = controller_.Target()->position;
  QString words;
  if (controller_.FollowsGps()) {
    words = FromUtf8(controller_.GpsWords());
    if (!controller_.WayWords().empty())
      words += QLatin1Char('\n') + FromUtf8(controller_.WayWords());
  }
  lattice_->SetBoat(layer, words);
}

void FixDialogWindow::OpenLattice(const LatticeSubject& subject) {
  if (lattice_ == nullptr) {
    lattice_ = new LatticeWindow(this);
    // The picture follows the list at once; the controller reads it at the next read.
    connect(chain_, &QComboBox::currentTextChanged, lattice_, [this](const QString& name) {
      if (const std::optional<ChainId> chain = ChainFromName(name.toStdString())) {
        lattice_->ShowChain(*chain);
        lattice_->Marks()->ShowKnownMarks();
      }
    });
    lattice_->Marks()->SetMarkUser([this](const MarkInput& input) { PutMark(input); });
    lattice_->Marks()->SetSailUser([this](const ChartMark& mark) {
      controller_.OnSailTo(CFixDlg::SailTarget{MarkTargetName(mark), mark.position});
    });
    CorrectionToPicture();
  }
  lattice_->Open(subject);
  lattice_->Marks()->ShowKnownMarks();
  BoatToChart();
}

void FixDialogWindow::CorrectionToPicture() {
  if (lattice_ == nullptr)
    return;
  const CorrectionSetting& setting = controller_.FixedErrors();
  lattice_->Marks()->SetCorrection(setting.Any() ? setting.Shared() : nullptr);
}

// The picture stays where it is: the mark was picked in it.
void FixDialogWindow::PutMark(const MarkInput& input) {
  controller_.OnPutFields(
      {input.chain, input.lat, input.lon, input.red, input.green, input.purple});
  if (controller_.PictureAfterAction()) {
    lattice_->Canvas()->SetSubject(*controller_.PictureAfterAction(), false);
    lattice_->Marks()->ShowKnownMarks();
  }
  activateWindow();
}

void FixDialogWindow::FollowInPicture() {
  if (lattice_ != nullptr && lattice_->isVisible() && controller_.PictureAfterAction()) {
    lattice_->Follow(*controller_.PictureAfterAction());
    lattice_->Marks()->ShowKnownMarks();
  }
}

// The correction is for the chain the list shows. A result shown is computed
// again with the new correction, as "&Udregn" would.
void FixDialogWindow::OpenCorrection() {
  const std::optional<ChainId> chain = ChainFromName(chain_->currentText().toStdString());
  if (!chain)
    return;
  std::optional<CorrectionSetting> setting;
  {
    const DepthGuard open(boxDepth_);
    CorrectionWindow window(this, controller_.FixedErrors(), *chain);
    if (knownMarksChooser_)
      window.SetFileChooser(knownMarksChooser_);
    window.SetKnownMarksReader({[this](const std::string& path) { ReadKnownMarks(path); },
                                [this] { StopReadingKnownMarks(); },
                                [this] { return ReadingKnownMarks(); }});
    correction_ = &window;
    if (ReadingKnownMarks())
      KnownMarksProgress(0, false);
    const bool accepted = window.exec() == QDialog::Accepted;
    correction_ = nullptr;
    if (accepted)
      setting = window.Setting();
  }
  activateWindow();
  if (setting)
    TakeCorrection(*setting);
}

void FixDialogWindow::TakeCorrection(const CorrectionSetting& setting) {
  CorrectionSetting& current = controller_.FixedErrors();
  const bool sameCalibration = current.Shared() == setting.Shared();
  current = setting;
  if (current.BuildPending()) {
    recalculateWith_.reset();
    if (controller_.ShowsResult())
      recalculateWith_ = InputTexts();
    BuildIfPending();
    return;
  }
  // Overtaken: what it would build is no longer asked for.
  if (BuildingCalibration()) {
    calibrationBuilder_->Stop();
    if (!ReadingKnownMarks())
      knownLine_.clear();
    ShowStatus();
  }
  recalculateWith_.reset();
  if (!sameCalibration)
    CorrectionToPicture();
  if (controller_.ShowsResult())
    RunCommand(ControlId::Calculate);
}

bool FixDialogWindow::BuildingCalibration() const {
  return calibrationBuilder_->Reading();
}

void FixDialogWindow::BuildIfPending() {
  const CorrectionSetting& setting = controller_.FixedErrors();
  if (!setting.BuildPending() || ReadingKnownMarks())
    return;
  // "OK" again with nothing changed: the build under way is the one asked for.
  if (BuildingCalibration() && underWay_ && setting.IsCurrent(*underWay_))
    return;
  auto build = std::make_shared<CorrectionSetting::CalibrationBuild>(setting.PendingBuild());
  underWay_ = *build;
  BackgroundRead::Work work = [build, builder = buildCalibration_, this](const std::string&,
                                                                         ReadProgress&) {
    builder(*build);
    return std::function<void()>([this, build] { CalibrationBuilt(std::move(*build)); });
  };
  // A build under way is stopped, its step never run.
  calibrationBuilder_->Start({}, std::move(work));
  knownLine_ = FromUtf8(KnownMarksReadingText(static_cast<long>(build->marks->size()), true));
  ShowStatus();
}

void FixDialogWindow::CalibrationBuilt(CorrectionSetting::CalibrationBuild built) {
  underWay_.reset();
  CorrectionSetting& setting = controller_.FixedErrors();
  if (!setting.TakeBuild(std::move(built))) {
    // Other known marks were taken meanwhile, or "&Fjern" pressed.
    BuildIfPending();
    return;
  }
  CorrectionToPicture();
  if (correction_ != nullptr)
    correction_->CorrectionInUse(setting);
  if (!ReadingKnownMarks())
    knownLine_.clear();
  // As "OK" computes a result shown again; not when its fields have changed
  // since, nor under a box, which the calculation's questions cannot open over.
  const bool again = recalculateWith_ && controller_.ShowsResult() &&
                     *recalculateWith_ == InputTexts() && boxDepth_ == 0;
  recalculateWith_.reset();
  if (again) {
    RunCommand(ControlId::Calculate);
    return;
  }
  if (controller_.ShowsResult() && !ReadingKnownMarks())
    knownLine_ = KnownMarksInUseLine(true);
  ShowStatus();
}

std::vector<QString> FixDialogWindow::InputTexts() const {
  std::vector<QString> texts = {chain_->currentText()};
  for (const ControlId control : {ControlId::ApproxLat, ControlId::ApproxLon, ControlId::Red,
                                  ControlId::Green, ControlId::Purple})
    texts.push_back(static_cast<QLineEdit*>(Control(control))->text());
  return texts;
}

// On one line whatever the file's name: its middle left out where the whole
// would not fit, so that the parts of a result below keep their lines.
QString FixDialogWindow::KnownMarksInUseLine(bool resultBefore) const {
  const CorrectionSetting& setting = controller_.FixedErrors();
  const QString name = QFileInfo(QFile::decodeName(setting.KnownFile().c_str())).fileName();
  const auto line = [&](const QString& shown) {
    return FromUtf8(KnownMarksTakenText(shown.toStdString(), setting.KnownMarkCount(),
                                        setting.KnownMarksLeftOut(), resultBefore));
  };
  const QFontMetrics metrics(status_->font());
  const int excess = metrics.horizontalAdvance(line(name)) - status_->contentsRect().width();
  if (excess <= 0)
    return line(name);
  return line(metrics.elidedText(name, Qt::ElideMiddle, metrics.horizontalAdvance(name) - excess));
}

void FixDialogWindow::ReadKnownMarks(const std::string& path, KnownMarksRefused refused) {
  knownFile_ = QFileInfo(QFile::decodeName(path.c_str())).fileName();
  BackgroundRead::Work work = [hand = controller_.FixedErrors().HandCorrections(), this, refused](
                                  const std::string& file, ReadProgress& progress) {
    auto loaded = std::make_shared<CorrectionSetting::LoadedKnownMarks>(
        CorrectionSetting::ReadKnownMarks(file, hand, &progress));
    return std::function<void()>(
        [this, loaded, refused] { KnownMarksRead(std::move(*loaded), refused); });
  };
  knownReader_->Start(path, std::move(work),
                      [this](long rows, bool read) { KnownMarksProgress(rows, read); });
  KnownMarksProgress(0, false);
}

bool FixDialogWindow::ReadingKnownMarks() const {
  return knownReader_->Reading();
}

void FixDialogWindow::StopReadingKnownMarks() {
  if (!ReadingKnownMarks())
    return;
  knownReader_->Stop();
  knownLine_.clear();
  ShowStatus();
  // A hand correction changed while the file was read is built now.
  BuildIfPending();
}

void FixDialogWindow::KnownMarksProgress(long rows, bool read) {
  const QString progress = FromUtf8(KnownMarksReadingText(rows, read));
  knownLine_ = progress;
  ShowStatus();
  if (correction_ != nullptr)
    correction_->ShowKnownMarksReading(knownFile_, progress);
}

void FixDialogWindow::KnownMarksRead(CorrectionSetting::LoadedKnownMarks loaded,
                                     const KnownMarksRefused& refused) {
  CorrectionSetting& setting = controller_.FixedErrors();
  // A hand correction typed meanwhile ("OK" while they were read): built again
  // with it, off the GUI thread too.
  if (!loaded.refused && !setting.BuiltWithTheHandCorrections(loaded)) {
    auto again = std::make_shared<CorrectionSetting::LoadedKnownMarks>(std::move(loaded));
    BackgroundRead::Work work = [again, hand = setting.HandCorrections(),
                                 builder = buildCalibration_, this,
                                 refused](const std::string&, ReadProgress& progress) {
      progress.rows = static_cast<long>(again->build.marks->size());
      progress.read = true;
      again->build.hand = hand;
      builder(again->build);
      return std::function<void()>(
          [this, again, refused] { KnownMarksRead(std::move(*again), refused); });
    };
    knownReader_->Start({}, std::move(work),
                        [this](long rows, bool read) { KnownMarksProgress(rows, read); });
    KnownMarksProgress(static_cast<long>(again->build.marks->size()), true);
    return;
  }
  const std::optional<CorrectionSetting::Refusal> refusal =
      setting.TakeKnownMarks(std::move(loaded));
  knownLine_.clear();
  if (!refusal) {
    // A build of the marks before is overtaken.
    calibrationBuilder_->Stop();
    recalculateWith_.reset();
    knownLine_ = KnownMarksInUseLine(controller_.ShowsResult());
    CorrectionToPicture();
  }
  ShowStatus();
  if (correction_ != nullptr)
    correction_->CorrectionInUse(setting);
  // A hand correction changed while a refused file was read is built now.
  BuildIfPending();
  if (refusal) {
    if (refused)
      refused(*refusal);
    ShowBox(QStringLiteral("Filen med kendte mærker kan ikke bruges:\n") +
            FromUtf8(refusal->danish));
  }
}

void FixDialogWindow::ShowBox(const QString& text, bool selectable) {
  ++boxesShown_;
  {
    const DepthGuard open(boxDepth_);
    // Over "Korrektion" while it is open.
    QWidget* parent = correction_ != nullptr ? static_cast<QWidget*>(correction_) : this;
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(), text,
                    QMessageBox::Ok, parent);
    if (selectable)
      box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
  }
  if (correction_ != nullptr)
    correction_->activateWindow();
  else
    activateWindow();
}

void FixDialogWindow::OpenAbout() {
  {
    const DepthGuard open(boxDepth_);
    CAboutBox about(this);
    about.exec();
  }
  activateWindow();
}

// The window manager's system menu cannot be extended from here on Linux:
// the dialog's background offers the About entry instead.
void FixDialogWindow::ShowContextMenu(const QPoint& position) {
  QMenu menu(this);
  QAction* minimise = menu.addAction(QStringLiteral("Mi&nimer"));
  QAction* close = menu.addAction(QStringLiteral("&Luk"));
  menu.addSeparator();
  QAction* about = menu.addAction(QString::fromUtf8(kAboutEntry));
  QAction* chosen = menu.exec(mapToGlobal(position));
  activateWindow();
  if (chosen == about)
    OpenAbout();
  else if (chosen == minimise)
    showMinimized();
  else if (chosen == close)
    reject();
}

// Without a guide F1 does nothing, as the help command does without a help
// file. A guide that the desktop cannot open (no browser) is named in a box,
// its path selectable, so that the user can open it by hand.
void FixDialogWindow::OpenHelp() {
  const QString path = HelpFileOfThisProgram();
  if (!path.isEmpty() && !openGuide_(path))
    ShowBox(GuideNotOpenedText(path), true);
}

}  // namespace skerrit
