// Hostile and broken global configuration files, after a good packaged and account file:
// each ends the global stage with its log line, and every value the earlier files set
// stays exactly as it was (compared field by field, not by a sample).
#include <gtest/gtest.h>

#include "ads/config/ad_config_fixture.h"
#include "platform/services/cipher.h"
#include "support/ad_config_state.h"

namespace {

using adtest::encrypt;

class ConfigFaultsTest : public adtest::ReaderTest {
 protected:
  // Runs the chain with `global` as the global file; returns the state it ends in.
  std::string run_chain(const std::string& global) {
    hs::reset_run_state();
    hs::force_internet(true);
    log.clear();
    write_packaged(encrypt(packaged_naming_server(
        R"(Video_AdOrder="unityad" AdmbBan_ID="packaged-banner" AO_N="Packaged")")));
    server.put("/account.xml",
               encrypt(R"(<C><ADDIDs Inster_StartAdOrder="fb,admob" CheckAdIcon="true" )"
                       R"(PakgeA="https://h/p/com.example.one.png" FULAdA="https://h/p/com.example.two.png"/></C>)"));
    server.put("/global.xml", global);
    create_reader();
    frames(6);
    return hs_test::ad_config_state(*ReaderXMLController::instance.get());
  }
};

std::string tampered_last_block(const std::string& envelope) {
  hs::CipherResult raw = hs::base64_decode(envelope);
  EXPECT_TRUE(raw.ok);
  raw.text[raw.text.size() - 3] ^= 0x40;
  return hs::base64_encode(raw.text);
}

std::string nested(int depth, const std::string& inner) {
  std::string open, close;
  for (int i = 0; i < depth; ++i) {
    open += "<n>";
    close += "</n>";
  }
  return "<C>" + open + inner + close + "</C>";
}

}  // namespace

TEST_F(ConfigFaultsTest, BadGlobalFilesEndTheStageAndKeepEveryEarlierValue) {
  // What the packaged and account files leave: a global file without records changes
  // nothing but the completion of the chain itself.
  run_chain(encrypt("<C/>"));
  ASSERT_EQ(log.count("globalcomplete"), 1) << ::testing::PrintToString(log.texts());
  AdIDs::is_ParsingDone = false;
  const std::string expected = hs_test::ad_config_state(*ReaderXMLController::instance.get());
  ASSERT_NE(expected.find("com.example.one"), std::string::npos);
  ASSERT_NE(expected.find("packaged-banner"), std::string::npos);

  const std::string good = encrypt(R"(<C><ADDIDs Video_AdOrder="fb"/></C>)");
  std::string laughs = "<!DOCTYPE C [<!ENTITY a \"hahahahahaha\">";
  for (char c = 'b'; c <= 'k'; ++c) {
    laughs += std::string("<!ENTITY ") + c + " \"";
    for (int i = 0; i < 10; ++i) laughs += std::string("&") + static_cast<char>(c - 1) + ";";
    laughs += "\">";
  }
  laughs += R"(]><C><ADDIDs AO_N="&k;"/></C>)";
  const struct {
    const char* what;
    std::string body;
    const char* line;  // what the log says about it
  } cases[] = {
      {"wrong password", encrypt(R"(<C><ADDIDs Video_AdOrder="fb"/></C>)", "not-the-password"),
       "ex-Global configuration"},
      {"tampered padding", tampered_last_block(good), "ex-Global configuration"},
      {"cut inside a block", good.substr(0, good.size() - 7), "ex-Global configuration"},
      {"empty", "", "ex-Global configuration"},
      {"entity bomb", encrypt(laughs), "ex-Global configuration"},
      {"external entity",
       encrypt(R"(<!DOCTYPE C [<!ENTITY x SYSTEM "file:///etc/passwd">]><C><ADDIDs AO_N="&x;"/></C>)"),
       "ex-Global configuration"},
      {"not UTF-8", encrypt(std::string("<C><ADDIDs AO_N=\"\xff\xfe\"/></C>")),
       "ex-Global configuration"},
      {"several megabytes of Base64", std::string(3 * 1024 * 1024, 'A'), "filenotfound"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(run_chain(c.body), expected);
    EXPECT_EQ(log.count_containing(c.line), 1) << ::testing::PrintToString(log.texts());
    EXPECT_EQ(log.count("globalcomplete"), 0);
    EXPECT_FALSE(AdIDs::is_ParsingDone);
  }
}

// Deep nesting is well-formed: it must neither crash nor stall, and since its only record
// is not a child of the root, it changes nothing and the chain completes.
TEST_F(ConfigFaultsTest, DeeplyNestedFileChangesNothingAndCompletes) {
  const std::string expected = run_chain(encrypt("<C/>"));
  const std::string deep = nested(100000, R"(<ADDIDs Video_AdOrder="fb"/>)");
  ASSERT_LT(deep.size(), 1024u * 1024u);
  const std::string after = run_chain(encrypt(deep));
  EXPECT_EQ(log.count("globalcomplete"), 1) << ::testing::PrintToString(log.texts());
  EXPECT_TRUE(AdIDs::is_ParsingDone);
  EXPECT_EQ(after, expected);
}
