// The About box and the dialog's context menu that opens it.
#include "ui/widgets/about_box.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "tests/ui/gui_test_support.h"
#include "ui/widgets/fix_dialog_window.h"

namespace skerrit {
namespace {

using testing::Settle;
using testing::UrlRecorder;
using testing::WhenFound;

// Labels without text are left out, so a label that only shows a picture doesn't count towards the
// number of texts a test expects.
QStringList LabelTexts(const QWidget& box) {
  QStringList texts;
  for (const QLabel* label : box.findChildren<QLabel*>()) {
    if (!label->text().isEmpty())
      texts << label->text();
  }
  return texts;
}

// The match is exact, including any mnemonic ampersand, and the result is null when no button has
// that text. The first match wins.
QPushButton* ButtonNamed(const QWidget& box, const QString& text) {
  for (QPushButton* button : box.findChildren<QPushButton*>()) {
    if (button->text() == text)
      return button;
  }
  return nullptr;
}

TEST(AboutBox, ShowsTheProgramItsMakersAndTheirGuide) {
  CAboutBox box;
  EXPECT_EQ(box.windowTitle(), "About Skerrit");
  const QStringList texts = LabelTexts(box);
  EXPECT_TRUE(texts.contains("Skerrit Version 1.10"));
  EXPECT_TRUE(texts.contains(QString::fromUtf8(kGuideLine)));
  // The icon's label holds a pixmap and so has no text, which keeps it out of the three; it is
  // looked for separately below.
  EXPECT_EQ(texts.size(), 3) << "name and version, makers, guide";
  const auto pictures = box.findChildren<QLabel*>();
  EXPECT_TRUE(std::any_of(pictures.begin(), pictures.end(), [](const QLabel* label) {
    return !label->pixmap().isNull();
  })) << "the icon";
  ASSERT_NE(ButtonNamed(box, "OK"), nullptr);
  EXPECT_TRUE(ButtonNamed(box, "OK")->isDefault());
  ASSERT_NE(ButtonNamed(box, "www"), nullptr);
}

TEST(AboutBox, OkAndEscapeCloseIt) {
  // Each way of closing gets a fresh box, since the first pass leaves its own closed.
  for (const bool escape : {false, true}) {
    CAboutBox box;
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    if (escape)
      QTest::keyClick(&box, Qt::Key_Escape);
    else
      QTest::mouseClick(ButtonNamed(box, "OK"), Qt::LeftButton);
    EXPECT_FALSE(box.isVisible()) << (escape ? "Escape" : "OK");
  }
}

// A right click on the dialog's background, then the last entry of its menu.
TEST(AboutEntry, ContextMenuOfTheDialogOpensTheAboutBox) {
  FixDialogWindow window;
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  // Two pixels in from the right edge, halfway down. The check that follows makes sure no child
  // widget lies there, as it would receive the click in the dialog's place.
  const QPoint background(window.width() - 2, window.height() / 2);
  ASSERT_EQ(window.childAt(background), nullptr);

  QStringList entries;
  QString aboutTitle;
  bool mainDialogBlocked = false;
  bool done = false;
  // Registered before the click, because the menu doesn't exist until then. A failed ASSERT inside
  // a callback leaves only that callback, so `done` stays false and the wait at the end fails the
  // test.
  WhenFound([] { return QApplication::activePopupWidget(); },
            [&](QWidget* popup) {
              auto* menu = qobject_cast<QMenu*>(popup);
              ASSERT_NE(menu, nullptr);
              for (QAction* action : menu->actions())
                entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
              // Return triggers the active entry, so the last one is made active first.
              menu->setActiveAction(menu->actions().last());
              // Nested so that the wait for the About box is in place before Return opens it.
              WhenFound([] { return qobject_cast<CAboutBox*>(QApplication::activeModalWidget()); },
                        [&](QWidget* about) {
                          aboutTitle = about->windowTitle();
                          mainDialogBlocked = QApplication::activeModalWidget() != &window;
                          QTest::mouseClick(ButtonNamed(*about, "OK"), Qt::LeftButton);
                          // Set last, so that the title and the modal state are recorded once the
                          // wait ends.
                          done = true;
                        });
              QTest::keyClick(menu, Qt::Key_Return);
            });
  // Through the window, as the platform delivers a click, so that Qt turns
  // the right button into a context-menu request.
  QTest::mouseClick(window.windowHandle(), Qt::RightButton, Qt::NoModifier, background);
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
  Settle();
  // The texts keep their mnemonic ampersands, and "-" stands for the separator.
  EXPECT_EQ(entries, (QStringList{"Mi&nimer", "&Luk", "-", "&About Skerrit..."}));
  EXPECT_EQ(aboutTitle, "About Skerrit");
  EXPECT_TRUE(mainDialogBlocked);
  EXPECT_TRUE(window.isVisible());
}

}  // namespace
}  // namespace skerrit
