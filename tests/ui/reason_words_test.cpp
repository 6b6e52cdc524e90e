// The windows' Danish for a refused file of marks: each reason the reader
// gives, from the file's opening to its header, its rows and its XML, said
// in Danish with what it names, where the command-line programs say it in
// English.
#include "ui/dialog/reason_words.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/reason_text.h"
#include "marks/mark_file.h"

namespace skerrit {
namespace {

TEST(DanishReason, SaysWhyAFileOfMarksWasRefused) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / "skerrit_reason_words";
  std::filesystem::create_directories(folder);
  const struct {
    std::string name, text, danish;
  } cases[] = {
      {"no_chain.csv", "name,red,green\nVrag,A 1,B 2\n",
       "overskriften har ingen kædekolonne (kæde eller chain)"},
      {"twice.csv", "chain,red,Rød\n7B,A 1,B 2\n",
       "overskriften har kolonnen red to gange (\"red\" og \"Rød\")"},
      {"quote.csv", "chain,red\n7B,A 1\n7B,\"A 2\n",
       "linje 3: et felt i anførselstegn lukkes ikke"},
      {"stray.csv", "chain,red\n7B,A \"1\"\n", "linje 2: et anførselstegn, der ikke hører til der"},
      {"empty.csv", "", "filen er tom: den skal have en overskriftslinje"},
      {"blank.csv", "\n\n", "ingen overskriftslinje"},
      {"mark.csv",
       "\xEF\xBB\xBF"
       "chain\n7B\n\xE6\n",
       "linje 3: ikke gyldig UTF-8, selvom filen begynder med UTF-8's byte order mark"},
      {"broken.gpx", "<gpx>\n<wpt lat=\"1\" lon=\"2\">\n</gpx>\n",
       "linje 3: ikke gyldig XML (start- og slutmærker passer ikke sammen)"},
      {"other.xml", "<kml><Placemark/></kml>\n",
       "hverken CSV eller GPX: XML'ens rodelement er <kml>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(folder / c.name, std::ios::binary) << c.text;
    const files::Result<marks::MarkFile> file = marks::ReadMarkFile(folder / c.name);
    ASSERT_FALSE(file);
    EXPECT_EQ(DanishReason(file.Why()), c.danish);
  }
  const files::Result<marks::MarkFile> missing = marks::ReadMarkFile(folder / "missing.csv");
  ASSERT_FALSE(missing);
  EXPECT_EQ(DanishReason(missing.Why()), std::string("kan ikke åbnes: ") + std::strerror(ENOENT));
  const files::Result<marks::MarkFile> directory = marks::ReadMarkFile(folder);
  ASSERT_FALSE(directory);
  EXPECT_EQ(DanishReason(directory.Why()), "er en mappe");
  std::filesystem::remove_all(folder);
}

// Every cause has words of its own in Danish, with what it names: none is
// left to fall back on the English, nor to say nothing.
TEST(DanishReason, WordsEveryCauseWithWhatItNames) {
  for (auto n = static_cast<int>(files::Cause::CannotOpen);
       n <= static_cast<int>(files::Cause::Stopped); ++n) {
    const files::Failure failure{static_cast<files::Cause>(n), 4, {"navn", "a", "b"}, 64u << 20};
    const std::string danish = DanishReason(failure);
    SCOPED_TRACE(files::EnglishWords(failure));
    EXPECT_TRUE(danish.starts_with("linje 4: ")) << danish;
    EXPECT_GT(danish.size(), std::string("linje 4: ").size());
    EXPECT_NE(danish, files::EnglishWords(failure));
  }
  const files::Failure rows{files::Cause::TooManyFields, 9, {}, 4096};
  EXPECT_EQ(DanishReason(rows), "linje 9: en række med mere end 4096 felter");
  const files::Failure copy{files::Cause::CopyLeavesTooLittle, 0, {"/tmp"}, 64u << 20};
  EXPECT_EQ(DanishReason(copy),
            "kan ikke kopieres midlertidigt til /tmp: der ville være under 64 MiB fri plads "
            "tilbage");
  // A failure worded whole keeps its words: the field rules' warnings are Danish.
  EXPECT_EQ(DanishReason(files::Failure{"lat: Position skal være imellem 40:00.00 og 70:00.00"}),
            "lat: Position skal være imellem 40:00.00 og 70:00.00");
}

}  // namespace
}  // namespace skerrit
