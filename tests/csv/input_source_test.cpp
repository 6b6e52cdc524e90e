// The copy of an input that is no regular file: bounded by the room on its
// file system.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "csv/input_source.h"

namespace skerrit::csv {
namespace {

// No file system keeps this much free: the copy stops before its first byte.
TEST(InputSource, TheCopyOfAnEndlessInputStopsBeforeTheDiskIsFull) {
  constexpr std::uint64_t kKeepFree = std::uint64_t{1} << 62;
  InputSource input(kKeepFree);
  const files::Result<void> opened = input.Open("/dev/zero");
  ASSERT_FALSE(opened);
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string folder = tmpdir != nullptr && tmpdir[0] != '\0' ? tmpdir : "/tmp";
  EXPECT_EQ(opened.Reason(), "cannot make a temporary copy of the input in " + folder +
                                 ": it would leave less than " + std::to_string(kKeepFree >> 20) +
                                 " MiB free there (give the input as a file, or set TMPDIR to a "
                                 "folder with more room)");
}

}  // namespace
}  // namespace skerrit::csv
