/*
 * Constructs the application, runs InitInstance, then returns the application's ExitStatus.
 */
#include "ui/widgets/fix_app.h"

int main(int argc, char** argv) {
  skerrit::CFixApp app(argc, argv);
  app.InitInstance();
  return app.ExitStatus();
}
