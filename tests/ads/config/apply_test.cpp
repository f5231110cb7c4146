// Applying configuration files stage by stage: which attributes each stage reads, their
// defaults, the order lists and the house-ad lists.
#include <gtest/gtest.h>

#include "ads/config/AdDefaults.h"
#include "ads/config/AdIDs.h"
#include "ads/config/ReaderXMLController.h"
#include "platform/services/device.h"
#include "platform/core/run_state.h"

namespace {

using Tokens = std::vector<std::string>;

// Each test starts from a reset run state and then feeds one reader several files in turn. The
// reader and the AdIDs state both live on between apply calls, so a later expectation depends on
// all the files applied before it in that test.
class ApplyTest : public ::testing::Test {
 protected:
  ApplyTest() { hs::reset_run_state(); }

  // The stage has to be set before parsing, because the same text gives different results for
  // local, Acount and Global. A failed ASSERT here leaves only this helper; the calling test goes
  // on with its next line.
  void apply(XMLType stage, const std::string& xml) {
    reader.type_xml = stage;
    const ConfigApplyResult r = reader.Parsing_Xml(xml);
    ASSERT_TRUE(r.ok) << r.error;
  }
  // Builds a document with one ADDIDs record directly under the root. The attributes are pasted in
  // as raw XML, so callers supply the quotes themselves.
  static std::string records(const std::string& attributes) {
    return "<Config><ADDIDs " + attributes + "/></Config>";
  }
  static Tokens list(int order) { return ReaderXMLController::adorderhandler.get().tokens(order); }

  ReaderXMLData reader;
};

TEST_F(ApplyTest, EverySlotIsEmptyBeforeTheFirstFile) {
  // An empty optional means no file has set the slot yet, which is different from a slot holding
  // an empty string.
  for (const auto& s : AdIDs::id_slots()) EXPECT_FALSE(s.slot->get().has_value()) << s.name;
  for (int order = 0; order < AdOrders::Count; ++order) EXPECT_TRUE(list(order).empty());
}

TEST_F(ApplyTest, PlacementSwitchesFollowTheFlagRule) {
  // A value counts as on when it holds a "t" in either case: "not" has one and "True" has a
  // capital one, while "no" has none and switches off.
  apply(XMLType::local,
        records(R"(CheckFull_Exit="not" CheckFull_Pause="no" CheckFull_LevelMain="True")"));
  EXPECT_TRUE(AdIDs::checkFull_Exit);
  EXPECT_FALSE(AdIDs::checkFull_Pause);
  EXPECT_TRUE(AdIDs::checkFull_LevelMain);
  // A later file that leaves a switch out keeps it.
  apply(XMLType::Global, records(R"(CheckFull_Pause="t")"));
  EXPECT_TRUE(AdIDs::checkFull_Exit);
  EXPECT_TRUE(AdIDs::checkFull_Pause);
  EXPECT_FALSE(AdIDs::checkFull_SuccessFail);
  // The account file cannot touch them.
  apply(XMLType::Acount, records(R"(CheckFull_Exit="false")"));
  // "false" holds no "t", so this switch would now be off if the account stage read it.
  EXPECT_TRUE(AdIDs::checkFull_Exit);
}

TEST_F(ApplyTest, GlobalFileThatOmitsAnIdentifierRestoresTheDefault) {
  // AdmbInter2 is absent here on purpose: the packaged stage too fills an identifier it doesn't
  // find with the built-in default.
  apply(XMLType::local,
        records(R"(AdmbInter_ID="local-inter" Unity_ID="1234567" )"
                R"(FbInter_ID="fb-local" AO_N="Studio" AO_UR="http://a" GO_UR="http://g")"));
  EXPECT_EQ(AdIDs::text(AdIDs::AdmobInter), "local-inter");
  EXPECT_EQ(AdIDs::text(AdIDs::AdmobInter2), AdDefaults::AdmobInter2);
  EXPECT_EQ(AdIDs::text(AdIDs::FB_InterId), "fb-local");
  EXPECT_EQ(AdIDs::Account_Name.get(), "Studio");
  EXPECT_EQ(reader.Account_UR, "http://a");

  // The account file reads no identifiers at all.
  apply(XMLType::Acount, records(R"(AdmbInter_ID="account-inter")"));
  EXPECT_EQ(AdIDs::text(AdIDs::AdmobInter), "local-inter");

  apply(XMLType::Global, records(R"(AdmbBan_ID="global-banner")"));
  EXPECT_EQ(AdIDs::text(AdIDs::Admobbanner), "global-banner");
  // The earlier "local-inter" is not carried over. A global record that names only the banner
  // resets the other identifiers checked here to their defaults.
  EXPECT_EQ(AdIDs::text(AdIDs::AdmobInter), AdDefaults::AdmobInter);
  EXPECT_EQ(AdIDs::text(AdIDs::UnityId), AdDefaults::UnityId);
  EXPECT_EQ(AdIDs::text(AdIDs::IronSKey), AdDefaults::IronSKey);
  EXPECT_EQ(AdIDs::text(AdIDs::ApplovinKey), AdDefaults::ApplovinKey);
  // The default for this slot is an empty string, so the test first proves the slot is set and
  // only then reads it; dereferencing an empty optional would be undefined.
  ASSERT_TRUE(AdIDs::FB_InterId.get().has_value());
  EXPECT_EQ(*AdIDs::FB_InterId.get(), "");
  EXPECT_EQ(AdIDs::Account_Name.get(), "");
}

TEST_F(ApplyTest, BuiltInDefaultsHaveTheNetworksForms) {
  const std::string_view first[] = {
      AdDefaults::Admobbanner,      AdDefaults::Admobbanner2,      AdDefaults::Admobbanner3,
      AdDefaults::AdmobRec,         AdDefaults::AdmobRec2,         AdDefaults::AdmobRec3,
      AdDefaults::AdmobInter,       AdDefaults::AdmobInter2,       AdDefaults::AdmobInter3,
      AdDefaults::AdmobInterReward, AdDefaults::AdmobInterReward2, AdDefaults::AdmobInterReward3,
      AdDefaults::AdmobVideo};
  // An AdMob unit id is "ca-app-pub-" (11 characters), a 16-digit publisher number, a slash at
  // index 27 and a 10-digit unit number: 11 + 16 + 1 + 10 = 38. All the ids must share the
  // publisher of the first.
  const std::string_view publisher = first[0].substr(11, 16);
  for (std::string_view id : first) {
    EXPECT_EQ(id.size(), 38u) << id;
    EXPECT_EQ(id.substr(11, 16), publisher) << id;
    EXPECT_EQ(id[27], '/') << id;
  }
  EXPECT_EQ(AdDefaults::UnityId.size(), 7u);
  EXPECT_EQ(AdDefaults::IronSKey.size(), 8u);
  EXPECT_EQ(AdDefaults::ApplovinKey.size(), 86u);
  EXPECT_EQ(AdDefaults::ConfigPassword.size(), 15u);
}

TEST_F(ApplyTest, PackagedAndAccountFilesFillListsWithTheirDefaults) {
  apply(XMLType::local, records(R"(Inster_StartAdOrder="fb, admob")"));
  // Lists are split at commas and not trimmed, so the blank after the comma stays part of the
  // second token.
  EXPECT_EQ(list(0), (Tokens{"fb", " admob"}));
  EXPECT_EQ(list(1), (Tokens{"fb", "unity", "admob", "applovin", "irns", "adcolony"}));
  EXPECT_EQ(list(5), (Tokens{"12", "22", "27", "18", "18"}));
  apply(XMLType::Acount, records(R"(Video_AdOrder="admob,")"));
  // The account file names only Video_AdOrder, yet list 0 changes too: an omitted list takes the
  // account stage's own default instead of keeping the packaged "fb, admob".
  EXPECT_EQ(list(0), (Tokens{"admob", "unity", "applovin", "irns", "fb", "adcolony"}));
  // A trailing comma produces a last, empty token.
  EXPECT_EQ(list(3), (Tokens{"admob", ""}));
}

TEST_F(ApplyTest, GlobalFileReplacesListsOnlyWithCheckAdmb) {
  apply(XMLType::local, records(R"(CheckAdmb="true")"));
  EXPECT_FALSE(reader.checkAdmob);  // the packaged file can only forbid
  apply(XMLType::Acount, records(R"(Inster_StartAdOrder="unityad" FPS_AdOrder="5")"));

  // Without CheckAdmb, and below with "no", the global record's order is ignored and the account
  // file's "unityad" survives.
  apply(XMLType::Global, records(R"(Inster_StartAdOrder="fb")"));
  EXPECT_EQ(list(0), Tokens{"unityad"});
  apply(XMLType::Global, records(R"(CheckAdmb="no" Inster_StartAdOrder="fb")"));
  EXPECT_EQ(list(0), Tokens{"unityad"});

  apply(XMLType::Global, records(R"(CheckAdmb="True" Inster_StartAdOrder="fb")"));
  EXPECT_TRUE(reader.checkAdmob);
  EXPECT_EQ(list(0), Tokens{"fb"});
  // Once allowed, the global file replaces all six lists. Those it leaves out take global
  // defaults, which differ from the packaged ones: list 1 has four networks here and six after a
  // packaged file.
  EXPECT_EQ(list(1), (Tokens{"fb", "unity", "admob", "adcolony"}));
  EXPECT_EQ(list(2), (Tokens{"unity", "fb", "adcolony"}));
  EXPECT_EQ(list(3), (Tokens{"unity", "admob", "adcolony", "applovin"}));
  EXPECT_EQ(list(4), (Tokens{"all", "all", "ap"}));
  EXPECT_EQ(list(5), (Tokens{"12", "22", "27", "18", "18"}));
}

TEST_F(ApplyTest, RecordsApplyInDocumentOrderAndOnlyUnderTheRoot) {
  // Three records must be passed over or applied in the right order: the one under another name
  // and the nested one are ignored, and "second" follows "first".
  apply(XMLType::local, R"(<Config><ADDIDs AO_N="first" AdmbVideo_ID="v1"/><Other AO_N="ignored"/>)"
                        R"(<ADDIDs AO_N="second"><ADDIDs AO_N="nested"/></ADDIDs></Config>)");
  EXPECT_EQ(AdIDs::Account_Name.get(), "second");
  // Records aren't merged. The second one lacks AdmbVideo_ID, so it puts the default over the "v1"
  // of the first.
  EXPECT_EQ(AdIDs::text(AdIDs::AdmobVideo), AdDefaults::AdmobVideo);  // second record wins

  hs::reset_run_state();
  // A root named ADDIDs is not a child of the root, so parsing succeeds but no record is applied,
  // and not even defaults are filled in.
  apply(XMLType::local, R"(<ADDIDs AO_N="root itself"/>)");
  EXPECT_EQ(AdIDs::Account_Name.get(), "");
  EXPECT_FALSE(AdIDs::AdmobVideo.get().has_value());
  EXPECT_TRUE(list(0).empty());
}

TEST_F(ApplyTest, RefusesRepeatedAttributes) {
  reader.type_xml = XMLType::local;
  // Calls the parser directly because apply would fail the test on a refused document.
  const ConfigApplyResult r = reader.Parsing_Xml(R"(<C><ADDIDs AO_N="a" AO_N="b"/></C>)");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("AO_N"), std::string::npos);
  // The first of the two values must not stick: nothing from the refused record reaches AdIDs.
  EXPECT_EQ(AdIDs::Account_Name.get(), "");
}

// Mixes usable links with an empty one, one without a package name and one with a query after
// ".png". com.a.two occurs both as an icon and as a full-screen link, so a single installed
// package can affect both lists.
constexpr const char* kLinks =
    R"(PakgeA="https://h/i/com.a.one.png" PakgeB="" PakgeC="https://h/i/com.a.two.png?dl=1" )"
    R"(PakgeD="nolink" FULAdA="https://h/f/com.a.two.png" FULAdC="https://h/f/com.a.three.png")";

TEST_F(ApplyTest, CheckAdIconRulesPerStage) {
  using V = std::vector<std::string>;
  const V icons = {"https://h/i/com.a.one.png", "https://h/i/com.a.two.png?dl=1"};
  const V fullscreen = {"https://h/f/com.a.two.png", "https://h/f/com.a.three.png"};
  // Ends at the equals sign; each case below appends its own quoted value.
  const std::string with = std::string(kLinks) + " CheckAdIcon=";

  // The packaged file can only switch house ads off.
  AdIDs::checkAdIcon = true;
  apply(XMLType::local, records(with + "\"true\""));
  // The switch was set to true by hand beforehand, so false proves that this stage turned it off
  // even though the file says "true".
  EXPECT_FALSE(AdIDs::checkAdIcon);
  EXPECT_TRUE(AdIDs::Iconlist.get().empty());

  // "no" in the account file changes nothing; "true" switches on and lists.
  apply(XMLType::Acount, records(with + "\"no\""));
  EXPECT_FALSE(AdIDs::checkAdIcon);
  EXPECT_TRUE(AdIDs::Iconlist.get().empty());
  apply(XMLType::Acount, records(with + "\"true\""));
  EXPECT_TRUE(AdIDs::checkAdIcon);
  EXPECT_EQ(AdIDs::Iconlist.get(), icons);
  EXPECT_EQ(AdIDs::FullInst_list.get(), fullscreen);

  // In the global file a value without "t" but with "n" withdraws only the icons.
  apply(XMLType::Global, records(with + "\"maybe\""));
  // "maybe" holds neither "t" nor "n", so the switch and the lists stay as the account file left
  // them.
  EXPECT_TRUE(AdIDs::checkAdIcon);
  EXPECT_EQ(AdIDs::Iconlist.get(), icons);
  apply(XMLType::Global, records(with + "\"no\""));
  EXPECT_FALSE(AdIDs::checkAdIcon);
  EXPECT_TRUE(AdIDs::Iconlist.get().empty());
  EXPECT_EQ(AdIDs::FullInst_list.get(), fullscreen);
  // Missing: unchanged.
  apply(XMLType::Global, records(kLinks));
  EXPECT_FALSE(AdIDs::checkAdIcon);
  // "not" holds a "t": on again.
  apply(XMLType::Global, records(with + "\"not\""));
  // "not" holds an "n" as well, so the "t" has to take precedence over the withdrawal.
  EXPECT_TRUE(AdIDs::checkAdIcon);
  EXPECT_EQ(AdIDs::Iconlist.get(), icons);
}

TEST_F(ApplyTest, InstalledAppsAreNeverPromotedOnAndroid) {
  hs::set_platform_kind(hs::PlatformKind::android);
  hs::android::set_installed_packages({"com.a.two"});
  apply(XMLType::Acount, records(std::string(kLinks) + R"( CheckAdIcon="true")"));
  // The package is the last path segment up to ".png", with a query ignored: "com.a.two.png?dl=1"
  // gives com.a.two, which is installed, so that icon is dropped.
  EXPECT_EQ(AdIDs::Iconlist.get(), std::vector<std::string>{"https://h/i/com.a.one.png"});
  EXPECT_EQ(AdIDs::FullInst_list.get(), std::vector<std::string>{"https://h/f/com.a.three.png"});
  EXPECT_TRUE(ReaderXMLController::isapppresent("com.a.two"));
  EXPECT_FALSE(ReaderXMLController::isapppresent("com.a.one"));
  hs::set_platform_kind(hs::PlatformKind::desktop);
  // Between the two answers for com.a.two only the platform kind was changed: off Android no
  // package counts as present.
  EXPECT_FALSE(ReaderXMLController::isapppresent("com.a.two"));
}

TEST_F(ApplyTest, LinksWhosePackageIsNotOfAndroidFormAreLeftOutOfTheLists) {
  // The rejected names hold a blank, are empty as in "/.png", or have an empty part as in
  // "com..a". A query after ".png" does no harm.
  apply(XMLType::Acount,
        records(R"(PakgeA="https://h/i/com.a.one.png" PakgeB="https://h/i/com a two.png" )"
                R"(PakgeC="https://h/i/.png" PakgeD="https://h/i/com..a.png" )"
                R"(PakgeE="https://h/i/com.a.five.png?dl=1" FULAdA="https://h/f/x y.png" )"
                R"(FULAdB="https://h/f/com.a.six.png" CheckAdIcon="true")"));
  EXPECT_EQ(AdIDs::Iconlist.get(), (std::vector<std::string>{"https://h/i/com.a.one.png",
                                                             "https://h/i/com.a.five.png?dl=1"}));
  EXPECT_EQ(AdIDs::FullInst_list.get(), std::vector<std::string>{"https://h/f/com.a.six.png"});
  // The reader still holds every link as written.
  EXPECT_EQ(reader.ICON_AdB, "https://h/i/com a two.png");
}

TEST_F(ApplyTest, LinksLeftOutAreCleared) {
  apply(XMLType::Acount, records(kLinks));
  EXPECT_EQ(reader.ICON_AdA, "https://h/i/com.a.one.png");
  apply(XMLType::Global, records(R"(PakgeB="x/y.png")"));
  // Unlike the placement switches, a link missing from a later file becomes empty instead of
  // keeping its value. Neither file has CheckAdIcon, so the links are read regardless of it.
  EXPECT_EQ(reader.ICON_AdA, "");
  EXPECT_EQ(reader.ICON_AdB, "x/y.png");
  EXPECT_EQ(reader.Fullscreen_AdA, "");
}

}  // namespace
