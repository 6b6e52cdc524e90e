// For looking at the lattice picture on a real display: the dialog with the
// README's fix "Vrag" (7B: 1D 3.934, 1B 45.081) computed, its "Decca-gitter"
// open beside it, for a few seconds. scripts/lattice-screenshot.sh takes the
// picture of the screen meanwhile. With a file of marks after the seconds,
// the picture shows them, and the panel of the first one.
//
// With "--gps HOST:PORT" it sails to that fix following the GPS there, the
// picture following the boat.
//
// With "--print FILE.pdf [SCALE] [a3] [landscape] [wgs84]" it prints that
// chart into the PDF file through "&Udskriv..." instead (A4 portrait at the
// window's scale unless told otherwise), for scripts/printed-chart.sh.
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <cstring>

#include "ui/map/coastline.h"
#include "ui/widgets/fix_app.h"
#include "ui/widgets/fix_dialog_window.h"
#include "ui/widgets/lattice_window.h"
#include "ui/widgets/mark_controls.h"
#include "ui/widgets/print_module.h"

int main(int argc, char** argv) {
  skerrit::CFixApp app(argc, argv);
  // Not beside the dialog in the build tree: the coast through the dialog's module.
  skerrit::InstalledCoast(skerrit::FindCoastModule(SKERRIT_BUILT_DIALOG));
  skerrit::FixDialogWindow window;
  window.move(0, 0);
  window.show();
  const auto type = [&window](skerrit::ControlId control, const char* text) {
    qobject_cast<QLineEdit*>(window.Control(control))->setText(QString::fromUtf8(text));
  };
  type(skerrit::ControlId::ApproxLat, "55:45");
  type(skerrit::ControlId::ApproxLon, "10:45");
  type(skerrit::ControlId::Red, "1D 3.934");
  type(skerrit::ControlId::Green, "1B 45.081");
  // Known marks after the file of marks: the correction the picture shows.
  if (argc > 3 && std::strcmp(argv[1], "--print") != 0)
    window.Controller().FixedErrors().LoadKnownMarks(argv[3]);
  qobject_cast<QPushButton*>(window.Control(skerrit::ControlId::Calculate))->click();
  qobject_cast<QPushButton*>(window.Control(skerrit::ControlId::Lattice))->click();
  if (argc > 2 && std::strcmp(argv[1], "--gps") == 0) {
    qobject_cast<QPushButton*>(window.Control(skerrit::ControlId::SailToFix))->click();
    window.SetGpsAddress(QString::fromLocal8Bit(argv[2]));
    window.FollowGps(true);
    QTimer::singleShot(6000, &app, &QApplication::quit);
    return app.exec();
  }
  if (argc > 2 && std::strcmp(argv[1], "--print") == 0) {
    skerrit::UsePrintModule(QStringLiteral(SKERRIT_PRINT_MODULE));
    skerrit::PrintRequest request{{}, {QString(), QString::fromLocal8Bit(argv[2])}};
    for (int n = 3; n < argc; ++n) {
      const QString word = QString::fromLocal8Bit(argv[n]);
      if (word == QStringLiteral("a3"))
        request.choice.paper = skerrit::Paper::A3;
      else if (word == QStringLiteral("landscape"))
        request.choice.landscape = true;
      else if (word == QStringLiteral("wgs84"))
        request.choice.graticuleOnWgs84 = true;
      else
        request.choice.scale = word.toDouble();
    }
    window.Lattice()->SetPrintChooser([&](const skerrit::ChartChoice&) { return request; });
    window.Lattice()->PrintButton()->click();
    return 0;
  }
  if (argc > 2) {
    skerrit::LatticeWindow* lattice = window.Lattice();
    lattice->Marks()->OpenFile(QString::fromLocal8Bit(argv[2]));
    QTimer::singleShot(1500, lattice, [lattice] {
      skerrit::LatticeCanvas* canvas = lattice->Canvas();
      for (const skerrit::ChartMark& mark : canvas->Picture().Marks().Marks()) {
        if (mark.status == skerrit::MarkStatus::Error)
          continue;
        const skerrit::ScreenPoint at = skerrit::ToScreen(canvas->View(), mark.position);
        for (const QEvent::Type kind : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
          QMouseEvent click(kind, QPointF(at.x, at.y), canvas->mapToGlobal(QPointF(at.x, at.y)),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
          QApplication::sendEvent(canvas, &click);
        }
        break;
      }
    });
  }
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 4;
  QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
  return app.exec();
}
