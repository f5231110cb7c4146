// The analytics start-up and the share button.
#include <regex>

#include "ads/config/AdIDs.h"
#include "analytics/NativeShareScrript.h"
#include "analytics/UIHandler.h"
#include "common/engine_fixture.h"
#include "core/SavedProgress.h"
#include "platform/services/analytics.h"
#include "platform/services/device.h"
#include "support/temp_dir.h"

namespace {

using hs::analytics::DependencyStatus;

// start_with sets the dependency status and installs the service before it creates the handler, so
// the handler meets the chosen status from its first frame. The engine's object owns the handler;
// the fixture keeps a plain pointer that is valid only while that object lives.
class AnalyticsStartTest : public hs::testing::EngineTest {
 protected:
  void start_with(DependencyStatus status) {
    auto service = std::make_shared<hs::analytics::LocalAnalytics>(data.path().string());
    service->set_dependency_status(status);
    hs::analytics::install_service(service);
    handler = &engine->create_object("UIHandler").add<UIHandler>();
    step(3);
  }
  hs_test::FreshDataDir data;
  UIHandler* handler = nullptr;
};

TEST_F(AnalyticsStartTest, AvailableDependenciesSwitchCollectionOnOnce) {
  // Saved before the handler exists, so collection can start within the three steps of start_with.
  SavedProgress::SetInt(SavedProgress::GDPRConsentAd, 1);  // agreed on an earlier launch
  start_with(DependencyStatus::available);
  EXPECT_EQ(log.count("Enabling data collection."), 1);
  EXPECT_TRUE(AdIDs::Check_Firebase);
  EXPECT_TRUE(handler->firebaseInitialized);
  EXPECT_TRUE(hs::analytics::service().collection_enabled());
}

// A fresh install shows the consent panel: nothing is collected until the player agrees.
TEST_F(AnalyticsStartTest, CollectionWaitsForTheConsent) {
  start_with(DependencyStatus::available);
  // Many more frames than start-up needs, to show that the handler goes on waiting and does not
  // give up or switch collection on by itself.
  step(30);
  EXPECT_EQ(log.count("Enabling data collection."), 0);
  EXPECT_FALSE(AdIDs::Check_Firebase);
  EXPECT_FALSE(hs::analytics::service().collection_enabled());
  SavedProgress::SetInt(SavedProgress::GDPRConsentAd, 1);  // the panel's Agree
  // One frame is enough, because the running handler notices the saved consent without being
  // created again.
  step();
  EXPECT_EQ(log.count("Enabling data collection."), 1);
  EXPECT_TRUE(AdIDs::Check_Firebase);
  EXPECT_TRUE(hs::analytics::service().collection_enabled());
  // The consent stays saved, so these frames check that the handler does not enable collection a
  // second time.
  step(5);
  EXPECT_EQ(log.count("Enabling data collection."), 1);
}

TEST_F(AnalyticsStartTest, UnavailableDependenciesLeaveAnalyticsOff) {
  start_with(DependencyStatus::unavailable_missing);
  // No consent is saved in this test, so the failure is reported without waiting for it.
  EXPECT_EQ(log.count("Could not resolve all Firebase dependencies: UnavailableMissing"), 1);
  EXPECT_FALSE(AdIDs::Check_Firebase);
  EXPECT_FALSE(hs::analytics::service().collection_enabled());
  EXPECT_EQ(handler->dependencyStatus, DependencyStatus::unavailable_missing);
}

class ShareTest : public hs::testing::EngineTest {
 protected:
  // The platform and the package identifier are set before any press; the identifier must turn up
  // in the shared text.
  ShareTest() {
    hs::set_platform_kind(hs::PlatformKind::android);
    hs::set_package_identifier("com.huntscope.game");
    share = &engine->create_object("ShareBtn").add<NativeShareScrript>();
  }
  hs_test::FreshDataDir data;
  NativeShareScrript* share = nullptr;
};

TEST_F(ShareTest, SharesTheTitleAndTheStoreLinkAsPlainText) {
  share->shareImage();
  step(1);
  const auto& started = hs::android::started_activities();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].action, "android.intent.action.SEND");
  EXPECT_EQ(started[0].type, "text/plain");
  const std::string text = started[0].extras.at("android.intent.extra.TEXT");
  // A search limited to position 0 can only match at the start, so this checks a prefix. The title
  // and the message are joined with no space between them.
  EXPECT_EQ(text.rfind("HUNTSCOPEDownload the game on play store at \n  ", 0), 0u) << text;
  EXPECT_NE(text.find("com.huntscope.game"), std::string::npos) << text;
  EXPECT_FALSE(share->isProcessing);
}

TEST_F(ShareTest, TwoPressesInOneFrameShareOnce) {
  share->shareImage();
  share->shareImage();
  // Nothing is stepped between the presses, so the second arrives while the first is still being
  // handled. The extra frame would let a wrongly queued share appear.
  step(2);
  EXPECT_EQ(hs::android::started_activities().size(), 1u);
}

TEST_F(ShareTest, LogsATimeStampedPictureName) {
  share->shareImage();
  step(1);
  const std::regex path(".*/\\d{4}-\\d{2}-\\d{2}-\\d{6}\\.png");
  int matches = 0;
  // regex_match has to cover the whole line, so each line adds 1 only if it is nothing but the
  // picture path.
  for (const std::string& line : log.texts()) matches += std::regex_match(line, path);
  EXPECT_EQ(matches, 1);
  // Stricter than the path pattern: months run from 01 to 12, hours from 00 to 23, minutes and
  // seconds from 00 to 59. The last six digits are the time, so 142530 means 14:25:30.
  EXPECT_TRUE(std::regex_match(
      NativeShareScrript::time_stamp(),
      std::regex("\\d{4}-(0[1-9]|1[0-2])-\\d{2}-([01]\\d|2[0-3])[0-5]\\d[0-5]\\d")));
}

TEST_F(ShareTest, AFailedShareIsLoggedAndTheButtonWorksAgain) {
  share->intentClass = "android.content.NoSuchIntent";
  share->shareImage();
  step(1);
  EXPECT_EQ(log.count_containing("ex-java.lang.ClassNotFoundException"), 1);
  // The flag has to drop on the failure path too, or the next press could not share.
  EXPECT_FALSE(share->isProcessing);
  share->intentClass = "android.content.Intent";
  share->shareImage();
  step(1);
  // The failed press started no activity, so the total is 0 + 1 = 1.
  EXPECT_EQ(hs::android::started_activities().size(), 1u);
}

}  // namespace
