#include "platform/services/xml.h"

#include <gtest/gtest.h>

#include "platform/core/run_state.h"

namespace {

class XmlTest : public ::testing::Test {
 protected:
  void SetUp() override { hs::reset_run_state(); }
};

TEST_F(XmlTest, ParsesRecordsAndKeepsAttributeTextAsWritten) {
  const hs::XmlDocument doc = hs::parse_xml(
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<Any><ADDIDs Inster_StartAdOrder=\"admob, fb,\" AO_N=\" Pub &amp; Co \"/><Other/></Any>");
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_STREQ(doc.root().name(), "Any");
  const pugi::xml_node record = doc.root().child("ADDIDs");
  EXPECT_STREQ(record.attribute("Inster_StartAdOrder").value(), "admob, fb,");
  EXPECT_STREQ(record.attribute("AO_N").value(), " Pub & Co ");
}

TEST_F(XmlTest, RefusesDoctypeOversizeAndMalformedText) {
  const std::string entity_bomb =
      "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
      "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;\">]><Any><ADDIDs AO_N=\"&lol2;\"/></Any>";
  const std::string external = "<!DOCTYPE Any SYSTEM \"file:///etc/passwd\"><Any/>";
  const struct {
    const char* name;
    std::string text;
    std::size_t cap;
  } cases[] = {
      {"entity expansion", entity_bomb, hs::xml_default_max_size},
      {"external DTD", external, hs::xml_default_max_size},
      {"over the cap", "<Any>" + std::string(200, 'x') + "</Any>", 100},
      {"unclosed element", "<Any><ADDIDs></Any>", hs::xml_default_max_size},
      {"no root", "<!-- nothing -->", hs::xml_default_max_size},
      {"empty", "", hs::xml_default_max_size},
  };
  for (const auto& c : cases) {
    const hs::XmlDocument doc = hs::parse_xml(c.text, c.cap);
    EXPECT_FALSE(doc.ok()) << c.name;
    EXPECT_FALSE(doc.error().empty()) << c.name;
    EXPECT_FALSE(doc.root()) << c.name;
  }
}

}  // namespace
