// The About box: the program's name and version, its
// makers and, in place of a home page (the project has no web site), the
// user guide, which "www" opens.
#pragma once

#include <QDialog>

namespace skerrit {

// The line that names the guide, UTF-8.
inline constexpr char kGuideLine[] = "Vejledning: skerrit.html";

class CAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutBox(QWidget* parent = nullptr);

 private:
  void OnWww();
};

}  // namespace skerrit
