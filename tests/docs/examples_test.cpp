// The examples a user copies from the README and the guide are what the
// programs do. In each example block ("```" in the README, <pre> in the
// guide), "$ cat FILE" and the lines after it make FILE in a scratch folder,
// and each "$ skerrit-convert ..." or "$ skerrit-lattice ..." run there must
// write the lines shown after it: those that begin with the program's name on
// standard error, the others on standard output. A command shown without
// output writes nothing and succeeds.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli_test.h"

namespace skerrit::cli::test {
namespace {

struct Document {
  const char* name;
  const char* path;
  std::string_view open;   // the line or tag that opens an example block
  std::string_view close;  // and the one that closes it
  bool html;
};

void PrintTo(const Document& document, std::ostream* out) {
  *out << document.name;
}

const Document kReadme{"readme", SKERRIT_README_FILE, "```\n", "```\n", false};
const Document kGuide{"guide", SKERRIT_GUIDE_FILE, "<pre>", "</pre>", true};

std::string Unescaped(std::string text) {
  const std::pair<std::string_view, std::string_view> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&nbsp;", "\u00a0"}, {"&amp;", "&"}};
  for (const auto& [entity, character] : entities)
    for (std::size_t at = 0; (at = text.find(entity, at)) != std::string::npos;
         at += character.size())
      text.replace(at, entity.size(), character);
  return text;
}

// The lines of each example block of the document.
std::vector<std::vector<std::string>> Blocks(const Document& document) {
  const std::string text = ReadFile(document.path);
  std::vector<std::vector<std::string>> blocks;
  for (std::size_t at = text.find(document.open); at != std::string::npos;
       at = text.find(document.open, at)) {
    const std::size_t start = at + document.open.size();
    const std::size_t end = text.find(document.close, start);
    if (end == std::string::npos)
      break;
    std::string body = text.substr(start, end - start);
    if (document.html)
      body = Unescaped(body);
    std::istringstream lines(body);
    std::vector<std::string> block;
    for (std::string line; std::getline(lines, line);)
      block.push_back(line);
    blocks.push_back(std::move(block));
    at = end + document.close.size();
  }
  return blocks;
}

std::string Quoted(const std::string& word) {
  std::string quoted = "'";
  for (const char c : word) {
    if (c == '\'')
      quoted.append("'\\''");
    else
      quoted.push_back(c);
  }
  quoted.push_back('\'');
  return quoted;
}

class ExamplesTest : public testing::TestWithParam<Document> {};

TEST_P(ExamplesTest, AreWhatTheProgramsWrite) {
  std::size_t commands = 0;
  for (const std::vector<std::string>& block : Blocks(GetParam())) {
    ScratchDirectory scratch;
    for (std::size_t i = 0; i < block.size();) {
      const std::string& line = block[i++];
      if (!line.starts_with("$ "))
        continue;
      std::vector<std::string> shown;
      while (i < block.size() && !block[i].starts_with("$ "))
        shown.push_back(block[i++]);
      std::istringstream words(line.substr(2));
      std::vector<std::string> argv;
      for (std::string word; words >> word;)
        argv.push_back(word);
      if (argv.size() == 2 && argv[0] == "cat") {
        std::string file;
        for (const std::string& fileLine : shown)
          file += fileLine + "\n";
        WriteFile(scratch.Path() / argv[1], file);
        continue;
      }
      const std::string program = std::filesystem::path(argv[0]).filename();
      ASSERT_TRUE(program == "skerrit-convert" || program == "skerrit-lattice") << line;
      std::string command = "cd " + Quoted(scratch.Path().string()) + " && exec " +
                            (program == "skerrit-convert" ? SKERRIT_CONVERT : SKERRIT_LATTICE);
      for (std::size_t w = 1; w < argv.size(); ++w) {
        command.push_back(' ');
        command.append(Quoted(argv[w]));
      }
      std::string out;
      std::string err;
      for (const std::string& shownLine : shown)
        (shownLine.starts_with(program + ": ") ? err : out) += shownLine + "\n";
      const RunResult run = RunShell(command);
      EXPECT_EQ(run.out, out) << line;
      EXPECT_EQ(run.err, err) << line;
      if (shown.empty()) {
        EXPECT_EQ(run.status, 0) << line;
      }
      ++commands;
    }
  }
  // An example form the reading above misses would pass unseen.
  EXPECT_GT(commands, 0u) << GetParam().path;
}

std::string DocumentName(const testing::TestParamInfo<Document>& document) {
  return document.param.name;
}

INSTANTIATE_TEST_SUITE_P(Documents, ExamplesTest, testing::Values(kReadme, kGuide), DocumentName);

}  // namespace
}  // namespace skerrit::cli::test
