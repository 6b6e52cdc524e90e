// What the patterns and the pairs are called.
#include "text/pattern_words.h"

#include <gtest/gtest.h>

namespace skerrit {
namespace {

TEST(PatternWords, PatternsAndPairs) {
  EXPECT_EQ(WordsOf(Pattern::Purple)->word, "purple");
  EXPECT_EQ(WordsOf(Pattern::Green)->danishWord, "grøn");
  EXPECT_EQ(WordsOf(Pattern::Red)->danishName, "Rød");
  // The master's number is no pattern.
  EXPECT_FALSE(WordsOf(static_cast<Pattern>(0)));
  EXPECT_FALSE(WordsOf(static_cast<Pattern>(4)));
  EXPECT_EQ(PairName(RedGreen), "Rød/Grøn");
  EXPECT_EQ(PairName(GreenPurple), "Grøn/Violet");
  EXPECT_EQ(PairName(Auto), "");
}

}  // namespace
}  // namespace skerrit
