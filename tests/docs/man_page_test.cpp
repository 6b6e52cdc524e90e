// The man pages are written by hand: each must name the options that its
// program's --help names, and no others, and the version that --version
// prints; the converter's and skerrit-gps's list the output columns in
// --help's order, the lattice's and skerrit-gps's the examples of --help.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

struct Program {
  const char* name;
  const char* executable;
  const char* manPage;
};

void PrintTo(const Program& program, std::ostream* out) {
  *out << program.name;
}

const Program kConvert{"skerrit_convert", SKERRIT_CONVERT, SKERRIT_CONVERT_MAN_PAGE};
const Program kLattice{"skerrit_lattice", SKERRIT_LATTICE, SKERRIT_LATTICE_MAN_PAGE};
const Program kDialog{"skerrit", SKERRIT_DIALOG, SKERRIT_DIALOG_MAN_PAGE};
const Program kGps{"skerrit_gps", SKERRIT_GPS, SKERRIT_GPS_MAN_PAGE};

std::string RunProgram(const Program& program, const std::string& arguments) {
  std::string out;
  FILE* pipe = popen((std::string(program.executable) + " " + arguments).c_str(), "r");
  if (pipe == nullptr)
    return out;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    out.append(buffer, got);
  pclose(pipe);
  return out;
}

// The page's source with font changes dropped and "\-" read as "-".
std::string ManPage(const Program& program) {
  std::ifstream file(program.manPage, std::ios::binary);
  std::string page{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  page = std::regex_replace(page, std::regex(R"(\\f[BIRP])"), "");
  return std::regex_replace(page, std::regex(R"(\\-)"), "-");
}

// The text from the line that begins with `first` up to the next line that
// begins with `end`.
std::string Between(const std::string& text, const std::string& first, const std::string& end) {
  const std::size_t start = text.find("\n" + first);
  if (start == std::string::npos)
    return {};
  const std::size_t stop = text.find("\n" + end, start + 1);
  return text.substr(start + 1, stop == std::string::npos ? std::string::npos : stop - start - 1);
}

std::set<std::string> OptionsIn(const std::string& text) {
  std::set<std::string> options;
  const std::regex option(R"((?:^|[\s,"])(--?[a-z][a-z-]*))");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
       it != std::sregex_iterator(); ++it)
    options.insert((*it)[1]);
  return options;
}

std::string WithoutBlanks(std::string text) {
  std::erase_if(text, [](char c) { return c == ' ' || c == '\n' || c == '\t'; });
  return text;
}

class ManPageTest : public testing::TestWithParam<Program> {};

TEST_P(ManPageTest, NamesTheOptionsOfHelp) {
  const std::string help = RunProgram(GetParam(), "--help");
  // The first column of --help's list of options, up to the blank line.
  std::string helpNames;
  std::istringstream lines(Between(help, "Options:", "\n"));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("  -", 0) == 0)
      helpNames += line.substr(0, line.find("  ", 2)) + "\n";
  }
  const std::set<std::string> fromHelp = OptionsIn(helpNames);
  ASSERT_FALSE(fromHelp.empty()) << help;

  // The headings of the page's OPTIONS section, each the line after ".TP".
  std::string pageNames;
  std::istringstream pageLines(Between(ManPage(GetParam()), ".SH OPTIONS", ".SH "));
  bool heading = false;
  for (std::string line; std::getline(pageLines, line);) {
    if (heading)
      pageNames += line + "\n";
    heading = line == ".TP";
  }
  EXPECT_EQ(OptionsIn(pageNames), fromHelp);
}

TEST_P(ManPageTest, CarriesTheVersionOfTheProgram) {
  std::string version = RunProgram(GetParam(), "--version");
  while (!version.empty() && version.back() == '\n')
    version.pop_back();
  ASSERT_FALSE(version.empty());
  const std::string page = ManPage(GetParam());
  const std::string title = page.substr(0, page.find('\n'));
  ASSERT_EQ(title.rfind(".TH ", 0), 0u) << title;
  EXPECT_NE(title.find(version), std::string::npos) << title;
}

INSTANTIATE_TEST_SUITE_P(Programs, ManPageTest, testing::Values(kConvert, kLattice, kDialog, kGps),
                         [](const testing::TestParamInfo<Program>& test) {
                           return std::string(test.param.name);
                         });

TEST(ConvertManPageTest, ListsTheOutputColumnsOfHelp) {
  const std::string help = RunProgram(kConvert, "--help");
  const std::string helpColumns = WithoutBlanks(Between(help, "  line,", "  One row"));
  ASSERT_FALSE(helpColumns.empty()) << help;
  const std::string output = Between(ManPage(kConvert), ".SH OUTPUT", ".SH ");
  EXPECT_EQ(WithoutBlanks(Between(output, "line,", ".fi")), helpColumns);
}

TEST(GpsManPageTest, ListsTheColumnsOfHelp) {
  const std::string help = RunProgram(kGps, "--help");
  const std::string helpColumns = WithoutBlanks(Between(help, "  time,", "  time is"));
  ASSERT_FALSE(helpColumns.empty()) << help;
  const std::string output = Between(ManPage(kGps), ".SH OUTPUT", ".SH ");
  EXPECT_EQ(WithoutBlanks(Between(output, "time,", ".fi")), helpColumns);
}

// The examples of --help, one command a line, are the page's.
class ExamplesTest : public testing::TestWithParam<Program> {};

TEST_P(ExamplesTest, GivesTheExamplesOfHelp) {
  const std::string help = RunProgram(GetParam(), "--help");
  const std::string helpExamples = Between(help, "  $ ", "\n");
  ASSERT_FALSE(helpExamples.empty()) << help;
  const std::string page = Between(ManPage(GetParam()), ".SH EXAMPLES", ".SH ");
  std::istringstream lines(helpExamples);
  std::size_t examples = 0;
  for (std::string line; std::getline(lines, line); ++examples)
    EXPECT_NE(page.find(line.substr(line.find('$'))), std::string::npos) << line;
  EXPECT_GE(examples, 2u);
}

INSTANTIATE_TEST_SUITE_P(Programs, ExamplesTest, testing::Values(kLattice, kGps),
                         [](const testing::TestParamInfo<Program>& test) {
                           return std::string(test.param.name);
                         });

}  // namespace
