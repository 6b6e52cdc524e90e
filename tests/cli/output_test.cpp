/*
 * Checks how a run's output is formed and put in place, by calling the classes directly rather
 * than through a program. The CSV tests let CsvWriter append one record to a string and compare
 * the exact bytes, and one more compares texts before and after XmlSafeText. The file tests share
 * a fixture with a fresh directory for each test. They open an OutputFile on a path, print to its
 * stream with stdio, then commit, abandon or drop it, and look at the target and at what else the
 * directory holds.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/csv_writer.h"
#include "cli/gpx_output.h"
#include "cli/output_file.h"

namespace skerrit::cli {
namespace {

// Writes one record, each field through HeaderField or Field, and returns only what the writer
// appended.
std::string Written(char delimiter, bool crlf, const std::vector<std::string_view>& fields,
                    bool header = false) {
  std::string text = "before|";  // what the buffer already held stays
  CsvWriter writer(text, delimiter, crlf);
  for (const std::string_view field : fields) {
    if (header)
      writer.HeaderField(field);
    else
      writer.Field(field);
  }
  writer.EndRecord();
  EXPECT_TRUE(text.starts_with("before|"));
  // 7 is the length of "before|".
  return text.substr(7);
}

TEST(CsvWriter, QuotesOnlyWhatNeedsIt) {
  // The decimal comma stays bare because the delimiter here is a semicolon; the empty last field
  // leaves nothing between its delimiter and the line end.
  EXPECT_EQ(Written(';', false, {"1C 5.500", "56:05,5", "a;b", ""}), "1C 5.500;56:05,5;\"a;b\";\n");
  // Quotes inside a field are doubled, and a line feed in a field stays a lone one although the
  // record itself ends in CRLF.
  EXPECT_EQ(Written(',', true, {"a,b", "say \"hi\"", "two\nlines", "cr\r"}),
            "\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",\"cr\r\"\r\n");
  EXPECT_EQ(Written('\t', false, {"a\tb", "a;b", " blank "}), "\"a\tb\"\ta;b\t blank \n");
  // A column the row lacks: a view without any data behind it.
  EXPECT_EQ(Written(',', false, {std::string_view(), "x", std::string_view()}), ",x,\n");
  using namespace std::string_literals;
  // The s suffix keeps the text behind the zero byte; a plain literal would be taken to end at
  // "a".
  EXPECT_EQ(Written(',', false, {"a\0b"s, "x"}), "\"a\0b\",x\n"s);
}

// The program's own texts are copied in pieces of fixed sizes: every length
// from none to past two of them comes out whole, alone and in a run.
TEST(CsvWriter, WritesPlainTextsOfEveryLength) {
  // 50 different characters, enough for the longest text of 40, so a piece copied twice or to the
  // wrong place shows up in the comparison.
  const std::string figures = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";
  std::vector<std::string> texts;
  std::string expected;
  for (std::size_t length = 0; length <= 40; ++length) {
    texts.push_back(figures.substr(0, length));
    std::string alone;
    CsvWriter writer(alone, ';', false);
    writer.PlainField("x");
    writer.PlainField(texts.back());
    writer.EndRecord();
    EXPECT_EQ(alone, "x;" + texts.back() + "\n") << length;
    // The first text is empty, so the expected record starts with a bare delimiter: ";0;01;012"
    // and so on.
    expected += (length == 0 ? "" : ";") + texts.back();
  }
  // The pointers are taken only once texts has stopped growing, since a push_back that reallocates
  // would leave them dangling.
  std::vector<const std::string*> run;
  for (const std::string& text : texts)
    run.push_back(&text);
  std::string written;
  CsvWriter writer(written, ';', false);
  writer.PlainFields(run);
  writer.EndRecord();
  EXPECT_EQ(written, expected + "\n");
}

TEST(CsvWriter, QuotesAHeaderNameThatHoldsAnyDelimiter) {
  // Unquoted, such names would make the next run take another delimiter.
  EXPECT_EQ(Written(',', false, {"a;b", "t\tx", "plain", "a,b", "say \"hi\""}, true),
            "\"a;b\",\"t\tx\",plain,\"a,b\",\"say \"\"hi\"\"\"\n");
  // The comma forces quotes even though this output is delimited by tabs; a data field with a
  // foreign delimiter stays bare, as "a;b" does in the first test.
  EXPECT_EQ(Written('\t', false, {"a,b", "dybde"}, true), "\"a,b\"\tdybde\n");
}

TEST(XmlSafeText, ReplacesWhatXmlCannotCarry) {
  EXPECT_EQ(XmlSafeText("Vrag <1> & \"Skær\""), "Vrag <1> & \"Skær\"");  // pugixml escapes these
  // Tab, line feed and carriage return are the only characters below a space that XML 1.0 allows.
  EXPECT_EQ(XmlSafeText("tab\tline\nret\r"), "tab\tline\nret\r");
  // The length 5 carries the text past its zero byte: a, 0, b, 1 and 1F, with one replacement for
  // each of the three control characters.
  EXPECT_EQ(XmlSafeText(std::string("a\0b\x01\x1F", 5)), "a\uFFFDb\uFFFD\uFFFD");
  // These are U+FFFE and U+FFFF in UTF-8: the three bytes of each give one replacement, not three.
  EXPECT_EQ(XmlSafeText("x\xEF\xBF\xBEy\xEF\xBF\xBF"), "x\uFFFDy\uFFFD");
  // U+FFFD shares its first two bytes with those and must pass, as must a text that breaks off
  // after these two bytes, where there is no third to compare.
  EXPECT_EQ(XmlSafeText("\xEF\xBF\xBD\xEF\xBF"), "\xEF\xBF\xBD\xEF\xBF");
}

class OutputFileTest : public ::testing::Test {
 protected:
  // The process id and the test's name keep tests that run side by side apart. Removing first
  // clears what a killed run with the same id may have left.
  void SetUp() override {
    directory_ = std::filesystem::temp_directory_path() /
                 ("skerrit-output-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
    target_ = (directory_ / "marks.csv").string();
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  // The order of a directory listing is unspecified, so the tests compare lists of at most one
  // name, or only the count.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory_))
      names.push_back(entry.path().filename().string());
    return names;
  }
  // A file that cannot be opened reads as empty. On a FIFO this waits for a writer and then reads
  // until the last one closes.
  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path directory_;
  // Only a path: SetUp does not create the file.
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

// Covers both ways to end without a commit. Each output has its own block, so that its destructor
// has run before the directory is checked.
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
  // Set by chmod, which the umask does not alter, to a mode that a new file would not get under
  // the common umask 022 (0644).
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
  // Opening one end of a FIFO normally waits for the other, so the reading end needs a thread of
  // its own.
  std::thread reader([&] { received = Contents(target_); });
  OutputFile output;
  const Result<void> opened = output.Open(target_);
  ASSERT_TRUE(opened) << opened.Reason();
  std::fputs("through the pipe\n", output.Stream());
  const Result<void> committed = output.Commit();
  EXPECT_TRUE(committed) << committed.Reason();
  // The reader finishes only at end of file, so this returns because Commit closed the stream
  // while output still exists. It also makes received ready to be read here.
  reader.join();
  EXPECT_EQ(received, "through the pipe\n");
  EXPECT_TRUE(std::filesystem::is_fifo(target_));
  EXPECT_EQ(Entries(), std::vector<std::string>{"marks.csv"});
}

TEST_F(OutputFileTest, ALinkKeepsPointingAtTheReplacedFile) {
  const std::string real = (directory_ / "real.csv").string();
  { std::ofstream(real) << "old\n"; }
  // A relative link is resolved from the directory that holds it, not from the working directory.
  std::filesystem::create_symlink("real.csv", target_);
  OutputFile output;
  const Result<void> opened = output.Open(target_);
  ASSERT_TRUE(opened) << opened.Reason();
  std::fputs("new\n", output.Stream());
  const Result<void> committed = output.Commit();
  ASSERT_TRUE(committed) << committed.Reason();
  EXPECT_TRUE(std::filesystem::is_symlink(target_));
  EXPECT_EQ(Contents(real), "new\n");
  // The link and the real file, with no temporary beside them.
  EXPECT_EQ(Entries().size(), 2u);
}

struct LinkCase {
  // Names are relative to the test's directory; what they point to is stored in the link as
  // written, relative or absolute.
  std::vector<std::pair<std::string, std::string>> links;  // name, what it points to
  std::string created;                                     // the file that is written
};

TEST_F(OutputFileTest, ALinkThatPointsNowhereCreatesTheFileItNames) {
  std::filesystem::create_directories(directory_ / "sub");
  // A plain name, a file in another folder, a chain of two links, and an absolute path. In the
  // chain, marks.csv leads to middle.csv and that to sub/../real.csv, which is real.csv at the top
  // and resolves only because sub exists.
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
    // The cases reuse marks.csv, and create_symlink throws if the name is taken.
    for (const auto& link : c.links)
      std::filesystem::remove(directory_ / link.first);
    std::filesystem::remove(directory_ / c.created);
    EXPECT_EQ(Entries(), std::vector<std::string>{"sub"});
  }
}

// Renaming a new file over this one needs write permission on the directory alone, so the system
// would allow it: the refusal has to come from a look at the file itself.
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
  // The parent is missing as well, and opening must not create it.
  const Result<void> opened = output.Open((directory_ / "missing" / "marks.csv").string());
  EXPECT_FALSE(opened);
  EXPECT_NE(opened.Reason().find("No such file or directory"), std::string::npos)
      << opened.Reason();
}

}  // namespace
}  // namespace skerrit::cli
