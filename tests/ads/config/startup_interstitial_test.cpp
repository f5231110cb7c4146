// The second network's start-up interstitial: scheduled 1.5 s after the packaged file on
// Android, tried on up to three identifiers, and never run once the reader is gone.
#include <gtest/gtest.h>

#include "ad_config_fixture.h"
#include "platform/ad_sdk/ad_sdk.h"
#include "support/ad_fake.h"

namespace {

using adtest::encrypt;

// Runs the reader as on Android with a fake ad backend that records every call, and steps past the
// 1.5 s delay at 60 frames a second. Whether the scheduled interstitial starts depends on the
// reader still being alive, so the tests steer that through the files: a complete chain removes
// the reader, while a packaged file without an account address leaves it standing. The fake must
// be installed before the reader is created, since the reader initializes the network early on.
class StartupInterstitialTest : public adtest::ReaderTest {
 protected:
  StartupInterstitialTest() {
    hs::set_platform_kind(hs::PlatformKind::android);
    hs::ads::install_backend(fake);
  }
  // The recorded lines also carry the identifier, as in "fb.interstitial.create fb-one"; the count
  // covers all of them.
  int interstitials_created() const { return fake->count_calls("fb.interstitial.create"); }

  // Shared with the installed backend, so tests can script load results and read calls while the
  // reader uses the same object. As a member it exists before the constructor body installs it.
  std::shared_ptr<hs::ads::AdFake> fake = std::make_shared<hs::ads::AdFake>();
};

TEST_F(StartupInterstitialTest, DoesNotRunWhenTheReaderIsGoneWithinTheDelay) {
  write_packaged(encrypt(packaged_naming_server(R"(FbInter_ID="startup-1")")));
  server.put("/account.xml", encrypt("<C/>"));
  server.put("/global.xml", encrypt("<C/>"));
  create_reader();
  frames(5);
  ASSERT_EQ(log.count("globalcomplete"), 1);
  ASSERT_FALSE(reader_object_alive());
  // Well beyond the delay, so a start that still fired without its reader would be recorded. The
  // network itself was initialized once, before the reader went away.
  frames(150);  // 2.5 s
  EXPECT_EQ(interstitials_created(), 0);
  EXPECT_EQ(fake->count_calls("fb.initialize"), 1);
}

TEST_F(StartupInterstitialTest, TriesThreeIdentifiersThenShowsTheOneThatLoads) {
  // No account address: the chain stops with the reader alive, so the delay runs out.
  write_packaged(encrypt(
      R"(<C><ADDIDs FbInter_ID="fb-one" FbInterN_ID="fb-two" FbInterN2_ID="fb-three"/></C>)"));
  fake->script_load("fb-one", hs::ads::LoadOutcome::fail("No fill"));
  // Nothing is scripted for "fb-three", so it gets the fake's default result and loads.
  fake->script_load("fb-two", hs::ads::LoadOutcome::fail("Timeout"));
  create_reader();
  frames(80);  // 1.33 s
  EXPECT_EQ(interstitials_created(), 0);
  // 100 frames in all are 1.67 s, just past the delay, which leaves time for all three attempts.
  frames(20);
  // Each interstitial is disposed before the next is created, so no two exist at once. The one
  // shown is disposed after it closes.
  EXPECT_EQ(fake->calls(), (std::vector<std::string>{
                               "fb.initialize",
                               "fb.interstitial.create fb-one",
                               "fb.interstitial.register fb-one xml_Readerobj",
                               "fb.interstitial.load fb-one",
                               "fb.interstitial.dispose fb-one",
                               "fb.interstitial.create fb-two",
                               "fb.interstitial.register fb-two xml_Readerobj",
                               "fb.interstitial.load fb-two",
                               "fb.interstitial.dispose fb-two",
                               "fb.interstitial.create fb-three",
                               "fb.interstitial.register fb-three xml_Readerobj",
                               "fb.interstitial.load fb-three",
                               "fb.interstitial.show fb-three",
                               "fb.interstitial.close watched fb-three",
                               "fb.interstitial.dispose fb-three",
                           }));
  const std::vector<std::string> expected_lines = {
      "Interstitial ad fb failed to load with error: No fill",
      "Interstitial ad fb failed to load with error: Timeout", "Interstitial ad fb loaded.",
      "Interstitial ad did close."};
  std::vector<std::string> lines;
  for (const std::string& t : log.texts())
    if (t.rfind("Interstitial ad", 0) == 0) lines.push_back(t);
  EXPECT_EQ(lines, expected_lines);
}

TEST_F(StartupInterstitialTest, GivesUpAfterTheThirdIdentifier) {
  write_packaged(encrypt(R"(<C><ADDIDs FbInter_ID="a" FbInterN_ID="b" FbInterN2_ID="c"/></C>)"));
  fake->set_default_load(hs::ads::LoadOutcome::fail("No fill"));
  create_reader();
  // 200 frames are 3.33 s, long enough for a fourth attempt to show up if failures kept leading to
  // another try.
  frames(200);
  EXPECT_EQ(interstitials_created(), 3);
  EXPECT_EQ(fake->count_calls("fb.interstitial.show"), 0);
  EXPECT_EQ(log.count("Interstitial ad fb failed to load with error: No fill"), 3);
  ASSERT_TRUE(ReaderXMLController::instance.get());
  // The last failed interstitial is released too, not left behind in the reader's data.
  EXPECT_FALSE(ReaderXMLController::instance.get()->interstitialAd);
}

TEST_F(StartupInterstitialTest, NotOnDesktopNorOffline) {
  write_packaged(encrypt(R"(<C><ADDIDs FbInter_ID="a"/></C>)"));
  hs::set_platform_kind(hs::PlatformKind::desktop);
  create_reader();
  // Two seconds with a living reader, as no account address is given. The missing start is
  // therefore due to the platform and not to a reader that has gone.
  frames(120);
  EXPECT_EQ(interstitials_created(), 0);
  EXPECT_EQ(fake->count_calls("fb.initialize"), 0);

  hs::set_platform_kind(hs::PlatformKind::android);
  hs::force_internet(false);
  create_reader();
  frames(120);
  EXPECT_EQ(interstitials_created(), 0);
  EXPECT_EQ(ad_callers, 1);  // offline after the packaged file: the chain ends at once
}

}  // namespace
