/*
 * Checks which characters XmlSafeText turns into U+FFFD and which it leaves alone.
 */
#include "convert/gpx_output.h"

#include <gtest/gtest.h>

#include <string>

namespace skerrit::convert {
namespace {

TEST(XmlSafeText, ReplacesWhatXmlCannotCarry) {
  EXPECT_EQ(XmlSafeText("Vrag <1> & \"Skær\""), "Vrag <1> & \"Skær\"");  // pugixml escapes these
  EXPECT_EQ(XmlSafeText("tab\tline\nret\r"), "tab\tline\nret\r");
  // The explicit length 5 carries the text past its NUL.
  EXPECT_EQ(XmlSafeText(std::string("a\0b\x01\x1F", 5)), "a\uFFFDb\uFFFD\uFFFD");
  EXPECT_EQ(XmlSafeText("x\xEF\xBF\xBEy\xEF\xBF\xBF"), "x\uFFFDy\uFFFD");
  // U+FFFD itself stays, as does a sequence cut short after two bytes.
  EXPECT_EQ(XmlSafeText("\xEF\xBF\xBD\xEF\xBF"), "\xEF\xBF\xBD\xEF\xBF");
}

}  // namespace
}  // namespace skerrit::convert
