// The application object: names the application after its executable and
// runs the main dialog modally; the program ends when the dialog closes.
#pragma once

#include <QApplication>

namespace skerrit {

class CFixApp : public QApplication {
  Q_OBJECT

 public:
  CFixApp(int& argc, char** argv);

  // Runs the main dialog until it closes. Returns false: the program has no
  // message loop of its own and ends afterwards.
  bool InitInstance();
};

}  // namespace skerrit
