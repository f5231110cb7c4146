// The reader's loading chain driven frame by frame: stages, log lines, the ad caller and
// house-ad loader objects, offline and failed downloads.
#include <gtest/gtest.h>

#include "ad_config_fixture.h"

namespace {

using adtest::encrypt;

// Drives the reader through its three files, packaged, account and global, by writing or serving
// each one and advancing single frames. The packaged file names the server, and each stage must
// succeed before the next file is asked for. Tests read the outcome from the stage lines in the
// log, from the counts of ad callers and icon loaders made, and from whether the reader's object
// is still there. Files must be in place before create_reader, as the chain starts with the
// reader.
class ReaderChainTest : public adtest::ReaderTest {
 protected:
  void serve_chain(const std::string& account_attributes, const std::string& global_attributes,
                   const std::string& local_attributes = {}) {
    write_packaged(encrypt(packaged_naming_server(local_attributes)));
    server.put("/account.xml", encrypt("<C><ADDIDs " + account_attributes + "/></C>"));
    server.put("/global.xml", encrypt("<C><ADDIDs " + global_attributes + "/></C>"));
  }
  // Keeps only the six stage lines, in the order logged. Error lines are left out, so tests that
  // expect one count it separately.
  std::vector<std::string> chain_lines() const {
    static const std::set<std::string> kChain = {"localcomplete",  "Accountcomplete",
                                                 "globalcomplete", "adiconloader",
                                                 "filenotfound",   "xml path is null"};
    std::vector<std::string> out;
    for (const std::string& t : log.texts())
      if (kChain.count(t)) out.push_back(t);
    return out;
  }
};

// Each file sets something different, so every stage leaves its own trace: the account file the
// first interstitial list and the icon, the global file the banner identifier.
TEST_F(ReaderChainTest, OnlineChainAppliesThreeFilesAndHandsOver) {
  serve_chain(R"(Inster_StartAdOrder="fb" CheckAdIcon="true" PakgeA="https://h/com.x.png")",
              R"(AdmbBan_ID="from-global")");
  create_reader();
  frames(5);

  EXPECT_EQ(chain_lines(), (std::vector<std::string>{"localcomplete", "Accountcomplete",
                                                     "globalcomplete", "adiconloader"}));
  EXPECT_EQ(ad_callers, 1);
  EXPECT_EQ(icon_loaders, 1);
  EXPECT_TRUE(AdIDs::is_ParsingDone);
  EXPECT_EQ(AdIDs::text(AdIDs::Admobbanner), "from-global");
  // List 0 is the one that Inster_StartAdOrder fills.
  EXPECT_EQ(ReaderXMLController::adorderhandler.get().tokens(0), std::vector<std::string>{"fb"});
  EXPECT_EQ(AdIDs::Iconlist.get(), std::vector<std::string>{"https://h/com.x.png"});
  EXPECT_EQ(AdIDs::icon_linkKey.get(), "#icon");
  EXPECT_EQ(AdIDs::fullinters_linkKey.get(), "%fulladd");
  // The reader's object is gone, its data is not.
  EXPECT_FALSE(reader_object_alive());
  // The data object is kept by the static instance and so outlives the scene object that ran the
  // chain. Triggers that come later still reach it.
  ASSERT_TRUE(ReaderXMLController::instance.get());
  EXPECT_TRUE(ReaderXMLController::instance.get()->is_Available_adscallerobj);
  // The flag is already true, and a second ad caller is made all the same: start_adscallerobj
  // doesn't check it. Whoever calls it has to test and set the flag.
  ReaderXMLController::instance.get()->start_adscallerobj();
  EXPECT_EQ(ad_callers, 2);
}

TEST_F(ReaderChainTest, EarlyAdCallerFromATriggerIsNotDuplicated) {
  serve_chain("", "");
  create_reader();
  frame();  // the reader started and asked for the account file
  // The level selection opened before the chain ended.
  ReaderXMLController::instance.get()->is_Available_adscallerobj = true;
  // With the flag set beforehand, the end of the chain sees that an ad caller exists and makes no
  // second one. It then also skips the "globalcomplete" line, but still marks parsing as done.
  ReaderXMLController::instance.get()->start_adscallerobj();
  frames(5);
  EXPECT_EQ(ad_callers, 1);
  EXPECT_TRUE(AdIDs::is_ParsingDone);
  EXPECT_EQ(log.count("globalcomplete"), 0);
  // The house ads do not depend on who made the ad caller.
  EXPECT_EQ(icon_loaders, 1);
  EXPECT_EQ(log.count("adiconloader"), 1);
}

// A player who opens the mission list in the very first frames, before the packaged file
// has come in: the ad caller waits for that file's identifiers, and the chain still ends
// with the house-ad loader.
TEST_F(ReaderChainTest, AMissionListOpenedBeforeThePackagedFileGetsItsIdentifiers) {
  hs::set_platform_kind(hs::PlatformKind::android);
  serve_chain("", R"(AdmbInter_ID="from-global")", R"(AdmbInter_ID="from-local")");
  std::vector<std::string> ids_at_creation;
  // This template replaces the fixture's counting one to record the identifier at the very moment
  // the ad caller is made. "from-local" then proves the timing: any earlier there would be no
  // packaged value, and after the whole chain it would read "from-global".
  hs::Template caller{"AdsCaller", [&](hs::SceneObject&) {
                        ids_at_creation.push_back(AdIDs::text(AdIDs::AdmobInter));
                      }};
  hs::Template reader{"xml_Readerobj", [&](hs::SceneObject& root) {
                        root.add<ReaderXMLController>(caller, icon_loader_template());
                      }};
  engine->instantiate(reader);
  // The level-selection trigger, in the reader's first frame.
  ReaderXMLData& data = *ReaderXMLController::instance.get();
  data.is_Available_adscallerobj = true;
  // Unlike start_adscallerobj, this call only notes the wish while the packaged file is still
  // outstanding, and the ad caller follows once that file is applied. The flag set before it stops
  // the chain's end from making another.
  data.start_adscallerobj_when_configured();
  EXPECT_TRUE(ids_at_creation.empty());
  frames(6);
  EXPECT_EQ(ids_at_creation, std::vector<std::string>{"from-local"});
  EXPECT_EQ(chain_lines(), (std::vector<std::string>{"localcomplete", "Accountcomplete",
                                                     "adiconloader"}));
  EXPECT_EQ(icon_loaders, 1);
  EXPECT_TRUE(AdIDs::is_ParsingDone);
}

// Two paths could make an ad caller here: the request that is waiting, and the missing file, which
// on Android ends in one by itself. Together they must still produce just one.
TEST_F(ReaderChainTest, ACallerWaitingForAPackagedFileThatIsMissingIsMadeOnce) {
  hs::set_platform_kind(hs::PlatformKind::android);
  create_reader();
  ReaderXMLData& data = *ReaderXMLController::instance.get();
  data.is_Available_adscallerobj = true;
  data.start_adscallerobj_when_configured();
  frames(3);
  EXPECT_EQ(chain_lines(), std::vector<std::string>{"filenotfound"});
  EXPECT_EQ(ad_callers, 1);
}

// Files that are not XML stop the chain in the stage that brought them.
class NotXmlGlobalFileTest : public ReaderChainTest,
                             public ::testing::WithParamInterface<const char*> {};

// In every document the banner identifier "g" stands before the fault. Finding "local" afterwards
// shows that the whole document is checked first and nothing is taken from the part that could be
// read.
TEST_P(NotXmlGlobalFileTest, StopsTheChain) {
  write_packaged(encrypt(packaged_naming_server(R"(AdmbBan_ID="local")")));
  server.put("/account.xml", encrypt("<C><ADDIDs/></C>"));
  server.put("/global.xml", encrypt(GetParam()));
  create_reader();
  frames(5);
  EXPECT_EQ(chain_lines(), (std::vector<std::string>{"localcomplete", "Accountcomplete"}));
  EXPECT_FALSE(AdIDs::is_ParsingDone);
  EXPECT_EQ(AdIDs::text(AdIDs::Admobbanner), "local");
  EXPECT_EQ(ad_callers, 0);
}

// In order: a second root element, text behind the root, an undefined entity, a reference to
// character zero, a bare ampersand and a bare less-than sign in an attribute value. XML allows
// none of them.
INSTANTIATE_TEST_SUITE_P(
    Malformed, NotXmlGlobalFileTest,
    ::testing::Values("<c><ADDIDs AdmbBan_ID=\"g\"/></c><x/>",
                      "<c><ADDIDs AdmbBan_ID=\"g\"/></c>junk",
                      "<c><ADDIDs AdmbBan_ID=\"g\" AO_N=\"&foo;\"/></c>",
                      "<c><ADDIDs AdmbBan_ID=\"g\" AO_N=\"a&#0;b\"/></c>",
                      "<c><ADDIDs AdmbBan_ID=\"g\" AO_N=\"a & b\"/></c>",
                      "<c><ADDIDs AdmbBan_ID=\"g\" AO_N=\"a<b\"/></c>"));

// A well-formed file without any records counts as a completed stage. The identifier stays without
// a value, which is different from being set to empty text.
TEST_F(ReaderChainTest, FileWithoutRecordsStillMovesTheChainOn) {
  write_packaged(encrypt("<Config><Nothing/></Config>"));
  create_reader();
  frames(3);
  // No account address was given: the chain stops with the reader alive.
  EXPECT_EQ(chain_lines(), (std::vector<std::string>{"localcomplete", "xml path is null"}));
  EXPECT_TRUE(reader_object_alive());
  EXPECT_EQ(ad_callers, 0);
  EXPECT_FALSE(AdIDs::AdmobInter.get().has_value());
}

// A download that fails ends the chain but still hands over: one ad caller is made with the
// packaged identifiers and the reader's object goes away. Parsing is not marked as done, so no
// house-ad loader follows.
TEST_F(ReaderChainTest, FailedDownloadCreatesTheAdCallerOnce) {
  write_packaged(encrypt(packaged_naming_server(R"(AdmbInter_ID="kept")")));
  create_reader();  // the account file is not on the server
  frames(5);
  EXPECT_EQ(chain_lines(), (std::vector<std::string>{"localcomplete", "filenotfound"}));
  EXPECT_EQ(ad_callers, 1);
  EXPECT_EQ(icon_loaders, 0);
  EXPECT_FALSE(reader_object_alive());
  EXPECT_FALSE(AdIDs::is_ParsingDone);
  EXPECT_EQ(AdIDs::text(AdIDs::AdmobInter), "kept");
}

TEST_F(ReaderChainTest, OfflineAfterTheAccountFileEndsWithoutAdCaller) {
  serve_chain(R"(Video_AdOrder="admob")", R"(AdmbBan_ID="never")");
  create_reader();
  frame();  // packaged file applied, account file requested
  ASSERT_EQ(log.count("localcomplete"), 1);
  // The account file arrives; the network drops before the stage step looks.
  hs::force_internet(false);
  frames(4);
  EXPECT_EQ(log.count("Accountcomplete"), 0);
  EXPECT_EQ(ad_callers, 0);
  EXPECT_EQ(icon_loaders, 0);
  EXPECT_FALSE(AdIDs::is_ParsingDone);
  EXPECT_FALSE(reader_object_alive());
  // The account file's own values were applied on arrival, although its stage was never reported
  // as complete. What the lost connection prevents is the step to the global file.
  EXPECT_EQ(ReaderXMLController::adorderhandler.get().tokens(3), std::vector<std::string>{"admob"});
  EXPECT_NE(AdIDs::text(AdIDs::Admobbanner), "never");
}

// Being offline from the start still produces an ad caller, unlike losing the connection after the
// account file has been requested, which ends the chain without one.
TEST_F(ReaderChainTest, OfflineAtStartCreatesTheAdCaller) {
  hs::force_internet(false);
  serve_chain("", "");
  create_reader();
  frames(2);
  EXPECT_TRUE(chain_lines().empty());
  EXPECT_EQ(ad_callers, 1);
  EXPECT_FALSE(reader_object_alive());
  EXPECT_FALSE(AdIDs::is_ParsingDone);
}

// On desktop a missing packaged file is an error that leaves the reader standing and makes no ad
// caller. On Android the same situation is handled like a failed download.
TEST_F(ReaderChainTest, MissingPackagedFileOnDesktopStopsWithAnError) {
  create_reader();
  frames(2);
  EXPECT_EQ(log.count_containing("ex-"), 1);
  EXPECT_TRUE(reader_object_alive());
  EXPECT_EQ(ad_callers, 0);
}

TEST_F(ReaderChainTest, MissingPackagedFileOnAndroidCreatesTheAdCaller) {
  hs::set_platform_kind(hs::PlatformKind::android);
  create_reader();
  frames(2);
  EXPECT_EQ(chain_lines(), std::vector<std::string>{"filenotfound"});
  EXPECT_EQ(ad_callers, 1);
  EXPECT_FALSE(AdIDs::AdmobInter.get().has_value());
}

// A damaged account file ends the chain there, whatever the damage, and keeps what the
// packaged file set. One too large for a configuration is refused while it downloads, like
// any failed download.
TEST_F(ReaderChainTest, DamagedAccountFileStopsTheChainAndKeepsEarlierValues) {
  // Sets the rewarded list to "fb", while the packaged file sets it to "unityad". This text is
  // also served as the global file, so "unityad" at the end proves both that the damaged account
  // file was not applied and that the chain never reached the next stage.
  const std::string good = encrypt(R"(<C><ADDIDs Video_AdOrder="fb"/></C>)");
  const struct {
    const char* what;
    std::string body;
    // Separates two endings. A refused download takes the failed-download path and makes an ad
    // caller; a file that arrives but can't be decrypted or parsed leaves the chain standing with
    // one error line.
    bool refused_download;
  } cases[] = {
      {"wrong password", encrypt(R"(<C><ADDIDs Video_AdOrder="fb"/></C>)", "other-password!"),
       false},
      {"damaged Base64", "*" + good.substr(1), false},
      {"truncated", good.substr(0, good.size() / 2), false},
      {"malformed XML", encrypt(R"(<C><ADDIDs Video_AdOrder="fb"></C>)"), false},
      {"document type",
       encrypt(R"(<!DOCTYPE C [<!ENTITY e "fb">]><C><ADDIDs Video_AdOrder="&e;"/></C>)"), false},
      {"not XML at all", encrypt("just text"), false},
      {"several megabytes", std::string(3 * 1024 * 1024, 'Q'), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Order lists and switches are shared by the whole run, so the values of the previous case
    // must go first. The log and the ad caller count belong to the fixture and are cleared by
    // hand.
    hs::reset_run_state();
    hs::force_internet(true);
    log.clear();
    ad_callers = 0;
    write_packaged(encrypt(packaged_naming_server(R"(Video_AdOrder="unityad")")));
    server.put("/account.xml", c.body);
    server.put("/global.xml", good);
    create_reader();
    frames(4);
    EXPECT_EQ(log.count("localcomplete"), 1);
    EXPECT_EQ(log.count("Accountcomplete"), 0);
    EXPECT_EQ(ReaderXMLController::adorderhandler.get().tokens(3),
              std::vector<std::string>{"unityad"});
    EXPECT_FALSE(AdIDs::is_ParsingDone);
    if (c.refused_download) {
      EXPECT_EQ(log.count("filenotfound"), 1);
      EXPECT_TRUE(log.contains("larger than"));
      EXPECT_EQ(ad_callers, 1);
    } else {
      EXPECT_EQ(log.count_containing("ex-Acount configuration"), 1)
          << ::testing::PrintToString(log.texts());
      // The chain stalls with the reader alive; the placement triggers make the ad caller.
      EXPECT_EQ(ad_callers, 0);
    }
    // After a stall the reader is still there and would run alongside the next case's reader.
    // After a refused download there may be none left, hence the test for null.
    if (auto* reader = engine->find_component<ReaderXMLController>())
      engine->destroy(&reader->object());
    frame();
  }
}

TEST_F(ReaderChainTest, DamagedPackagedFileIsRefusedBeforeItIsRead) {
  const struct {
    const char* what;
    std::string content;
  } cases[] = {
      {"several megabytes", std::string(5 * 1024 * 1024, 'Q')},
      {"plain XML", "<Config><ADDIDs AO_N=\"x\"/></Config>"},
  };
  // The plain XML would be readable if encryption were not required: its AO_N would then appear as
  // the account name. The empty name shows it was turned away.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    write_packaged(c.content);
    create_reader();
    frames(2);
    EXPECT_EQ(log.count_containing("ex-"), 1) << ::testing::PrintToString(log.texts());
    EXPECT_EQ(AdIDs::Account_Name.get(), "");
    if (auto* reader = engine->find_component<ReaderXMLController>())
      engine->destroy(&reader->object());
    frame();
  }
}

TEST_F(ReaderChainTest, ThePasswordNeverReachesTheLog) {
  write_packaged(encrypt(packaged_naming_server(), "other-password!"));
  create_reader();
  frames(2);
  // Makes sure the failed decryption did write its error line; otherwise the check for the
  // password would pass on a log with nothing to search.
  EXPECT_EQ(log.count_containing("ex-"), 1);
  EXPECT_FALSE(log.contains(std::string(AdDefaults::ConfigPassword)));
}

}  // namespace
