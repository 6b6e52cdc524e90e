// The window tests run on Qt's offscreen platform unless told otherwise, also
// when CTest lists them at build time without their environment, and with
// settings of their own: Qt's file chooser keeps its columns and folders in
// the user's settings, which would then carry over from run to run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ui/widgets/fix_app.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::string settings =
      (std::filesystem::temp_directory_path() / "skerrit-settings-XXXXXX").string();
  if (mkdtemp(settings.data()) != nullptr)
    setenv("XDG_CONFIG_HOME", settings.c_str(), 1);
  int status = 0;
  {
    skerrit::CFixApp app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    status = RUN_ALL_TESTS();
  }
  std::error_code error;
  std::filesystem::remove_all(settings, error);
  return status;
}
