/*
 * Checks which texts the XML reader accepts and what it makes of their values. Each test passes a
 * literal document to parse_xml and looks at the result: a good one gives a root to walk with
 * pugixml, while a refused one gives an error text and an empty root. The refused cases include
 * well-formed documents with a DOCTYPE and texts over the size cap, so the reader is stricter than
 * XML itself.
 */
#include "platform/services/xml.h"

#include <gtest/gtest.h>

#include "platform/core/run_state.h"

namespace {

class XmlTest : public ::testing::Test {
 protected:
  // Starts each test from the initial run state, whatever an earlier test changed.
  void SetUp() override { hs::reset_run_state(); }
};

TEST_F(XmlTest, ParsesRecordsAndKeepsAttributeTextAsWritten) {
  const hs::XmlDocument doc = hs::parse_xml(
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<Any><ADDIDs Inster_StartAdOrder=\"admob, fb,\" AO_N=\" Pub &amp; Co \"/><Other/></Any>");
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_STREQ(doc.root().name(), "Any");
  const pugi::xml_node record = doc.root().child("ADDIDs");
  // The blank after the comma and the trailing comma stay, so splitting such a list is left to
  // whoever reads it.
  EXPECT_STREQ(record.attribute("Inster_StartAdOrder").value(), "admob, fb,");
  // The reference is decoded but the outer blanks are kept: values are not trimmed.
  EXPECT_STREQ(record.attribute("AO_N").value(), " Pub & Co ");
}

TEST_F(XmlTest, RefusesDoctypeOversizeAndMalformedText) {
  // Each entity repeats the one before it, so a short text could grow greatly if it were expanded.
  // The document is refused instead.
  const std::string entity_bomb =
      "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
      "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;\">]><Any><ADDIDs AO_N=\"&lol2;\"/></Any>";
  const std::string external = "<!DOCTYPE Any SYSTEM \"file:///etc/passwd\"><Any/>";
  // Each case carries its own cap. The one over the cap is well-formed and has 5 + 200 + 6 = 211
  // bytes against a cap of 100, so only its size can be the reason for refusal.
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
    // A refused document has no root, so a caller that skips ok() finds no half-read records.
    EXPECT_FALSE(doc.root()) << c.name;
  }
}

// Every one of these must stop the chain: a configuration is used only when it is XML.
TEST_F(XmlTest, RefusesEveryDocumentThatIsNotWellFormed) {
  // Each case breaks one rule, and its name is printed on failure. In the raw control character
  // case the literal is split because the hex escape would otherwise take in the letter b that
  // follows it.
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"two root elements", "<c><ADDIDs/></c><x/>"},
      {"text after the root", "<c/>junk"},
      {"text before the root", "junk<c/>"},
      {"undefined entity", "<c><ADDIDs AO_N=\"&foo;\"/></c>"},
      {"bare ampersand", "<c><ADDIDs AO_N=\"a & b\"/></c>"},
      {"bare ampersand in text", "<c>a & b</c>"},
      {"less-than in an attribute", "<c><ADDIDs AO_N=\"a<b\"/></c>"},
      {"reference to NUL", "<c><ADDIDs AO_N=\"a&#0;b\"/></c>"},
      {"reference to a control character", "<c><ADDIDs AO_N=\"&#x1;\"/></c>"},
      {"reference to a surrogate", "<c><ADDIDs AO_N=\"&#xD800;\"/></c>"},
      {"reference past Unicode", "<c><ADDIDs AO_N=\"&#x110000;\"/></c>"},
      {"reference to U+FFFE", "<c><ADDIDs AO_N=\"&#xFFFE;\"/></c>"},
      {"raw control character", std::string("<c><ADDIDs AO_N=\"a\x01") + "b\"/></c>"},
      {"raw NUL", std::string("<c><ADDIDs AO_N=\"a\0b\"/></c>", 25)},
      {"attribute twice", "<c><ADDIDs AO_N=\"a\" AO_N=\"b\"/></c>"},
      {"unquoted attribute", "<c><ADDIDs AO_N=a/></c>"},
      {"mismatched end tag", "<c><ADDIDs></c></ADDIDs>"},
      {"end tag only", "</c>"},
      {"DOCTYPE without entities", "<!DOCTYPE c><c/>"},
      {"internal subset only", "<!DOCTYPE c [<!ELEMENT c EMPTY>]><c/>"},
      {"declaration after the start", " <?xml version=\"1.0\"?><c/>"},
      {"comment with a double dash", "<c><!-- a -- b --></c>"},
      {"CDATA outside the root", "<c/><![CDATA[x]]>"},
      {"invalid UTF-8 byte", "<c><ADDIDs AO_N=\"\xff\"/></c>"},
      {"truncated UTF-8 sequence", "<c><ADDIDs AO_N=\"\xc3\"/></c>"},
      {"overlong UTF-8", "<c><ADDIDs AO_N=\"\xc0\xaf\"/></c>"},
      {"UTF-8 encoded surrogate", "<c><ADDIDs AO_N=\"\xed\xa0\x80\"/></c>"},
      {"Latin-1 bytes declared as Latin-1",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><c><ADDIDs AO_N=\"\xe9\"/></c>"},
      {"white space only", " \n\t "},
      {"unclosed comment", "<c/><!--"},
  };
  // The default size cap applies here, and these texts are short, so they are refused for their
  // form.
  for (const auto& c : cases) {
    const hs::XmlDocument doc = hs::parse_xml(c.text);
    EXPECT_FALSE(doc.ok()) << c.name;
    EXPECT_FALSE(doc.error().empty()) << c.name;
    EXPECT_FALSE(doc.root()) << c.name;
  }
}

// The counterpart of the refusals: a byte order mark, comments, a processing instruction and white
// space around the root are allowed, and so is CDATA inside it.
TEST_F(XmlTest, AcceptsWhatXmlAllowsOutsideTheRootAndInValues) {
  const hs::XmlDocument doc = hs::parse_xml(
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- published -->\n"
      "<?generator tool?>\n<c>\n <ADDIDs AO_N=\"&lt;&gt;&amp;&apos;&quot;&#65;&#x1F98C;\xc3\xa9\" "
      "AO_UR=\"a\tb\nc\" GO_UR=\"a&#9;b&#10;c\"/>\n <![CDATA[ <raw> & ]]>\n</c>\n<!-- end -->\n");
  ASSERT_TRUE(doc.ok()) << doc.error();
  const pugi::xml_node record = doc.root().child("ADDIDs");
  // The predefined entities, decimal and hex references and raw UTF-8 all end up as UTF-8 bytes;
  // &#x1F98C; becomes the four bytes f0 9f a6 8c.
  EXPECT_STREQ(record.attribute("AO_N").value(), "<>&'\"A\xf0\x9f\xa6\x8c\xc3\xa9");
  // Literal white space in a value reads as blanks; white space by reference stays.
  EXPECT_STREQ(record.attribute("AO_UR").value(), "a b c");
  EXPECT_STREQ(record.attribute("GO_UR").value(), "a\tb\nc");
  std::string text;
  // Only plain text nodes are joined, so the CDATA content must arrive as one of them to be
  // counted. The parts are the line break and blank before the record, the same after it, the
  // CDATA text with its own blanks, and the last line break.
  for (const pugi::xml_node& part : doc.root().children())
    if (part.type() == pugi::node_pcdata) text += part.value();
  EXPECT_EQ(text, "\n \n  <raw> & \n");
}

}  // namespace
