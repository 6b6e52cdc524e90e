// The layers' XML writer: the layout the layers have always had (pugixml's,
// two blanks a level), and every text and value escaped, so that a name with
// a markup character can never break the file. pugixml reads each back.
#include "layers/xml_text.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace skerrit::layers {
namespace {

TEST(XmlTextTest, LaysOutElementsAsTheLayersHaveThem) {
  XmlText xml;
  xml.Open("gpx", {{"version", "1.1"}, {"creator", "skerrit-lattice"}});
  xml.Open("rte");
  xml.Leaf("name", "red 1C 5");
  xml.Empty("rtept", {{"lat", "55.943867"}, {"lon", "10.579972"}});
  xml.Close();
  xml.Open("metadata");  // left open: Finish closes it and the root
  EXPECT_EQ(std::move(xml).Finish(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<gpx version=\"1.1\" creator=\"skerrit-lattice\">\n"
            "  <rte>\n"
            "    <name>red 1C 5</name>\n"
            "    <rtept lat=\"55.943867\" lon=\"10.579972\" />\n"
            "  </rte>\n"
            "  <metadata>\n"
            "  </metadata>\n"
            "</gpx>\n");
}

TEST(XmlTextTest, EscapesMarkupInTextsAndValues) {
  const struct {
    const char* text;
    const char* inText;
    const char* inValue;
  } kCases[] = {
      {"a & b", "a &amp; b", "a &amp; b"},
      {"<x>", "&lt;x&gt;", "&lt;x&gt;"},
      {"say \"hi\"", "say \"hi\"", "say &quot;hi&quot;"},
      {"Bøje 1C", "Bøje 1C", "Bøje 1C"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    XmlText xml;
    xml.Open("Data", {{"name", c.text}});
    xml.Leaf("value", c.text);
    const std::string written = std::move(xml).Finish();
    EXPECT_NE(written.find(std::string("<value>") + c.inText + "</value>"), std::string::npos);
    EXPECT_NE(written.find(std::string("name=\"") + c.inValue + "\""), std::string::npos);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(written.c_str()));
    EXPECT_STREQ(document.child("Data").attribute("name").value(), c.text);
    EXPECT_STREQ(document.child("Data").child("value").text().get(), c.text);
  }
}

}  // namespace
}  // namespace skerrit::layers
