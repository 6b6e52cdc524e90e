#include "csv/csv_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace skerrit::csv {
namespace {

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
  return text.substr(7);
}

TEST(CsvWriter, QuotesOnlyWhatNeedsIt) {
  EXPECT_EQ(Written(';', false, {"1C 5.500", "56:05,5", "a;b", ""}), "1C 5.500;56:05,5;\"a;b\";\n");
  EXPECT_EQ(Written(',', true, {"a,b", "say \"hi\"", "two\nlines", "cr\r"}),
            "\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",\"cr\r\"\r\n");
  EXPECT_EQ(Written('\t', false, {"a\tb", "a;b", " blank "}), "\"a\tb\"\ta;b\t blank \n");
  // A column the row lacks: a view without any data behind it.
  EXPECT_EQ(Written(',', false, {std::string_view(), "x", std::string_view()}), ",x,\n");
  using namespace std::string_literals;
  EXPECT_EQ(Written(',', false, {"a\0b"s, "x"}), "\"a\0b\",x\n"s);
}

// The program's own texts are copied in pieces of fixed sizes: every length
// from none to past two of them comes out whole, alone and in a run.
TEST(CsvWriter, WritesPlainTextsOfEveryLength) {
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
    expected += (length == 0 ? "" : ";") + texts.back();
  }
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
  EXPECT_EQ(Written('\t', false, {"a,b", "dybde"}, true), "\"a,b\"\tdybde\n");
}

}  // namespace
}  // namespace skerrit::csv
