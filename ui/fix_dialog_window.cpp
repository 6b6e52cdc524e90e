/*
 * Builds the dialog window and carries texts and commands between its controls and the controller,
 * which reaches the window as a DialogBinding. A text field the user leaves is queued, and its
 * test runs from the event loop or just before a button's command. The controller answers by
 * filling fields, moving the focus or opening a box. Three depth counters mute focus losses during
 * an exchange, a box or a programmed focus move, and a running count of warning boxes tells a
 * caller that a test refused something. The controls must exist before the controller shows its
 * first texts.
 */
#include "ui/fix_dialog_window.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QUrl>

#include "text/field_rules.h"
#include "ui/about_box.h"
#include "ui/app_icon.h"
#include "ui/data_exchange.h"
#include "ui/dialog_units.h"
#include "ui/max_length_validator.h"

#include <algorithm>

#ifdef Q_OS_WIN
#define NOMINMAX
#include <windows.h>
#endif

namespace skerrit {
namespace {

// Template 102 with the status line below its buttons: the client area in
// dialog units.
constexpr int kDialogWidth = 185;
constexpr int kTemplateHeight = 110;
constexpr int kStatusLines = 3;        // uncertainty, the other crossing, the datum
constexpr int kStatusLineHeight = 10;  // a line of text with its leading
// 110 + 3 * 10 + 2 = 142 units; the last 2 leave a margin under the status line.
constexpr int kDialogHeight = kTemplateHeight + kStatusLines * kStatusLineHeight + 2;
constexpr int kEditWidth = 45;
constexpr int kEditHeight = 12;
constexpr int kButtonWidth = 31;
constexpr int kButtonHeight = 13;

const char* const kAboutEntry = "&About Skerrit...";

#ifdef Q_OS_WIN
// The low four bits must stay zero, because Windows uses them itself in WM_SYSCOMMAND and
// nativeEvent masks them off.
constexpr UINT kAboutCommand = 16;  // a system command the window manager does not use
#endif

QString FromUtf8(const std::string& text) {
  return QString::fromStdString(text);
}

// The text limit of a control from the exchange table, or 0 for a control without a row there, so
// an edit needs its row before it is built.
int LimitOf(ControlId control) {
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
  // Tied to a scope, so that an early return, such as the one in ReadFields for a text that is too
  // long, still lowers the counter. Guards may nest, hence a count and not a flag.
  explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
  ~DepthGuard() { --depth_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  int& depth_;
};

}  // namespace

// The controller only stores the reference to this window while it is constructed, so it may be
// handed over before any control exists. Its first call back comes from OnInitDialog, after
// BuildTemplate.
FixDialogWindow::FixDialogWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      controller_(*this) {
  setWindowTitle(QString());
  setWindowIcon(ApplicationIcon());
  BuildTemplate();

  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this, &FixDialogWindow::ShowContextMenu);
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(help, &QShortcut::activated, this, &FixDialogWindow::OpenHelp);
#ifdef Q_OS_WIN
  // This asks for the native window handle, which makes Qt create the native window if it does not
  // exist yet.
  AppendAboutToSystemMenu();
#endif

  controller_.OnInitDialog();
  chain_->setFocus(Qt::OtherFocusReason);
}

void FixDialogWindow::BuildTemplate() {
  const DialogUnits units(font());
  setFixedSize(units.X(kDialogWidth), units.Y(kDialogHeight));

  // Created in template order, which is the order of the Tab key.
  chain_ = new QComboBox(this);
  chain_->addItems(
      {QStringLiteral("7B"), QStringLiteral("10B"), QStringLiteral("0A"), QStringLiteral("9B")});
  chain_->setEditable(false);
  chain_->setGeometry(units.Rect(11, 12, 48, kEditHeight));
  controls_[ControlId::Chain] = chain_;

  AddEdit(ControlId::ApproxLat, 70, 12, false);
  AddEdit(ControlId::ApproxLon, 129, 12, false);
  AddEdit(ControlId::Red, 11, 51, false);
  AddEdit(ControlId::Green, 70, 51, false);
  AddEdit(ControlId::Purple, 129, 51, false);
  QPushButton* calculate = AddButton(ControlId::Calculate, "&Udregn", 74, 94);
  QPushButton* exit = AddButton(ControlId::Exit, "E&xit", 147, 94);
  AddLabel(QStringLiteral("Kæde:"), 11, 2, 22, 8);
  AddLabel(QStringLiteral("Ca pos. NB:"), 70, 2, 39, 8);
  AddLabel(QStringLiteral("EL:"), 129, 2, 12, 8);
  auto* frame = new QGroupBox(QStringLiteral("Decca kordinater"), this);
  frame->setGeometry(units.Rect(7, 29, 171, 38));
  AddLabel(QString::fromStdString(LaneRangeLabel(Pattern::Red)), 17, 41, 39, 8);
  AddLabel(QString::fromStdString(LaneRangeLabel(Pattern::Green)), 76, 41, 39, 8);
  AddLabel(QString::fromStdString(LaneRangeLabel(Pattern::Purple)), 135, 41, 39, 8);
  QLineEdit* pairName = AddEdit(ControlId::PairName, 11, 79, true);
  AddLabel(QStringLiteral("Beste combi."), 11, 70, 42, 8);
  QLineEdit* fixLat = AddEdit(ControlId::FixLat, 70, 79, true);
  AddLabel(QStringLiteral("Pos. NB"), 70, 70, 27, 8);
  QLineEdit* fixLon = AddEdit(ControlId::FixLon, 129, 79, true);
  AddLabel(QStringLiteral("Pos. EL"), 129, 70, 26, 8);
  QPushButton* clear = AddButton(ControlId::Clear, "Slet", 110, 94);
  AddMark(Pattern::Red, 11, 43);
  AddMark(Pattern::Green, 70, 43);
  AddMark(Pattern::Purple, 129, 43);
  wgs84_ = AddButton(ControlId::Wgs84, "&WGS84", 7, 94);
  // There is no fix to shift yet; the controller enables the button when a calculation gives one
  // and disables it after a shift or "Slet".
  wgs84_->setEnabled(false);

  status_ = new QLabel(this);
  status_->setTextFormat(Qt::PlainText);
  status_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  status_->setGeometry(units.Rect(7, kTemplateHeight, 171, kStatusLines * kStatusLineHeight));
  controls_[ControlId::Status] = status_;

  // The frame only draws a border: below the fields, so that clicks reach them.
  frame->lower();

  // Enter starts "&Udregn". "&WGS84" never takes Enter over, even while it has
  // the focus; the other buttons take it while they have the focus.
  calculate->setDefault(true);
  wgs84_->setAutoDefault(false);

  // setTabOrder links one pair at a time, so the pairs must run from front to back, each widget
  // being the second of one call and the first of the next.
  QWidget* previous = chain_;
  for (QWidget* next :
       {controls_[ControlId::ApproxLat], controls_[ControlId::ApproxLon], controls_[ControlId::Red],
        controls_[ControlId::Green], controls_[ControlId::Purple], static_cast<QWidget*>(calculate),
        static_cast<QWidget*>(exit), static_cast<QWidget*>(pairName), static_cast<QWidget*>(fixLat),
        static_cast<QWidget*>(fixLon), static_cast<QWidget*>(clear),
        static_cast<QWidget*>(wgs84_)}) {
    setTabOrder(previous, next);
    previous = next;
  }
}

QLineEdit* FixDialogWindow::AddEdit(ControlId control, int x, int y, bool readOnly) {
  const DialogUnits units(font());
  auto* edit = new QLineEdit(this);
  edit->setGeometry(units.Rect(x, y, kEditWidth, kEditHeight));
  edit->setValidator(new MaxLengthValidator(LimitOf(control), edit));
  edit->setReadOnly(readOnly);
  // Only the five input fields report a lost focus; the result fields are filled by the program
  // and have no test.
  if (!readOnly)
    edit->installEventFilter(this);
  // Registering the edit here is what lets the data exchange, Focus and the event filter find it.
  controls_[control] = edit;
  return edit;
}

QPushButton* FixDialogWindow::AddButton(ControlId control, const char* text, int x, int y) {
  const DialogUnits units(font());
  auto* button = new QPushButton(QString::fromUtf8(text), this);
  button->setGeometry(units.Rect(x, y, kButtonWidth, kButtonHeight));
  connect(button, &QPushButton::clicked, this, [this, control] { ButtonClicked(control); });
  controls_[control] = button;
  return button;
}

// A static text is never cut: it takes at least the width its text needs.
void FixDialogWindow::AddLabel(const QString& text, int x, int y, int width, int height) {
  const DialogUnits units(font());
  auto* label = new QLabel(text, this);
  label->setTextFormat(Qt::PlainText);
  QRect area = units.Rect(x, y, width, height);
  // The template's size is a minimum: a label given 80 pixels whose text needs 95 becomes 95 wide.
  area.setWidth(std::max(area.width(), label->sizeHint().width()));
  area.setHeight(std::max(area.height(), label->sizeHint().height()));
  label->setGeometry(area);
}

// A picture control takes the size of its bitmap.
void FixDialogWindow::AddMark(Pattern pattern, int x, int y) {
  const DialogUnits units(font());
  auto* mark = new QLabel(this);
  const QPixmap bitmap = PatternMark(pattern);
  mark->setPixmap(bitmap);
  // The position scales with the font but the size does not. It is taken in device-independent
  // pixels, so a bitmap 32 pixels wide with a device pixel ratio of 2 covers 16.
  mark->setGeometry(QRect(QPoint(units.X(x), units.Y(y)), bitmap.deviceIndependentSize().toSize()));
}

// Gives null for an unregistered control. The exchange and Focus use the result without a test, so
// every row of the exchange table needs its control from BuildTemplate, and every row but the
// chain's needs a QLineEdit.
QWidget* FixDialogWindow::Control(ControlId control) const {
  const auto found = controls_.find(control);
  return found == controls_.end() ? nullptr : found->second;
}

// Copies the controls into the controller's members in table order and stops at the first text
// over its limit. By then that member and those before it hold the new texts, while the later ones
// keep their old values.
bool FixDialogWindow::ReadFields(CFixDlg& dialog) {
  const DepthGuard exchanging(exchangeDepth_);
  for (const ExchangeRow& row : kExchangeRows) {
    const QString text = row.control == ControlId::Chain
                             ? chain_->currentText()
                             : static_cast<QLineEdit*>(Control(row.control))->text();
    dialog.*row.member = text.toStdString();
    // Counts code points, not UTF-16 units, so a character outside the basic plane counts as one
    // and not two.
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
      // The first item beginning with the text is taken, so "7b" selects "7B". When none matches,
      // the selection stays as it was.
      const int item = chain_->findText(text, Qt::MatchStartsWith);  // case ignored
      if (item >= 0)
        chain_->setCurrentIndex(item);
    } else {
      static_cast<QLineEdit*>(Control(row.control))->setText(text);
    }
  }
  status_->setText(FromUtf8(dialog.m_status));
}

void FixDialogWindow::Warn(std::string_view text) {
  ShowBox(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void FixDialogWindow::Focus(ControlId control) {
  // The focus reason below counts as a move inside the dialog, so without this guard the field
  // losing the focus would be queued for a test although the user did not leave it.
  const DepthGuard moving(programFocusDepth_);
  QWidget* widget = Control(control);
  widget->setFocus(Qt::TabFocusReason);
  // The whole text is selected so that typing replaces it; the chain list is no line edit and only
  // gets the focus.
  if (auto* edit = qobject_cast<QLineEdit*>(widget))
    edit->selectAll();
}

void FixDialogWindow::EnableWgs84(bool on) {
  wgs84_->setEnabled(on);
}

bool FixDialogWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // Any of the three counters above zero means the program, not the user, may have moved the
    // focus. Testing then could open a second warning on top of the first.
    const bool quiet = exchangeDepth_ > 0 || boxDepth_ > 0 || programFocusDepth_ > 0;
    if (MovesInsideDialog(reason) && !quiet) {
      for (const auto& [control, widget] : controls_) {
        if (widget == watched)
          FieldLeft(control);
      }
    }
  }
  // The event is passed on in every case, so that the field still does its own work on losing the
  // focus.
  return QDialog::eventFilter(watched, event);
}

// The test opens a box, which must not happen in the middle of Qt's focus
// change: it runs from the event loop, or earlier when a click needs it.
void FixDialogWindow::FieldLeft(ControlId control) {
  // Each field left adds one entry and posts one run, and a run tests one entry, so fields are
  // tested in the order they were left. A click may empty the queue early; the runs still posted
  // then find nothing and return.
  pendingFieldTests_.push_back(control);
  QMetaObject::invokeMethod(this, &FixDialogWindow::RunQueuedFieldTest, Qt::QueuedConnection);
}

void FixDialogWindow::RunQueuedFieldTest() {
  // A box runs its own event loop, which can deliver a posted run while it is open, and a run can
  // also arrive after the window has closed. The waiting tests are dropped in both cases.
  if (pendingFieldTests_.empty() || boxDepth_ > 0 || !isVisible()) {
    pendingFieldTests_.clear();
    return;
  }
  const ControlId control = pendingFieldTests_.front();
  // Taken out before the test, because a box opened by the test can let another run in, which
  // clears the queue; removing the entry afterwards could then act on an empty queue.
  pendingFieldTests_.pop_front();
  // Compared after the test: the count only grows, so it shows that a box was opened even though
  // boxDepth_ is back to its old value by then.
  const int boxesBefore = boxesShown_;
  RunFieldTest(control);
  // The user is sent back to the field; the fields left on the way are not tested.
  if (boxesShown_ != boxesBefore)
    pendingFieldTests_.clear();
}

void FixDialogWindow::RunFieldTest(ControlId control) {
  switch (control) {
    case ControlId::ApproxLat:
      controller_.OnKillFocusApproxLat();
      break;
    case ControlId::ApproxLon:
      controller_.OnKillFocusApproxLon();
      break;
    case ControlId::Red:
      controller_.OnKillFocusRed();
      break;
    case ControlId::Green:
      controller_.OnKillFocusGreen();
      break;
    case ControlId::Purple:
      controller_.OnKillFocusPurple();
      break;
    default:
      break;
  }
}

// A click that left a field runs after that field's test, and only when the
// test showed no box: the box takes the mouse from the button.
void FixDialogWindow::ButtonClicked(ControlId control) {
  if (boxDepth_ > 0)
    return;
  const int boxesBefore = boxesShown_;
  // The loop ends because each pass removes one entry or clears the queue.
  while (!pendingFieldTests_.empty() && boxesShown_ == boxesBefore)
    RunQueuedFieldTest();
  if (boxesShown_ != boxesBefore)
    return;
  RunCommand(control);
}

void FixDialogWindow::RunCommand(ControlId control) {
  switch (control) {
    case ControlId::Calculate:
      controller_.OnCalculate();
      break;
    case ControlId::Clear:
      controller_.OnClear();
      break;
    case ControlId::Wgs84:
      controller_.OnWgs84();
      break;
    case ControlId::Exit:
      // Exit closes the dialog only when every text is within its limit. OnOK does not test the
      // contents, but a field left by the click has had its test in ButtonClicked.
      if (controller_.OnOK())
        accept();
      break;
    default:
      break;
  }
}

int FixDialogWindow::ShowBox(const QString& text) {
  // Counted for warnings only, as the callers that compare the count take a change to mean a
  // refusal.
  ++boxesShown_;
  int result = 0;
  {
    // The inner block destroys the box and lowers boxDepth_ before the window is activated again.
    const DepthGuard open(boxDepth_);
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(), text,
                    QMessageBox::Ok, this);
    result = box.exec();
  }
  activateWindow();
  return result;
}

void FixDialogWindow::OpenAbout() {
  {
    // The guard holds back field tests and button commands as for a warning, but boxesShown_ stays
    // unchanged, since no field was refused.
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
  QAction* minimise = menu.addAction(QStringLiteral("Mi&nimize"));
  QAction* close = menu.addAction(QStringLiteral("&Close"));
  menu.addSeparator();
  QAction* about = menu.addAction(QString::fromUtf8(kAboutEntry));
  // Gives null when the menu is dismissed, which matches none of the entries below. Close goes
  // through reject and, unlike Exit, does not read the fields.
  QAction* chosen = menu.exec(mapToGlobal(position));
  activateWindow();
  if (chosen == about)
    OpenAbout();
  else if (chosen == minimise)
    showMinimized();
  else if (chosen == close)
    reject();
}

QString FixDialogWindow::HelpFilePath() {
  const QFileInfo program(QCoreApplication::applicationFilePath());
  // completeBaseName drops only the last suffix, so a program "a.b.exe" looks for "a.b.html" in
  // its own folder.
  return program.absolutePath() + QLatin1Char('/') + program.completeBaseName() +
         QStringLiteral(".html");
}

void FixDialogWindow::OpenHelp() {
  const QString path = HelpFilePath();
  // Without the help file F1 does nothing.
  if (QFileInfo::exists(path))
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

#ifdef Q_OS_WIN
void FixDialogWindow::AppendAboutToSystemMenu() {
  // FALSE asks for this window's own copy of the system menu, which may be changed without
  // touching other windows.
  HMENU menu = GetSystemMenu(reinterpret_cast<HWND>(winId()), FALSE);
  if (menu == nullptr)
    return;
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING, kAboutCommand, kAboutEntry);
}

bool FixDialogWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
  const MSG* msg = static_cast<const MSG*>(message);
  // The mask removes the bits Windows sets for itself: 0x12 & 0xFFF0 is 0x10, the 16 of
  // kAboutCommand.
  if (msg->message == WM_SYSCOMMAND && (msg->wParam & 0xFFF0) == kAboutCommand) {
    OpenAbout();
    *result = 0;
    // True ends the handling here; other messages go on to QDialog, so that moving, minimizing and
    // closing keep working.
    return true;
  }
  return QDialog::nativeEvent(eventType, message, result);
}
#endif

}  // namespace skerrit
