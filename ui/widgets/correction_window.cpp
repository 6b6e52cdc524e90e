/*
 * Lets the user correct a chain's readings by a file of known marks or by typed lane corrections.
 * The dialog edits its own copy, setting_, which the caller takes back after acceptance. The two
 * halves reach that copy by different ways: a chosen file is only handed to the reader, and its
 * result comes back through CorrectionInUse, while typed texts stay in their fields until Accept
 * puts them into the copy. The reader is set after construction, and the dialog works without one,
 * though a chosen file then has no effect.
 */
#include "ui/widgets/correction_window.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "engine/pattern.h"
#include "text/correction_text.h"
#include "ui/widgets/dialog_units.h"
#include "ui/widgets/file_chooser.h"

namespace skerrit {
namespace {

// The layout in dialog units, the main dialog's columns of fields repeated.
constexpr int kWidth = 230;
constexpr int kHeight = 110;
constexpr int kEditWidth = 45;
constexpr int kEditHeight = 12;
constexpr int kButtonWidth = 40;
constexpr int kButtonHeight = 13;
constexpr int kButtonsY = 92;
constexpr int kFieldColumns[] = {13, 72, 131};  // red, green, purple

// The size is passed along because a string_view need not end in a null.
QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// Builds the whole layout by hand in dialog units, so the fixed size follows the font. The widgets
// are children of the dialog, which deletes them.
CorrectionWindow::CorrectionWindow(QWidget* parent, const CorrectionSetting& setting, ChainId chain)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      setting_(setting),
      chain_(chain) {
  setWindowTitle(QStringLiteral("Korrektion"));
  const DialogUnits units(font());
  setFixedSize(units.X(kWidth), units.Y(kHeight));

  auto* known = new QGroupBox(QStringLiteral("Kendte mærker"), this);
  // The group boxes are siblings of the controls that appear inside them, not their parents. They
  // are created first so that they lie beneath and do not cover the controls.
  known->setGeometry(units.Rect(7, 4, kWidth - 14, 40));
  knownText_ = new QLabel(this);
  // Without this a file name that looks like markup would be shown as formatted text.
  knownText_->setTextFormat(Qt::PlainText);
  knownText_->setWordWrap(true);
  // From 13 to 153, which leaves 4 units before the button at 157. The height of 24 holds three
  // lines of 8: file name, counts and the line on kriging.
  knownText_->setGeometry(units.Rect(13, 15, kWidth - 26 - 64, 24));
  knownButton_ = new QPushButton(QStringLiteral("&Kendte mærker..."), this);
  knownButton_->setGeometry(units.Rect(kWidth - 13 - 60, 20, 60, kButtonHeight));
  // Enter after choosing a file is OK, as everywhere else in the dialog.
  knownButton_->setAutoDefault(false);
  connect(knownButton_, &QPushButton::clicked, this, &CorrectionWindow::ChooseKnownMarks);

  auto* hand = new QGroupBox(
      QStringLiteral("Fast rettelse, kæde %1 (lane)").arg(FromUtf8(ChainName(chain))), this);
  hand->setGeometry(units.Rect(7, 48, kWidth - 14, 38));
  const HandCorrectionTexts texts = setting_.HandTexts(chain);
  // The table points into `texts`, which must therefore stay a named local for as long as the loop
  // runs. Its order matches `edits` and kFieldColumns, which are read by the same index.
  const std::pair<Pattern, std::pair<const char*, const std::string*>> fields[] = {
      {Pattern::Red, {"&Rød", &texts.red}},
      {Pattern::Green, {"&Grøn", &texts.green}},
      {Pattern::Purple, {"&Violet", &texts.purple}}};
  QLineEdit** edits[] = {&red_, &green_, &purple_};
  for (std::size_t i = 0; i < 3; ++i) {
    auto* edit = new QLineEdit(FromUtf8(*fields[i].second.second), this);
    edit->setGeometry(units.Rect(kFieldColumns[i], 68, kEditWidth, kEditHeight));
    edit->setMaxLength(9);
    auto* label = new QLabel(QString::fromUtf8(fields[i].second.first), this);
    label->setBuddy(edit);
    label->setGeometry(units.Rect(kFieldColumns[i], 58, kEditWidth, 8));
    // A chain without a purple pattern keeps the field, greyed out, so the layout and HandField
    // are the same for every chain. Accept still passes on its text.
    if (fields[i].first == Pattern::Purple && !HasPurplePattern(chain)) {
      edit->setEnabled(false);
      label->setEnabled(false);
    }
    *edits[i] = edit;
  }

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  // The three buttons are counted back from the right edge at 223, with gaps of 4: they start at
  // 95, 139 and 183.
  ok->setGeometry(
      units.Rect(kWidth - 7 - 3 * kButtonWidth - 8, kButtonsY, kButtonWidth, kButtonHeight));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &CorrectionWindow::Accept);
  auto* remove = new QPushButton(QStringLiteral("&Fjern"), this);
  remove->setGeometry(
      units.Rect(kWidth - 7 - 2 * kButtonWidth - 4, kButtonsY, kButtonWidth, kButtonHeight));
  connect(remove, &QPushButton::clicked, this, &CorrectionWindow::Remove);
  auto* cancel = new QPushButton(QStringLiteral("Annuller"), this);
  cancel->setGeometry(
      units.Rect(kWidth - 7 - kButtonWidth, kButtonsY, kButtonWidth, kButtonHeight));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // Tab order: the file, the three fields, then the buttons.
  setTabOrder(knownButton_, red_);
  // Each call places its second widget after its first, so the pairs must follow one another in
  // this order.
  setTabOrder(red_, green_);
  setTabOrder(green_, purple_);
  setTabOrder(purple_, ok);
  setTabOrder(ok, remove);
  setTabOrder(remove, cancel);

  // The default chooser, set here so that chooser_ is callable from the start; SetFileChooser
  // replaces it.
  chooser_ = [this] {
    return ChooseFileToOpen(this, QStringLiteral("Kendte mærker"),
                            QStringLiteral("Mærker (*.csv *.gpx *.txt);;Alle filer (*)"));
  };
  ShowKnownMarks();
}

// The fields first: most often the user has a correction sheet at hand.
void CorrectionWindow::showEvent(QShowEvent* event) {
  // The base class runs first, so that the focus set here is the one that stays.
  QDialog::showEvent(event);
  red_->setFocus(Qt::OtherFocusReason);
}

// Whatever is neither red nor green gives the purple field.
QLineEdit* CorrectionWindow::HandField(Pattern pattern) const {
  return pattern == Pattern::Red ? red_ : pattern == Pattern::Green ? green_ : purple_;
}

void CorrectionWindow::ChooseKnownMarks() {
  const QString path = chooser_();
  if (path.isEmpty())
    return;
  // Nothing in setting_ changes yet; the new marks count only when CorrectionInUse brings them.
  // The path travels as bytes in the file system's encoding, which ShowKnownMarks decodes again.
  if (reader_.start)
    reader_.start(QFile::encodeName(path).toStdString());
}

void CorrectionWindow::ShowKnownMarksReading(const QString& file, const QString& progress) {
  knownText_->setText(file + QStringLiteral("\n") + progress);
}

void CorrectionWindow::CorrectionInUse(const CorrectionSetting& setting) {
  // Replaces the whole copy, hand corrections included. The fields are deliberately not refilled,
  // so typed text survives and is put into the new copy by Accept.
  setting_ = setting;
  ShowKnownMarks();
}

void CorrectionWindow::reject() {
  // Both tests are needed, as calling an empty std::function throws. A reader that supplies
  // `reading` must supply `stop` as well.
  if (reader_.reading && reader_.reading())
    reader_.stop();
  QDialog::reject();
}

// Takes the typed corrections into the copy and closes, unless a pattern's text is refused. A read
// of known marks is left running, unlike in reject and Remove.
void CorrectionWindow::Accept() {
  const HandCorrectionTexts texts = {red_->text().toStdString(), green_->text().toStdString(),
                                     purple_->text().toStdString()};
  if (const std::optional<Pattern> refused = setting_.SetHandCorrection(chain_, texts)) {
    Warn(FromUtf8(kHandCorrectionWarning));
    // Reached once the warning has been closed, since Warn waits for it. The refused text is
    // selected so that typing replaces it, and the dialog stays open.
    HandField(*refused)->setFocus(Qt::OtherFocusReason);
    HandField(*refused)->selectAll();
    return;
  }
  accept();
}

void CorrectionWindow::Remove() {
  // Stopped before the setting is cleared, so that marks still being read do not come into use
  // after the user has removed the correction.
  if (reader_.reading && reader_.reading())
    reader_.stop();
  setting_.Clear();
  // Closes as accepted and not as rejected, because the caller takes the cleared copy only then.
  // The fields are not read, so typed text is dropped.
  accept();
}

// Rebuilds the text from setting_ alone, which also wipes any progress that ShowKnownMarksReading
// had put there.
void CorrectionWindow::ShowKnownMarks() {
  if (setting_.KnownFile().empty()) {
    knownText_->setText(QStringLiteral("Ingen fil valgt"));
    return;
  }
  QString text =
      QFileInfo(QFile::decodeName(setting_.KnownFile().c_str())).fileName() + QStringLiteral("\n") +
      FromUtf8(KnownMarksReadText(setting_.KnownMarkCount(), setting_.KnownMarksLeftOut()));
  // Which of the two interpolations the marks correct this chain by: the
  // plane through the nearest goes unsaid.
  if (KrigingCorrects(setting_.Current(), chain_))
    text += QStringLiteral("\n%1 rettes ved kriging").arg(FromUtf8(ChainName(chain_)));
  knownText_->setText(text);
}

void CorrectionWindow::Warn(const QString& text) {
  QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(), text, QMessageBox::Ok,
                  this);
  box.exec();
}

}  // namespace skerrit
