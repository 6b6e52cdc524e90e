/*
 * Runs OutputFile against real files: Open on a path, writing to Stream(), then Commit, Abandon or
 * plain destruction. What was written may show under the target's name only after a commit, and a
 * target that is refused is refused by Open, before there is a stream to write to. Every test
 * works in a directory of its own, so a listing of that directory also shows a temporary file left
 * behind.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "files/output_file.h"

namespace skerrit::files {
namespace {

class OutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel runs apart and the test's name keeps the tests of one run
    // apart. A killed run may have left a directory of the same name, so it is cleared before use.
    directory_ = std::filesystem::temp_directory_path() /
                 ("skerrit-output-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
    target_ = (directory_ / "marks.csv").string();
  }
  // Runs after a failed ASSERT too; remove_all deletes links themselves and does not follow them.
  void TearDown() override { std::filesystem::remove_all(directory_); }

  // The order of a directory iterator is unspecified, so the tests compare whole lists only where
  // at most one entry is expected, and otherwise the count. Subdirectories are named but not
  // entered.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory_))
      names.push_back(entry.path().filename().string());
    return names;
  }
  // Gives an empty string for a file that cannot be opened as well as for an empty one. On a FIFO
  // it blocks until a writer opens it, then reads until the writer closes.
  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path directory_;
  std::string target_;
};

TEST_F(OutputFileTest, TheTargetAppearsOnlyWhenCommitted) {
  OutputFile output;
  const Result<void> opened = output.Open(target_);
  ASSERT_TRUE(opened) << opened.Reason();
  std::fputs("line,name\n", output.Stream());
  EXPECT_FALSE(std::filesystem::exists(target_));
  // Not even a temporary name, which a killed run would leave behind.
  EXPECT_EQ(Entries(), std::vector<std::string>{});
  const Result<void> committed = output.Commit();
  ASSERT_TRUE(committed) << committed.Reason();
  EXPECT_EQ(Contents(target_), "line,name\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"marks.csv"});
}

TEST_F(OutputFileTest, AbandoningLeavesAnOldTargetAsItWasAndNoTemporary) {
  { std::ofstream(target_) << "old\n"; }
  {
    OutputFile output;
    const Result<void> opened = output.Open(target_);
    ASSERT_TRUE(opened) << opened.Reason();
    std::fputs("half a file", output.Stream());
    output.Abandon();
  }
  {
    // The destructor has to do here what Abandon did above; the block ends its life before the
    // directory is looked at.
    OutputFile output;  // dropped without a commit
    const Result<void> opened = output.Open(target_);
    ASSERT_TRUE(opened) << opened.Reason();
    std::fputs("half a file", output.Stream());
  }
  EXPECT_EQ(Contents(target_), "old\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"marks.csv"});
}

TEST_F(OutputFileTest, AReplacedFileKeepsItsPermissions) {
  { std::ofstream(target_) << "old\n"; }
  // chmod, unlike the mode given at creation, is not cut by the umask, so the file has exactly
  // 0640 whatever the environment.
  ASSERT_EQ(chmod(target_.c_str(), 0640), 0);
  OutputFile output;
  const Result<void> opened = output.Open(target_);
  ASSERT_TRUE(opened) << opened.Reason();
  std::fputs("new\n", output.Stream());
  const Result<void> committed = output.Commit();
  ASSERT_TRUE(committed) << committed.Reason();
  struct stat info {};
  ASSERT_EQ(stat(target_.c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also holds.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(Contents(target_), "new\n");
}

TEST_F(OutputFileTest, AFifoIsWrittenToAndStaysAFifo) {
  // As /dev/null must: a file renamed over it would take its place.
  ASSERT_EQ(mkfifo(target_.c_str(), 0600), 0);
  std::string received;
  // Opening a FIFO for writing normally waits for a reader, so the reader has to be started on
  // another thread before Open.
  std::thread reader([&] { received = Contents(target_); });
  OutputFile output;
  const Result<void> opened = output.Open(target_);
  ASSERT_TRUE(opened) << opened.Reason();
  std::fputs("through the pipe\n", output.Stream());
  const Result<void> committed = output.Commit();
  // Not an ASSERT, which would return past the join; destroying a thread still joinable ends the
  // process.
  EXPECT_TRUE(committed) << committed.Reason();
  // The reader ends only at end of file, so Commit must have closed the stream although the object
  // still lives. The join also makes it sound to read what the thread stored.
  reader.join();
  EXPECT_EQ(received, "through the pipe\n");
  EXPECT_TRUE(std::filesystem::is_fifo(target_));
  EXPECT_EQ(Entries(), std::vector<std::string>{"marks.csv"});
}

TEST_F(OutputFileTest, ALinkKeepsPointingAtTheReplacedFile) {
  const std::string real = (directory_ / "real.csv").string();
  { std::ofstream(real) << "old\n"; }
  // A relative link counts from the directory that holds it, not from the working directory.
  std::filesystem::create_symlink("real.csv", target_);
  OutputFile output;
  const Result<void> opened = output.Open(target_);
  ASSERT_TRUE(opened) << opened.Reason();
  std::fputs("new\n", output.Stream());
  const Result<void> committed = output.Commit();
  ASSERT_TRUE(committed) << committed.Reason();
  EXPECT_TRUE(std::filesystem::is_symlink(target_));
  // Read by its own name, to show that the new text went into the file behind the link.
  EXPECT_EQ(Contents(real), "new\n");
  EXPECT_EQ(Entries().size(), 2u);
}

struct LinkCase {
  std::vector<std::pair<std::string, std::string>> links;  // name, what it points to
  std::string created;                                     // the file that is written
};

TEST_F(OutputFileTest, ALinkThatPointsNowhereCreatesTheFileItNames) {
  // Needed by the third case as well, since "sub/.." resolves only if the directory exists.
  std::filesystem::create_directories(directory_ / "sub");
  // A link beside its file, one into a subdirectory, a chain of two with ".." in it, and an
  // absolute one. In the chain, marks.csv leads to middle.csv and that to sub/../real.csv, so
  // real.csv must appear beside the links.
  const std::vector<LinkCase> cases = {
      {{{"marks.csv", "real.csv"}}, "real.csv"},
      {{{"marks.csv", "sub/real.csv"}}, "sub/real.csv"},
      {{{"marks.csv", "middle.csv"}, {"middle.csv", "sub/../real.csv"}}, "real.csv"},
      {{{"marks.csv", (directory_ / "sub" / "real.csv").string()}}, "sub/real.csv"},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.created);
    for (const auto& [name, pointsTo] : c.links)
      std::filesystem::create_symlink(pointsTo, directory_ / name);
    OutputFile output;
    const Result<void> opened = output.Open(target_);
    ASSERT_TRUE(opened) << opened.Reason();
    std::fputs("new\n", output.Stream());
    const Result<void> committed = output.Commit();
    ASSERT_TRUE(committed) << committed.Reason();
    for (const auto& link : c.links)
      EXPECT_TRUE(std::filesystem::is_symlink(directory_ / link.first)) << link.first;
    EXPECT_EQ(Contents((directory_ / c.created).string()), "new\n");
    // Removes the link, not what it points to; the cases share one directory and each must start
    // with "sub" alone.
    for (const auto& link : c.links)
      std::filesystem::remove(directory_ / link.first);
    std::filesystem::remove(directory_ / c.created);
    EXPECT_EQ(Entries(), std::vector<std::string>{"sub"});
  }
}

// Renaming over a file needs write permission on its directory only, so the file's own protection
// counts only if Open looks at it.
TEST_F(OutputFileTest, AWriteProtectedFileIsRefusedAndLeftAsItWas) {
  { std::ofstream(target_) << "old\n"; }
  ASSERT_EQ(chmod(target_.c_str(), 0444), 0);
  OutputFile output;
  const Result<void> opened = output.Open(target_);
  EXPECT_FALSE(opened);
  // As root by the mode alone, for others by access() as well.
  EXPECT_EQ(opened.Reason(), geteuid() == 0 ? "cannot write: the file is write-protected"
                                            : "cannot write: Permission denied");
  EXPECT_EQ(Contents(target_), "old\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"marks.csv"});
}

TEST_F(OutputFileTest, ADirectoryIsNoTarget) {
  OutputFile output;
  const Result<void> opened = output.Open(directory_.string());
  EXPECT_FALSE(opened);
  EXPECT_EQ(opened.Reason(), "is a directory");
}

TEST_F(OutputFileTest, ADirectoryThatDoesNotExistIsAnError) {
  OutputFile output;
  const Result<void> opened = output.Open((directory_ / "missing" / "marks.csv").string());
  EXPECT_FALSE(opened);
  // Only the system's message is looked for, so the words around it may change; the missing parent
  // directory is not created for the caller.
  EXPECT_NE(opened.Reason().find("No such file or directory"), std::string::npos)
      << opened.Reason();
}

}  // namespace
}  // namespace skerrit::files
