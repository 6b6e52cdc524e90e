/*
 * Lays out a fixed-size box in dialog units, so that its measures follow the font, and wires its
 * two buttons. OK closes the box, while www looks up the local guide when clicked and hands it to
 * the desktop.
 */
#include "ui/widgets/about_box.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include "res/version.h"
#include "ui/widgets/app_icon.h"
#include "ui/widgets/dialog_units.h"
#include "ui/widgets/help_file.h"

namespace skerrit {
namespace {

constexpr int kBoxWidth = 217;  // dialog units
constexpr int kBoxHeight = 58;
constexpr int kIconPixels = 32;

}  // namespace

// With CustomizeWindowHint the title bar has just the parts listed here, not the platform's
// default set.
CAboutBox::CAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setWindowTitle(QStringLiteral("About Skerrit"));
  const DialogUnits units(font());
  setFixedSize(units.X(kBoxWidth), units.Y(kBoxHeight));

  auto* icon = new QLabel(this);
  icon->setPixmap(ApplicationIcon().pixmap(kIconPixels, kIconPixels));
  // The icon's place scales with the font but its size stays in pixels, so the label fits the
  // pixmap exactly.
  icon->setGeometry(QRect(QPoint(units.X(11), units.Y(17)), QSize(kIconPixels, kIconPixels)));
  AddStaticText(this, units, QStringLiteral("Skerrit Version ") + QString::fromLatin1(kReleaseName),
                40, 10, 119, 8);
  AddStaticText(this, units, QStringLiteral("Skerrit-udviklerne 2026"), 40, 25, 119, 8);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setGeometry(units.Rect(178, 7, 32, 14));
  ok->setDefault(true);
  AddStaticText(this, units, QString::fromUtf8(kGuideLine), 40, 40, 119, 10);
  auto* www = new QPushButton(QStringLiteral("www"), this);
  www->setGeometry(units.Rect(178, 37, 32, 14));
  // Buttons in a QDialog are auto-default unless told otherwise; without this, Enter would open
  // the guide once www had the focus, instead of pressing OK.
  www->setAutoDefault(false);

  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(www, &QPushButton::clicked, this, &CAboutBox::OnWww);
  ok->setFocus(Qt::OtherFocusReason);
}

// Whether the desktop could open the guide is not looked at: a failure, or no
// guide, shows nothing, and the box stays open either way.
void CAboutBox::OnWww() {
  const QString guide = HelpFileOfThisProgram();
  if (!guide.isEmpty())
    QDesktopServices::openUrl(QUrl::fromLocalFile(guide));
}

}  // namespace skerrit
