// "&Udskriv..." and "Gem billede..." in "Decca-gitter" driven as a user would
// on the offscreen platform: the chart printed to a PDF page of the chosen
// paper, the print's own dialog in Danish, the view saved as SVG and PDF,
// and the picture's lines as wide on paper as on the screen; a folder that
// cannot be written and a full disk said in Danish, with nothing written,
// and a name without its ending asked about before its file is replaced.
#include "ui/widgets/chart_print.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <cmath>
#include <csignal>
#include <iterator>
#include <map>

#include "engine/pattern.h"
#include "tests/ui/gui_test_support.h"
#include "ui/widgets/app_icon.h"
#include "ui/widgets/fix_dialog_window.h"
#include "ui/widgets/lattice_picture.h"
#include "ui/widgets/lattice_window.h"
#include "ui/widgets/print_module.h"
#include "ui/widgets/print_options_dialog.h"

namespace skerrit {
namespace {

using testing::BoxAnswerer;
using testing::Settle;
using testing::WhenFound;

// What a test reads back of a PDF file.
struct PdfFacts {
  bool isPdf = false;
  int pages = 0;
  QSizeF mediaBox;  // points, of the first page
  QString title;    // of the document's information
};

// A PDF string's text: "(...)" with its escapes, UTF-16 after a byte order
// mark, else Latin-1.
QString PdfString(const QByteArray& data, qsizetype open) {
  QByteArray bytes;
  for (qsizetype at = open + 1; at < data.size() && data[at] != ')'; ++at) {
    if (data[at] == '\\' && at + 1 < data.size())
      ++at;
    bytes += data[at];
  }
  if (bytes.startsWith("\xfe\xff")) {
    QString text;
    for (qsizetype at = 2; at + 1 < bytes.size(); at += 2)
      text += QChar(static_cast<char16_t>((static_cast<unsigned char>(bytes[at]) << 8) |
                                          static_cast<unsigned char>(bytes[at + 1])));
    return text;
  }
  return QString::fromLatin1(bytes);
}

PdfFacts ReadPdf(const QString& path) {
  QFile file(path);
  PdfFacts facts;
  if (!file.open(QIODevice::ReadOnly))
    return facts;
  const QByteArray data = file.readAll();
  const QString text = QString::fromLatin1(data);
  facts.isPdf = data.startsWith("%PDF-");
  facts.pages =
      static_cast<int>(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))));
  const QRegularExpressionMatch box =
      QRegularExpression(
          QStringLiteral(
              "/MediaBox\\s*\\[\\s*([\\d.]+)\\s+([\\d.]+)\\s+([\\d.]+)\\s+([\\d.]+)\\s*\\]"))
          .match(text);
  if (box.hasMatch())
    facts.mediaBox = QSizeF(box.captured(3).toDouble() - box.captured(1).toDouble(),
                            box.captured(4).toDouble() - box.captured(2).toDouble());
  const qsizetype title = data.indexOf("/Title");
  if (title >= 0)
    facts.title = PdfString(data, data.indexOf('(', title));
  return facts;
}

// Makes `window` the application's active window, as a click on it would,
// so that its mnemonics work; the offscreen platform does not always
// activate a dialog it shows.
bool Activated(QWidget* window) {
  window->activateWindow();
  return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

class ChartPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UsePrintModule(QStringLiteral(SKERRIT_PRINT_MODULE));
    ASSERT_NE(OpenedPrintModule(), nullptr);
    ASSERT_TRUE(dir.isValid());
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::mouseClick(window.Control(ControlId::Lattice), Qt::LeftButton);
    Settle();
    lattice = window.Lattice();
    ASSERT_NE(lattice, nullptr);
  }

  QTemporaryDir dir;
  FixDialogWindow window;
  LatticeWindow* lattice = nullptr;
  BoxAnswerer answerer;
};

// A4 is 595.28 by 841.89 points (210 by 297 mm), A3 841.89 by 1190.55.
TEST_F(ChartPrintTest, PrintsOnePageOfThePaperAndOrientationChosen) {
  const struct {
    Paper paper;
    bool landscape;
    double scale;
    bool wgs84;
    double widthPoints, heightPoints;
  } cases[] = {{Paper::A4, false, 50000.0, false, 595.28, 841.89},
               {Paper::A3, true, 0.0, true, 1190.55, 841.89},
               {Paper::A4, true, 500000.0, false, 841.89, 595.28}};
  ChartChoice last;
  for (const auto& c : cases) {
    const QString path = dir.filePath(QStringLiteral("kort-%1.pdf").arg(&c - cases));
    SCOPED_TRACE(path.toStdString());
    std::optional<ChartChoice> offered;
    lattice->SetPrintChooser([&](const ChartChoice& previous) -> std::optional<PrintRequest> {
      offered = previous;
      ChartChoice choice{c.paper, c.landscape, c.scale, c.wgs84};
      return PrintRequest{choice, {QString(), path}};
    });
    QTest::mouseClick(lattice->PrintButton(), Qt::LeftButton);
    Settle();
    // The dialog opens with what was chosen last.
    ASSERT_TRUE(offered);
    EXPECT_EQ(offered->paper, last.paper);
    EXPECT_EQ(offered->landscape, last.landscape);
    EXPECT_EQ(offered->scale, last.scale);
    EXPECT_EQ(offered->graticuleOnWgs84, last.graticuleOnWgs84);
    last = {c.paper, c.landscape, c.scale, c.wgs84};

    const PdfFacts pdf = ReadPdf(path);
    EXPECT_TRUE(pdf.isPdf);
    EXPECT_EQ(pdf.pages, 1);
    EXPECT_NEAR(pdf.mediaBox.width(), c.widthPoints, 0.5);
    EXPECT_NEAR(pdf.mediaBox.height(), c.heightPoints, 0.5);
    EXPECT_EQ(pdf.title, QString::fromUtf8("Decca-gitter, kæde 7B"));
  }
  // A print given up on writes nothing.
  lattice->SetPrintChooser([](const ChartChoice&) { return std::nullopt; });
  QTest::mouseClick(lattice->PrintButton(), Qt::LeftButton);
  Settle();
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);
  EXPECT_TRUE(answerer.boxes.empty());
}

// The print's own dialog, driven from the keyboard: its Danish words, the
// choices by their mnemonics, a PDF file named in the file chooser.
TEST_F(ChartPrintTest, TheDialogAsksInDanishAndPrintsIntoAPdfFile) {
  const QString path = dir.filePath(QStringLiteral("fra-dialogen.pdf"));
  // To the dialog's own focus, which the offscreen platform may not have
  // made the application's yet.
  QWidget* typed_into = nullptr;
  const auto key = [&typed_into](Qt::Key pressed,
                                 Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = typed_into->focusWidget();
    QTest::keyClick(focus != nullptr ? focus : typed_into, pressed, modifiers);
  };
  bool asked = false;
  WhenFound([] { return qobject_cast<PrintOptionsDialog*>(QApplication::activeModalWidget()); },
            [&](QWidget* found) {
              auto* dialog = static_cast<PrintOptionsDialog*>(found);
              asked = true;
              ASSERT_TRUE(Activated(dialog));
              typed_into = dialog;
              EXPECT_EQ(dialog->windowTitle(), "Udskriv");
              QStringList labels;
              for (const QLabel* label : dialog->findChildren<QLabel*>())
                labels << label->text();
              EXPECT_EQ(labels, QStringList({"&Printer:", "P&apir:", "&Retning:",
                                             QString::fromUtf8("&Målestok:"), "&Gradnet:"}));
              const auto items = [](const QComboBox* box) {
                QStringList texts;
                for (int n = 0; n < box->count(); ++n)
                  texts << box->itemText(n);
                return texts;
              };
              EXPECT_EQ(items(dialog->PrinterBox()).last(), "PDF-fil");
              EXPECT_EQ(items(dialog->OrientationBox()),
                        QStringList({QString::fromUtf8("Stående"), "Liggende"}));
              EXPECT_EQ(items(dialog->ScaleBox()),
                        QStringList({"Som vinduet", "1:25 000", "1:50 000", "1:100 000",
                                     "1:200 000", "1:500 000"}));
              EXPECT_EQ(items(dialog->GraticuleBox()),
                        QStringList({QString::fromUtf8("ED50 (kædernes datum)"), "WGS84"}));
              key(Qt::Key_P, Qt::AltModifier);
              key(Qt::Key_End);  // "PDF-fil", after any printer
              key(Qt::Key_A, Qt::AltModifier);
              key(Qt::Key_Down);  // A3
              key(Qt::Key_R, Qt::AltModifier);
              key(Qt::Key_Down);  // Liggende
              key(Qt::Key_M, Qt::AltModifier);
              key(Qt::Key_Down);
              key(Qt::Key_Down);  // 1:50 000
              key(Qt::Key_G, Qt::AltModifier);
              key(Qt::Key_Down);  // WGS84
              const ChartChoice choice = dialog->Choice();
              EXPECT_EQ(choice.paper, Paper::A3);
              EXPECT_TRUE(choice.landscape);
              EXPECT_EQ(choice.scale, 50000.0);
              EXPECT_TRUE(choice.graticuleOnWgs84);
              EXPECT_TRUE(dialog->Printer().isEmpty());
              key(Qt::Key_Return);
            });
  WhenFound([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); },
            [&](QWidget* found) {
              ASSERT_TRUE(Activated(found));
              auto* name = found->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
              ASSERT_NE(name, nullptr);
              name->setFocus();
              name->clear();
              QTest::keyClicks(name, path.chopped(4));  // ".pdf" is added
              QTest::keyClick(name, Qt::Key_Return);
            });
  QTest::mouseClick(lattice->PrintButton(), Qt::LeftButton);
  Settle();
  EXPECT_TRUE(asked);
  const PdfFacts pdf = ReadPdf(path);
  EXPECT_EQ(pdf.pages, 1);
  EXPECT_NEAR(pdf.mediaBox.width(), 1190.55, 0.5);
  EXPECT_NEAR(pdf.mediaBox.height(), 841.89, 0.5);
  EXPECT_TRUE(answerer.boxes.empty());
}

TEST_F(ChartPrintTest, SavesTheViewAsSvgAndPdfByTheEnding) {
  const QSize canvas = lattice->Canvas()->size();
  const QString svg = dir.filePath(QStringLiteral("gitter.svg"));
  lattice->SetFileChooser([&] { return svg; });
  QTest::mouseClick(lattice->SaveButton(), Qt::LeftButton);
  Settle();
  QFile file(svg);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&file);
  ASSERT_TRUE(xml.readNextStartElement());
  EXPECT_EQ(xml.name(), QStringLiteral("svg"));
  EXPECT_EQ(xml.attributes().value(QStringLiteral("viewBox")),
            QStringLiteral("0 0 %1 %2").arg(canvas.width()).arg(canvas.height()));
  // The legend as text; the lines in the patterns' colours.
  // The lines' points are pixels of the view, as every reader draws them,
  // not metres of the map under a transform.
  QStringList texts;
  std::map<QString, int> strokes;
  QRectF points_span;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement())
      continue;
    const QString stroke = xml.attributes().value(QStringLiteral("stroke")).toString();
    if (!stroke.isEmpty())
      ++strokes[stroke.toLower()];
    if (xml.name() == QStringLiteral("text"))
      texts << xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
    if (xml.name() != QStringLiteral("polyline"))
      continue;
    for (const QString& point : xml.attributes()
                                    .value(QStringLiteral("points"))
                                    .toString()
                                    .split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      const QStringList xy = point.split(QLatin1Char(','));
      points_span |= QRectF(xy[0].toDouble(), xy[1].toDouble(), 1e-9, 1e-9);
    }
  }
  const QRectF around(-canvas.width(), -canvas.height(), 3 * canvas.width(), 3 * canvas.height());
  EXPECT_TRUE(around.contains(points_span)) << points_span.x() << " " << points_span.y() << " "
                                            << points_span.right() << " " << points_span.bottom();
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_TRUE(texts.contains(QString::fromUtf8("Kæde 7B")));
  EXPECT_TRUE(texts.contains(QString::fromUtf8("Rød")));
  for (const Pattern pattern : kAllPatterns)
    EXPECT_GT(strokes[PatternColour(pattern).name()], 0) << static_cast<int>(pattern);

  // In capitals, and through the chooser's type when the name has no ending.
  const QString pdf = dir.filePath(QStringLiteral("GITTER.PDF"));
  lattice->SetFileChooser([&] { return pdf; });
  QTest::mouseClick(lattice->SaveButton(), Qt::LeftButton);
  Settle();
  const PdfFacts facts = ReadPdf(pdf);
  EXPECT_TRUE(facts.isPdf);
  EXPECT_EQ(facts.pages, 1);
  // A pixel of 1/96 inch is 0.75 point.
  EXPECT_NEAR(facts.mediaBox.width(), canvas.width() * 0.75, 0.5);
  EXPECT_NEAR(facts.mediaBox.height(), canvas.height() * 0.75, 0.5);
  EXPECT_EQ(WithImageEnding(QStringLiteral("a"), QStringLiteral("SVG-tegninger (*.svg)")), "a.svg");
  EXPECT_EQ(WithImageEnding(QStringLiteral("a"), QStringLiteral("PDF-dokumenter (*.pdf)")),
            "a.pdf");
  EXPECT_EQ(WithImageEnding(QStringLiteral("a.Svg"), QStringLiteral("PDF-dokumenter (*.pdf)")),
            "a.Svg");
  EXPECT_EQ(WithImageEnding(QStringLiteral("a"), QString()), "a.png");
  EXPECT_TRUE(answerer.boxes.empty());
}

// A zone boundary 2.6 pixels wide on the screen is 2.6/96 inch on paper: at
// three times the resolution its colour covers about nine times the dots
// (three times as long and as wide), where a width kept in dots would give
// three times.
TEST(ChartSheetPaintTest, TheLinesKeepTheirWidthOnPaper) {
  LatticePicture picture(nullptr);
  LatticeSubject subject;
  subject.centre = {56.0 * 60, 11.0 * 60};
  picture.SetSubject(subject);
  const MapView view = ViewAround(subject.centre, 40000.0, 400, 300);
  const auto covered = [&](double dotsPerInch) {
    const double dots_per_pixel = dotsPerInch / kSheetPixelsPerInch;
    QImage image(static_cast<int>(view.width * dots_per_pixel),
                 static_cast<int>(view.height * dots_per_pixel), QImage::Format_RGB32);
    const int dots_per_metre = static_cast<int>(std::lround(dotsPerInch / 0.0254));
    image.setDotsPerMeterX(dots_per_metre);
    image.setDotsPerMeterY(dots_per_metre);
    QPainter painter(&image);
    PaintOnSheet(painter, picture, view, QApplication::font(), QRectF(QPointF(), image.size()),
                 dotsPerInch, false);
    painter.end();
    std::map<QRgb, double> dots;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x)
        ++dots[image.pixel(x, y)];
    }
    return dots;
  };
  const std::map<QRgb, double> screen = covered(96.0);
  const std::map<QRgb, double> paper = covered(288.0);
  for (const Pattern pattern : kAllPatterns) {
    const QRgb colour = PatternColour(pattern).rgb();
    ASSERT_GT(screen.count(colour), 0u);
    const double ratio = paper.at(colour) / screen.at(colour);
    EXPECT_GT(ratio, 6.0) << static_cast<int>(pattern);
    EXPECT_LT(ratio, 40.0) << static_cast<int>(pattern);
  }
}

// What `paint` draws on a `width` by `height` SVG, as the SVG writer wrote it.
QByteArray SvgOf(const SheetPaint& paint, int width, int height) {
  QBuffer svg;
  svg.open(QIODevice::WriteOnly);
  const SkerritSheetPainter sheet = SheetPainterOf(paint);
  EXPECT_EQ(OpenedPrintModule()->writeSvg(&svg, width, height, "sheet", &sheet), 1);
  return svg.data();
}

// The page of a print: its title, written as the title says, above the map
// at the scale chosen.
TEST_F(ChartPrintTest, ThePageIsTitledAboveTheMap) {
  const ChartChoice choice{Paper::A4, false, 50000.0, true};
  LatticeCanvas* canvas = lattice->Canvas();
  // A4's printable area inside the margins, 190 by 277 mm, in pixels of 1/96 inch.
  const int width = static_cast<int>(std::lround(190.0 / 25.4 * 96.0));
  const int height = static_cast<int>(std::lround(277.0 / 25.4 * 96.0));
  const SheetPaint paint = [&](QPainter& painter, int w, int h, double dotsPerInch) {
    PaintChartSheet(painter, canvas->Picture(), canvas->View(), choice, canvas->font(),
                    QDate(2026, 3, 5), w, h, dotsPerInch);
  };
  QXmlStreamReader xml(SvgOf(paint, width, height));
  QStringList texts;
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QStringLiteral("text"))
      texts << xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
  }
  ASSERT_FALSE(texts.isEmpty());
  const SheetLayout layout =
      LayoutSheet(Chain7B, canvas->View(), choice, canvas->font(), width, height, 96.0);
  const ChartTitle title = TitleOf(Chain7B, layout.view, choice, {2026, 3, 5});
  EXPECT_EQ(texts.first(), QString::fromStdString(title.heading));
  // The details wrapped over as many lines as the page's width needs.
  EXPECT_TRUE(texts.join(QLatin1Char(' ')).contains(QString::fromStdString(title.details)))
      << title.details;
  EXPECT_NE(title.details.find("målestok 1:50 000"), std::string::npos);
  EXPECT_NE(title.details.find("gradnet på WGS84 · 05.03.2026"), std::string::npos);
  EXPECT_NEAR(ScaleOfSheetView(layout.view), 50000.0, 1.0);
  EXPECT_GE(layout.map.top(), layout.title.bottom());
  EXPECT_LE(layout.map.bottom(), height);
  EXPECT_LE(layout.map.right(), width);
  EXPECT_GT(layout.map.height(), 0.8 * height);
}

// The graticule's lines as the SVG writer draws them: each line in the
// graticule's colour, from its two points.
std::vector<QLineF> GraticuleLines(LatticePicture& picture, const MapView& view, bool onWgs84) {
  const SheetPaint paint = [&](QPainter& painter, int width, int height, double dotsPerInch) {
    PaintOnSheet(painter, picture, view, QApplication::font(), QRectF(0, 0, width, height),
                 dotsPerInch, onWgs84);
  };
  QXmlStreamReader xml(SvgOf(paint, view.width, view.height));
  std::vector<QString> strokes{QString()};
  std::vector<QLineF> lines;
  const QString graticule = QColor(150, 160, 170).name();
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isEndElement())
      strokes.pop_back();
    if (!xml.isStartElement())
      continue;
    const QString stroke = xml.attributes().value(QStringLiteral("stroke")).toString();
    strokes.push_back(stroke.isEmpty() ? strokes.back() : stroke);
    if (xml.name() != QStringLiteral("polyline") || strokes.back() != graticule)
      continue;
    const QStringList points = xml.attributes()
                                   .value(QStringLiteral("points"))
                                   .toString()
                                   .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (points.size() != 2)
      continue;
    const QStringList a = points[0].split(QLatin1Char(','));
    const QStringList b = points[1].split(QLatin1Char(','));
    lines.emplace_back(a[0].toDouble(), a[1].toDouble(), b[0].toDouble(), b[1].toDouble());
  }
  return lines;
}

// On WGS84 a parallel of the graticule is drawn where the chains' datum has
// that latitude plus 0.036', a meridian at its longitude plus 0.076'.
TEST_F(ChartPrintTest, TheGraticuleOnWgs84IsTheChainsDatumsShifted) {
  LatticePicture picture(nullptr);
  LatticeSubject subject;
  subject.centre = {56.0 * 60 + 0.5, 11.0 * 60 + 0.5};
  picture.SetSubject(subject);
  const MapView view = SheetView(ViewAround(subject.centre, 4000.0, 600, 400), 25000.0, 600, 400);
  const std::vector<QLineF> ed50 = GraticuleLines(picture, view, false);
  const std::vector<QLineF> wgs84 = GraticuleLines(picture, view, true);
  ASSERT_GE(ed50.size(), 4u);
  ASSERT_EQ(wgs84.size(), ed50.size());
  const ScreenPoint at = ToScreen(view, subject.centre);
  const ScreenPoint shifted =
      ToScreen(view, {subject.centre.latMinutes + 0.036, subject.centre.lonMinutes + 0.076});
  int parallels = 0;
  for (std::size_t n = 0; n < ed50.size(); ++n) {
    const bool parallel = ed50[n].y1() == ed50[n].y2();
    parallels += parallel ? 1 : 0;
    if (parallel)
      EXPECT_NEAR(wgs84[n].y1() - ed50[n].y1(), shifted.y - at.y, 0.05) << n;
    else
      EXPECT_NEAR(wgs84[n].x1() - ed50[n].x1(), shifted.x - at.x, 0.05) << n;
  }
  EXPECT_GT(parallels, 0);
  EXPECT_LT(parallels, static_cast<int>(ed50.size()));
}

// What a folder holds, hidden files (a new file left behind) included.
QStringList FilesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QByteArray ContentOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteContent(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// How each case below writes its file: "Gem billede..." with the file's
// name, or "&Udskriv..." into a PDF file.
enum class Writer { Save, Print };

// Saves or prints into `path` through the window's own buttons, the file
// named as the file chooser would name it.
void WriteThroughTheWindow(LatticeWindow* lattice, Writer writer, const QString& path) {
  if (writer == Writer::Save) {
    lattice->SetFileChooser([path] { return path; });
    QTest::mouseClick(lattice->SaveButton(), Qt::LeftButton);
  } else {
    lattice->SetPrintChooser([path](const ChartChoice& last) {
      return PrintRequest{last, {QString(), path}};
    });
    QTest::mouseClick(lattice->PrintButton(), Qt::LeftButton);
  }
  Settle();
}

QString FailureLine(Writer writer, const QString& path) {
  return writer == Writer::Save
             ? QStringLiteral("Billedet kunne ikke gemmes: ") + path
             : QStringLiteral("Kortet kunne ikke udskrives til ") + path + QLatin1Char('.');
}

// As a user without root's rights over files while it lives, so that a
// folder's permissions hold for the test run as root too: the calling
// thread's effective capabilities dropped, and given back at the end.
class WithoutRootsRights {
 public:
  WithoutRootsRights() {
    held_ = syscall(SYS_capget, &header_, saved_) == 0;
    __user_cap_data_struct none[2] = {saved_[0], saved_[1]};
    none[0].effective = none[1].effective = 0;
    held_ = held_ && syscall(SYS_capset, &header_, none) == 0;
  }
  ~WithoutRootsRights() {
    if (held_)
      syscall(SYS_capset, &header_, saved_);
  }
  WithoutRootsRights(const WithoutRootsRights&) = delete;
  WithoutRootsRights& operator=(const WithoutRootsRights&) = delete;
  bool Held() const { return held_; }

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2] = {};
  bool held_ = false;
};

TEST_F(ChartPrintTest, AFolderThatCannotBeWrittenIsNamedAndNothingIsWritten) {
  const QString folder = dir.filePath(QStringLiteral("skrivebeskyttet"));
  ASSERT_TRUE(QDir().mkdir(folder));
  ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                QFileDevice::ReadOther | QFileDevice::ExeOther));
  const struct {
    Writer writer;
    QString name;
  } cases[] = {{Writer::Save, QStringLiteral("gitter.png")},
               {Writer::Save, QStringLiteral("gitter.svg")},
               {Writer::Save, QStringLiteral("gitter.pdf")},
               {Writer::Print, QStringLiteral("kort.pdf")}};
  {
    const WithoutRootsRights user;
    ASSERT_TRUE(user.Held());
    for (const auto& c : cases)
      WriteThroughTheWindow(lattice, c.writer, folder + QLatin1Char('/') + c.name);
  }
  ASSERT_EQ(answerer.boxes.size(), std::size(cases));
  for (std::size_t n = 0; n < std::size(cases); ++n) {
    const QString path = folder + QLatin1Char('/') + cases[n].name;
    EXPECT_EQ(answerer.boxes[n].text,
              FailureLine(cases[n].writer, path) +
                  QStringLiteral("\nDu har ikke lov til at skrive i mappen %1.").arg(folder));
    EXPECT_EQ(answerer.boxes[n].icon, QMessageBox::Warning);
  }
  EXPECT_TRUE(FilesIn(folder).isEmpty()) << FilesIn(folder).join(' ').toStdString();
}

// The file-size limit under which the case below runs, bytes: less than any
// picture or page; the process's own, so it runs in a process of its own.
constexpr rlim_t kFileSizeLimit = 1024;
constexpr char kLimitedVariable[] = "SKERRIT_TEST_FILE_SIZE_LIMITED";

// Run by the test below, in a process of its own: a file-size limit stands
// in for a full disk, SIGXFSZ ignored as the program ignores it.
TEST_F(ChartPrintTest, DISABLED_AFullDiskLeavesTheFileAsItWas) {
  ASSERT_FALSE(qEnvironmentVariableIsEmpty(kLimitedVariable));
  const QByteArray old_content = "the file that was here\n";
  const struct {
    Writer writer;
    QString name;
    bool exists;
  } cases[] = {{Writer::Save, QStringLiteral("gitter.png"), true},
               {Writer::Save, QStringLiteral("gitter.svg"), true},
               {Writer::Save, QStringLiteral("gitter.pdf"), true},
               {Writer::Save, QStringLiteral("nyt.pdf"), false},
               {Writer::Print, QStringLiteral("kort.pdf"), true},
               {Writer::Print, QStringLiteral("nyt-kort.pdf"), false}};
  QStringList existing;
  for (const auto& c : cases) {
    if (c.exists) {
      WriteContent(dir.filePath(c.name), old_content);
      existing << c.name;
    }
  }
  existing.sort();
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
  limit.rlim_cur = kFileSizeLimit;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  for (const auto& c : cases)
    WriteThroughTheWindow(lattice, c.writer, dir.filePath(c.name));
  ASSERT_EQ(answerer.boxes.size(), std::size(cases));
  for (std::size_t n = 0; n < std::size(cases); ++n) {
    const auto& c = cases[n];
    const QString path = dir.filePath(c.name);
    EXPECT_EQ(
        answerer.boxes[n].text,
        FailureLine(c.writer, path) +
            QString::fromUtf8("\nDer er ikke plads til filen på disken.") +
            (c.exists ? QString::fromUtf8("\nDen eksisterende fil er ikke ændret.") : QString()));
    if (c.exists) {
      EXPECT_EQ(ContentOf(path), old_content) << c.name.toStdString();
    }
  }
  EXPECT_EQ(FilesIn(dir.path()), existing);
}

TEST(ChartOnAFullDisk, AFullDiskLeavesTheFileAsItWas) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(kLimitedVariable), QStringLiteral("1"));
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  QProcess run;
  run.setProcessEnvironment(environment);
  run.setProcessChannelMode(QProcess::MergedChannels);
  run.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=ChartPrintTest.DISABLED_AFullDiskLeavesTheFileAsItWas"),
             QStringLiteral("--gtest_also_run_disabled_tests")});
  ASSERT_TRUE(run.waitForFinished(60000));
  const QString output = QString::fromUtf8(run.readAll());
  EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << output.toStdString();
  EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

// Types `typed` into the file chooser that is open, the chosen type `ending`
// first where it offers more than one, and presses Enter.
void NameInTheChooser(QWidget* found, const QString& typed, const QString& ending) {
  ASSERT_TRUE(Activated(found));
  if (auto* types = found->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      types != nullptr && types->count() > 1) {
    types->setFocus();
    const int wanted = types->findText(ending, Qt::MatchContains);
    ASSERT_GE(wanted, 0);
    while (types->currentIndex() < wanted)
      QTest::keyClick(types, Qt::Key_Down);
  }
  auto* name = found->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name, nullptr);
  name->setFocus();
  name->clear();
  QTest::keyClicks(name, typed);
  QTest::keyClick(name, Qt::Key_Return);
}

QFileDialog* OpenChooser() {
  auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
  return chooser != nullptr && chooser->isVisible() ? chooser : nullptr;
}

// A name typed without its ending names the file of the type chosen, and
// that file, when it exists, is replaced only when the user says so: asked
// by Qt's chooser when it adds the ending, by the program when the name has
// another ending. Through the window's own choosers.
TEST_F(ChartPrintTest, ANameWithoutItsEndingIsAskedAboutBeforeItsFileIsReplaced) {
  const QByteArray old_content = "the file that was here\n";
  const struct {
    Writer writer;
    QString typed, written;
  } cases[] = {{Writer::Save, QStringLiteral("kort"), QStringLiteral("kort.pdf")},
               {Writer::Save, QStringLiteral("kort.txt"), QStringLiteral("kort.txt.pdf")},
               {Writer::Print, QStringLiteral("udskrift"), QStringLiteral("udskrift.pdf")},
               {Writer::Print, QStringLiteral("udskrift.txt"), QStringLiteral("udskrift.txt.pdf")}};
  for (const auto& c : cases) {
    const QString written = dir.filePath(c.written);
    SCOPED_TRACE(written.toStdString());
    WriteContent(written, old_content);
    // Nej, and the chooser given up; then Ja.
    for (const BoxAnswerer::Answer answer : {BoxAnswerer::Answer::No, BoxAnswerer::Answer::Yes}) {
      const std::size_t boxes_before = answerer.boxes.size();
      answerer.answers = {answer};
      if (c.writer == Writer::Print) {
        WhenFound(
            [] { return qobject_cast<PrintOptionsDialog*>(QApplication::activeModalWidget()); },
            [](QWidget* found) {
              auto* dialog = static_cast<PrintOptionsDialog*>(found);
              dialog->PrinterBox()->setCurrentIndex(dialog->PrinterBox()->count() - 1);
              dialog->accept();
            });
      }
      WhenFound(OpenChooser, [&](QWidget* found) {
        NameInTheChooser(found, dir.filePath(c.typed), QStringLiteral("*.pdf"));
        if (answer == BoxAnswerer::Answer::No) {
          // The chooser is open again once the question is answered.
          WhenFound(
              [&]() -> QWidget* {
                return answerer.boxes.size() > boxes_before ? OpenChooser() : nullptr;
              },
              [](QWidget* again) { QTest::keyClick(again, Qt::Key_Escape); });
        }
      });
      QTest::mouseClick(c.writer == Writer::Save ? lattice->SaveButton() : lattice->PrintButton(),
                        Qt::LeftButton);
      Settle();
      ASSERT_EQ(answerer.boxes.size(), boxes_before + 1);
      EXPECT_TRUE(answerer.boxes.back().text.startsWith(c.written))
          << answerer.boxes.back().text.toStdString();
      EXPECT_EQ(answerer.boxes.back().icon, QMessageBox::Warning);
      if (answer == BoxAnswerer::Answer::No) {
        EXPECT_EQ(ContentOf(written), old_content);
      } else {
        EXPECT_EQ(ReadPdf(written).pages, 1);
      }
    }
  }
  EXPECT_EQ(FilesIn(dir.path()).size(), std::size(cases));
}

}  // namespace
}  // namespace skerrit
