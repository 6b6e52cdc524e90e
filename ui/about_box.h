// The About box of dialog template 100: the program's name and version, its
// makers and their home page, which "www" opens.
#pragma once

#include <QDialog>

namespace skerrit {

inline constexpr char kHomePageAddress[] = "https://skerrit.example.org/";

class CAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutBox(QWidget* parent = nullptr);

 private:
  void OnWww();
};

}  // namespace skerrit
