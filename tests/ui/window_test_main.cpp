// The window tests run on Qt's offscreen platform unless told otherwise, also
// when CTest lists them at build time without their environment.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ui/widgets/fix_app.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  skerrit::CFixApp app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
