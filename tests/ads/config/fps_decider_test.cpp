// The device performance rating: measuring, remembering the first measurement, the band's
// rule and the analytics event of the first run.
#include <gtest/gtest.h>

#include <filesystem>

#include "ad_config_fixture.h"
#include "ads/config/AdIDs.h"
#include "ads/config/GM_FPS_Decider.h"
#include "ads/config/MainAdsManagerController.h"
#include "ads/config/ReaderXMLController.h"
#include "common/engine_fixture.h"
#include "core/SavedProgress.h"
#include "fake_adapters.h"
#include "platform/services/analytics.h"
#include "platform/services/files.h"

namespace {

// Rates a simulated device with GM_FPS_Decider and checks what the rating leaves behind in the
// log, the saved progress, the analytics events and the ad switches. The constructor builds one
// "AdsCaller" object with the placement manager and two fake adapters, then fills the rule and
// threshold lists the manager reads. Each test adjusts this shared state first and calls rate_at
// last, because the rating reads the switches, lists and stored average while it runs.
class FpsDeciderTest : public hs::testing::EngineTest {
 protected:
  FpsDeciderTest() {
    data_dir = adtest::per_test_dir("hs-fps-");
    hs::set_data_dir(data_dir);
    hs::analytics::install_service(analytics);
    engine->set_build_list({{"menu", [](hs::Engine&, hs::Scene&) {}}});
    engine->load_scene_now("menu");
    hs::SceneObject& caller = engine->create_object("AdsCaller");
    caller.add<MainAdsManagerController>();
    caller.add<adtest::FakeFirstNetwork>(events);
    // The rule "all" takes banners down through this adapter and the first network's. If either
    // were absent, the manager would log an "ex-" line for it, and the first test's count of
    // exactly two such lines would fail.
    caller.add<adtest::FakeSecondNetworkBanner>(events);
    // The built-in lists of a packaged file that names none.
    ReaderXMLController::add_adorderHandler(4, "all,all,ap");
    // Three of the five thresholds are given. The manager fills the other two with 18, so these
    // tests rate against 12, 22, 27, 18, 18.
    ReaderXMLController::add_adorderHandler(5, "12,22,27");
    AdIDs::Check_Firebase = true;
  }
  ~FpsDeciderTest() override {
    hs::set_data_dir({});
    std::error_code ec;
    // The error_code overload is used because this runs in a destructor: a file that can't be
    // deleted must not throw from here.
    std::filesystem::remove_all(data_dir, ec);
  }

  // Runs one rating at a steady frame rate until it has logged its average.
  void rate_at(int fps) {
    // A fatal assertion needs a function returning void, and it leaves only this function; the
    // calling test goes on with its own checks.
    engine->create_object("Rating").add<GM_FPS_Decider>();
    const float dt = 1.0f / static_cast<float>(fps);
    // Counting what is already logged lets one test rate twice; the second call waits for a new
    // line instead of accepting the first one's.
    const int before = log.count_containing("average_val");
    // The limit is 20 simulated seconds at the requested rate, for example 500 frames of 0.04 s at
    // 25 fps, about twice what a rating takes at normal time scale.
    ASSERT_TRUE(engine->run_until([&] { return log.count_containing("average_val") > before; },
                                  20 * fps, dt));
  }
  std::vector<std::string> analytics_events() const {
    std::vector<std::string> names;
    for (const auto& e : analytics->events()) names.push_back(e.name);
    return names;
  }

  std::filesystem::path data_dir;
  std::shared_ptr<hs::analytics::LocalAnalytics> analytics =
      std::make_shared<hs::analytics::LocalAnalytics>();
};

TEST_F(FpsDeciderTest, FirstRunStoresTheAverageReportsItsBandAndAppliesItsRule) {
  analytics->set_collection_enabled(true);
  rate_at(25);
  EXPECT_EQ(log.count("average_val25"), 1);
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::GM_FPS_D), 25);
  // 25 lies between the thresholds 22 and 27, which is band 1, and this is the event of that band.
  EXPECT_EQ(analytics_events(), std::vector<std::string>{"APPQUIT_SM"});
  EXPECT_TRUE(AdIDs::Ads_Off);                // rule entry 1 is "all"
  EXPECT_EQ(log.count_containing("ex-"), 2);  // thresholds 3 and 4 are not in the list
}

TEST_F(FpsDeciderTest, LaterRunsUseTheStoredAverage) {
  SavedProgress::SetInt(SavedProgress::GM_FPS_D, 25);
  rate_at(8);  // below T0: the device is busy this time, nothing applies
  EXPECT_EQ(log.count("average_val8"), 1);
  EXPECT_FALSE(AdIDs::Ads_Off);
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::GM_FPS_D), 25);

  rate_at(30);  // the stored 25 decides: band "low", rule "all"
  EXPECT_EQ(log.count("average_val30"), 1);
  EXPECT_TRUE(AdIDs::Ads_Off);
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::GM_FPS_D), 25);
  EXPECT_TRUE(analytics_events().empty());
}

// 11 is under the lowest threshold, 12, so the band is -1 and there is no rule entry to look up.
// Storing the average and sending the event don't depend on a valid band.
TEST_F(FpsDeciderTest, SlowFirstRunIsStoredButAppliesNoRule) {
  analytics->set_collection_enabled(true);
  rate_at(11);
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::GM_FPS_D), 11);
  EXPECT_EQ(analytics_events(), std::vector<std::string>{"APPQUIT_Quit"});
  EXPECT_FALSE(AdIDs::Ads_Off);
  EXPECT_TRUE(AdIDs::Check_AB);
}

TEST_F(FpsDeciderTest, NoEventWhileAnalyticsIsNotReady) {
  // Collection stays enabled below, so this switch alone accounts for the missing event.
  AdIDs::Check_Firebase = false;
  analytics->set_collection_enabled(true);
  rate_at(40);
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::GM_FPS_D), 40);
  EXPECT_TRUE(analytics_events().empty());
  EXPECT_FALSE(AdIDs::Ads_Off);  // very high: entry 4 is not in the list
}

TEST_F(FpsDeciderTest, SamplesFollowTheTimeScale) {
  engine->time().time_scale = 0.5f;
  engine->create_object("Rating").add<GM_FPS_Decider>();
  // 570 frames of 1/30 s are 19 real seconds but 9.5 scaled ones, still too few. The next 60
  // frames bring the scaled time to 10.5 s, and the rating finishes.
  engine->run_frames(19 * 30, 1.0f / 30);
  EXPECT_FALSE(log.contains("average_val"));
  engine->run_frames(2 * 30, 1.0f / 30);
  // The average is 30 and not 60: sampling waits in scaled time, but the rate comes from the
  // unscaled frame time.
  EXPECT_EQ(log.count("average_val30"), 1);
}

TEST(FpsBands, DefaultThresholdsLeaveMediumAndHighUnreachable) {
  // Band 1 includes its upper end, so 27 is still band 1 and 28 is past it. With the fourth
  // threshold at 18, below the third, no average fits bands 2 or 3, and 28 goes straight to band
  // 4.
  const std::int32_t t[5] = {12, 22, 27, 18, 18};
  const struct {
    std::int32_t average;
    int band;
  } cases[] = {{11, -1}, {12, 0}, {21, 0}, {22, 1}, {27, 1}, {28, 4}, {200, 4}};
  for (const auto& c : cases) EXPECT_EQ(GM_FPS_Decider::band_of(c.average, t), c.band) << c.average;
  // Thresholds that keep rising open the two middle bands: 35 falls between 30 and 40, 45 between
  // 40 and 50.
  const std::int32_t rising[5] = {10, 20, 30, 40, 50};
  EXPECT_EQ(GM_FPS_Decider::band_of(35, rising), 2);
  EXPECT_EQ(GM_FPS_Decider::band_of(45, rising), 3);
  EXPECT_EQ(GM_FPS_Decider::band_of(55, rising), 4);
}

}  // namespace
