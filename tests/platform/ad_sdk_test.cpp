/*
 * Checks how ads of three networks load, show, pay and close, against two backends: AdFake, which
 * follows scripted outcomes, and AdSandbox, which applies latency, fill rates and id checks read
 * from text settings. A test creates ads through a backend's network object, adds handlers that
 * record what they hear, calls load or show and then polls, because the handlers run in a later
 * poll and not inside the call. Time is whatever the test passes to poll, so most tests need no
 * engine. The last fixture instead lets the engine do the polling.
 */
#include "platform/ad_sdk/ad_sdk.h"
#include "support/ad_fake.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/engine_fixture.h"
#include "platform/core/random.h"
#include "platform/core/run_state.h"
#include "support/temp_dir.h"

namespace {

namespace ads = hs::ads;
using Events = std::vector<std::string>;

// The ids differ in their last part so that AdFake can be given a separate load outcome for each
// one.
const std::string kUnit1 = "ca-app-pub-1234567890123456/1111111111";
const std::string kUnit2 = "ca-app-pub-1234567890123456/2222222222";
const std::string kUnit3 = "ca-app-pub-1234567890123456/3333333333";

class AdSdkTest : public ::testing::Test {
 protected:
  // Run state outlives a single test: it includes the installed backend, which a reset removes.
  // Clearing it first keeps one test from affecting the next.
  void SetUp() override { hs::reset_run_state(); }
  // One poll per simulated frame of 1/60 s.
  void frames(ads::AdBackend& backend, int n) {
    // The clock moves on before the poll, so the first poll is at 1/60 s and not 0. It carries on
    // from one call to the next, so time does not run backwards within a test.
    for (int i = 0; i < n; ++i) backend.poll(clock += 1.0 / 60.0);
  }
  double clock = 0;
  Events events;
};

// The three-identifier fallback as an adapter drives it: each failure asks for the next id.
TEST_F(AdSdkTest, FakeDeliversScriptedOutcomesOnLaterPollsInOrder) {
  ads::AdFake fake;
  fake.script_load(kUnit1, ads::LoadOutcome::fail("No fill"));
  fake.script_load(kUnit2, ads::LoadOutcome::fail("Network error"));
  const std::vector<std::string> ids = {kUnit1, kUnit2, kUnit3};
  std::shared_ptr<ads::FirstInterstitialAd> ad;
  // A std::function, so that the body can call itself through the reference capture. The handlers
  // take step by value because they run after the request call that set it has returned.
  std::function<void(std::size_t)> request = [&](std::size_t step) {
    // On a retry this runs inside the failed ad's own handler and drops the test's reference to
    // that ad, so the backend has to cope with an ad being let go of in the middle of its
    // callback.
    ad = fake.first().create_interstitial(ids[step]);
    ad->loaded += [&, step] { events.push_back("loaded " + std::to_string(step)); };
    ad->failed_to_load += [&, step](const ads::AdError& e) {
      events.push_back("failed " + std::to_string(step) + ": " + e.get_message());
      if (step + 1 < ids.size()) request(step + 1);
    };
    ad->load();
  };
  request(0);
  EXPECT_TRUE(events.empty()) << "no callback runs inside the call that caused it";
  frames(fake, 1);
  // The retry was requested during this poll, and its result waits for the next one. A chain of
  // failures therefore takes one poll per id.
  EXPECT_EQ(events, Events{"failed 0: No fill"});
  frames(fake, 2);
  // The third id has no scripted outcome, and an unscripted load succeeds.
  EXPECT_EQ(events, (Events{"failed 0: No fill", "failed 1: Network error", "loaded 2"}));
  EXPECT_TRUE(ad->is_loaded());
  EXPECT_EQ(fake.count_calls("admob.interstitial.load"), 3);
  EXPECT_EQ(fake.calls()[0], "admob.interstitial.create " + kUnit1);
}

TEST_F(AdSdkTest, FullScreenAdsReportInTheirNetworksOrder) {
  ads::AdFake fake;
  // Scripted shows are used up in order: the first ad shown is watched to the end, the second is
  // skipped.
  fake.script_show(true);
  fake.script_show(false);
  auto watched = fake.first().create_rewarded(kUnit1);
  auto skipped = fake.first().create_rewarded(kUnit2);
  for (auto [ad, name] : {std::pair{watched, "w"}, std::pair{skipped, "s"}}) {
    // The handlers outlive this pass of the loop, so each keeps its own copy of the name. The copy
    // also avoids capturing a structured binding, which lambdas cannot do before C++20.
    const std::string n = name;
    ad->opening += [&, n] { events.push_back(n + " opening"); };
    ad->user_earned_reward += [&, n](const ads::Reward&) { events.push_back(n + " reward"); };
    ad->closed += [&, n] { events.push_back(n + " closed"); };
    ad->load();
  }
  frames(fake, 1);
  watched->show();
  // Three polls let the first ad open, pay and close before the second is shown; two full-screen
  // ads are not up together here.
  frames(fake, 3);
  skipped->show();
  frames(fake, 3);
  // The reward comes before the close, and the skipped ad closes without one.
  EXPECT_EQ(events, (Events{"w opening", "w reward", "w closed", "s opening", "s closed"}));

  events.clear();
  auto video = fake.second().create_rewarded_video("123_456");
  video->register_owner("FBEventHandler");
  video->will_log_impression += [&] { events.push_back("impression"); };
  video->complete += [&] { events.push_back("complete"); };
  video->did_succeed += [&] { events.push_back("succeed"); };
  video->did_close += [&] { events.push_back("close"); };
  EXPECT_FALSE(video->show()) << "nothing loaded yet";
  video->load();
  frames(fake, 1);
  EXPECT_TRUE(video->show());
  frames(fake, 3);
  // The script is used up by now, and a show without a script counts as watched to the end. This
  // network reports the finished video before the reward's success, and the close last.
  EXPECT_EQ(events, (Events{"impression", "complete", "succeed", "close"}));
}

TEST_F(AdSdkTest, ThirdNetworkPlacementsReportFinishedSkippedOrFailed) {
  ads::AdFake fake;
  ads::ThirdNetworkSdk& third = fake.third();
  EXPECT_TRUE(third.is_supported());
  EXPECT_FALSE(third.is_ready("video"));
  // This network has no load call: initializing it is enough, and its placements become ready by
  // the next poll.
  third.initialize("1234567", true);
  EXPECT_TRUE(third.is_initialized());
  frames(fake, 1);
  ASSERT_TRUE(third.is_ready("video"));
  ASSERT_TRUE(third.is_ready("rewardedVideo"));
  ads::ShowOptions options;
  options.result_callback = [&](ads::ShowResult r) {
    events.push_back(std::string(ads::show_result_name(r)));
  };
  fake.script_show(false);
  third.show("rewardedVideo", options);
  EXPECT_FALSE(third.is_ready("rewardedVideo"));
  // The refused show still answers through its callback, with Failed.
  third.show("rewardedVideo", options);  // on screen, so not ready
  frames(fake, 4);                       // closes, then the network reloads the placement by itself
  ASSERT_TRUE(third.is_ready("rewardedVideo"));
  third.show("rewardedVideo", options);
  frames(fake, 3);
  // Failed comes first although it belongs to the second call: that call was refused while the
  // first ad was still up. Skipped is the scripted first show, and Finished is the show after the
  // reload.
  EXPECT_EQ(events, (Events{"Failed", "Skipped", "Finished"}));
  EXPECT_EQ(fake.count_calls("unityad.show"), 3);
}

TEST_F(AdSdkTest, RewardedInterstitialLoadGivesTheAdOrTheError) {
  ads::AdFake fake;
  fake.script_load(kUnit1, ads::LoadOutcome::fail("Request Error: No ad to show."));
  std::shared_ptr<ads::FirstRewardedInterstitialAd> ad;
  // Either the ad or the error is given, so the error is read only when there is no ad. The ad is
  // tested before it is moved from. Both loads share this callback, so ad ends up with the result
  // of the second.
  auto remember = [&](std::shared_ptr<ads::FirstRewardedInterstitialAd> a, const ads::AdError* e) {
    events.push_back(a ? "ad" : "error " + e->message);
    ad = std::move(a);
  };
  fake.first().load_rewarded_interstitial(kUnit1, {}, remember);
  fake.first().load_rewarded_interstitial(kUnit2, {}, remember);
  frames(fake, 1);
  // Both results arrive in one poll, in the order the loads were made.
  EXPECT_EQ(events, (Events{"error Request Error: No ad to show.", "ad"}));
  ASSERT_TRUE(ad);
  ad->failed_to_present +=
      [&](const ads::AdError& e) { events.push_back("present failed: " + e.message); };
  int rewards = 0;
  ad->show([&](const ads::Reward&) { ++rewards; });
  frames(fake, 3);
  // An ad of this kind can be shown once. The second show pays nothing and reports through
  // failed_to_present, so rewards stays at 1.
  ad->show([&](const ads::Reward&) { ++rewards; });
  frames(fake, 3);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(events.back(), "present failed: The ad has already been shown.");
}

TEST_F(AdSdkTest, DestroyedAdsHearNothingMoreExceptTheCloseOfOneOnShow) {
  ads::AdFake fake;
  auto dropped = fake.first().create_interstitial(kUnit1);
  dropped->loaded += [&] { events.push_back("dropped loaded"); };
  dropped->load();
  // Destroyed before any poll, so its finished load must not be reported; the expected events
  // below have no "dropped loaded".
  dropped->destroy();
  // Destroying the showing ad from its own opening handler, as the adapter's reload does:
  // the ad is still on screen, and its close is still reported.
  auto shown = fake.first().create_interstitial(kUnit2);
  // shown is captured by reference, so the assignment replaces the very ad whose handler is
  // running. It has to be destroyed first, while the variable still refers to it.
  shown->opening += [&] {
    events.push_back("opening");
    shown->destroy();
    shown = fake.first().create_interstitial(kUnit3);
  };
  shown->closed += [&] { events.push_back("closed"); };
  shown->load();
  frames(fake, 1);
  shown->show();
  frames(fake, 4);
  EXPECT_EQ(events, (Events{"opening", "closed"}));
  // The replacement ad was created but not loaded or shown, so nothing is on screen once the first
  // has closed.
  EXPECT_FALSE(fake.full_screen().has_value());
}

TEST_F(AdSdkTest, AnAdOnShowThatItsOwnerLetGoOfStillPaysAndCloses) {
  ads::AdFake fake;
  // Keeps the ad up until close_full_screen, which leaves time to let go of it while it is
  // showing.
  fake.set_auto_close(false);
  auto video = fake.second().create_rewarded_video("fbvideo");
  video->complete += [&] { events.push_back("complete"); };
  video->did_close += [&] { events.push_back("did_close"); };
  video->load();
  frames(fake, 1);
  ASSERT_TRUE(video->show());
  frames(fake, 1);
  video->dispose();
  // After dispose and reset the test holds nothing of the ad. The backend has to keep it and its
  // handlers alive until the close has been reported.
  video.reset();
  fake.close_full_screen();
  frames(fake, 2);
  EXPECT_EQ(events, (Events{"complete", "did_close"}));
}

TEST_F(AdSdkTest, AdsOutlivingTheirBackendDoNothing) {
  std::shared_ptr<ads::FirstInterstitialAd> ad;
  std::shared_ptr<ads::SecondAdView> view;
  {
    // The inner scope ends the backend while a load is still pending and both ads are held outside
    // it.
    ads::AdFake fake;
    ad = fake.first().create_interstitial(kUnit1);
    view = fake.second().create_ad_view("123_456", ads::SecondAdSize::banner_height_50);
    ad->load();
  }
  // From here each call has to return quietly without its backend, including another load, a show
  // and the final destroy. Where there is a result it is false.
  ad->load();
  ad->show();
  EXPECT_FALSE(ad->is_loaded());
  view->register_owner("panel");
  EXPECT_FALSE(view->show(ads::ScreenPosition::bottom, 320));
  ad->destroy();
  view->dispose();
}

TEST_F(AdSdkTest, SandboxAppliesLatencyFillAndUnitIdForms) {
  const auto parsed =
      ads::parse_sandbox_settings("admob.interstitial=0, latency=1.5\nfb.latency=0.5 # quick");
  ASSERT_TRUE(parsed.ok) << parsed.error;
  ads::AdSandbox sandbox(parsed.settings);
  // outcome is only the beginning of the expected event, so the sandbox may add detail after it.
  // The first id is well formed and fails through the fill rate of 0; the others fail for their
  // form, whether empty, too few digits, or a space in place of the slash.
  const struct {
    std::string id;
    const char* outcome;
  } cases[] = {
      {kUnit1, "failed No fill"},
      {"", "failed Invalid ad unit id: empty"},
      {"ca-app-pub-123/456", "failed Invalid ad unit id"},
      {"ca-app-pub-1234567890123456 1111111111", "failed Invalid ad unit id"},
  };
  // Holds every ad until its result arrives; the loop variable alone would let go of it at the end
  // of each pass.
  std::vector<std::shared_ptr<ads::FirstInterstitialAd>> keep;
  for (const auto& c : cases) {
    auto ad = sandbox.first().create_interstitial(c.id);
    ad->failed_to_load += [&](const ads::AdError& e) { events.push_back("failed " + e.message); };
    ad->loaded += [&] { events.push_back("loaded"); };
    ad->load();
    keep.push_back(ad);
  }
  auto fb = sandbox.second().create_interstitial("123_456");
  fb->did_load += [&] { events.push_back("fb loaded"); };
  fb->load();
  // Nothing has been polled yet, so the loads count from time 0.
  sandbox.poll(0.49);
  EXPECT_TRUE(events.empty());
  sandbox.poll(0.5);
  EXPECT_EQ(events, Events{"fb loaded"});
  sandbox.poll(1.49);
  EXPECT_EQ(events.size(), 1u);
  sandbox.poll(1.5);
  // One event from the second network plus four failures. Malformed ids wait out the latency like
  // any other load and do not fail at once.
  ASSERT_EQ(events.size(), 1u + std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // rfind with position 0 looks at the start of the string only, so a result of 0 means that the
    // event begins with the expected text.
    EXPECT_EQ(events[i + 1].rfind(cases[i].outcome, 0), 0u) << events[i + 1];
  }
}

TEST_F(AdSdkTest, SandboxFullScreenAdsStayUpUntilClosedAndBannersHavePlaces) {
  ads::AdSandbox sandbox(ads::parse_sandbox_settings("latency=0,reward_seconds=5").settings);
  auto video = sandbox.first().create_rewarded(kUnit1);
  int rewards = 0;
  video->user_earned_reward += [&](const ads::Reward&) { ++rewards; };
  video->load();
  sandbox.poll(1.0);
  video->show();
  sandbox.poll(2.0);
  ASSERT_TRUE(sandbox.full_screen().has_value());
  EXPECT_TRUE(sandbox.full_screen()->rewarded);
  // Shown when the clock stood at 1.0 and polled at 2.0, so one of the five seconds is gone and
  // four remain.
  EXPECT_DOUBLE_EQ(sandbox.reward_countdown(), 4.0);
  sandbox.poll(100.0);
  ASSERT_TRUE(sandbox.full_screen().has_value()) << "a shown ad waits for the user";
  // By now the ad has been up for 99 s, well past the five needed, so this close pays. The reward
  // and the removal are checked after the next poll.
  sandbox.close_full_screen();
  sandbox.poll(100.1);
  EXPECT_FALSE(sandbox.full_screen().has_value());
  EXPECT_EQ(rewards, 1);

  auto early = sandbox.first().create_rewarded(kUnit2);
  early->user_earned_reward += [&](const ads::Reward&) { ++rewards; };
  early->load();
  sandbox.poll(101);
  early->show();
  sandbox.poll(102);
  // Shown at 101 and closed at 102, so four seconds are still missing and the count stays at 1.
  sandbox.close_full_screen();  // one second in: no reward
  sandbox.poll(103);
  EXPECT_EQ(rewards, 1);

  auto top =
      sandbox.first().create_banner_view(kUnit3, ads::BannerSize::banner, ads::ScreenPosition::top);
  auto rect = sandbox.second().create_ad_view("123_789", ads::SecondAdSize::rectangle_height_250);
  top->load();
  rect->load();
  sandbox.poll(104);
  EXPECT_TRUE(rect->show(ads::ScreenPosition::top_left, 300));
  top->hide();
  // A hidden banner stays in the list with visible set to false, so code that draws or hit-tests
  // banners has to check that flag.
  const auto banners = sandbox.banners();
  ASSERT_EQ(banners.size(), 2u);
  EXPECT_EQ(banners[0].position, ads::ScreenPosition::top);
  EXPECT_FALSE(banners[0].visible);
  EXPECT_EQ(banners[0].height, 50.f);
  EXPECT_EQ(banners[1].position, ads::ScreenPosition::top_left);
  EXPECT_TRUE(banners[1].visible);
  EXPECT_EQ(banners[1].width, 300.f);
  EXPECT_EQ(banners[1].height, 250.f);
}

TEST_F(AdSdkTest, SandboxFillRepeatsWithTheSeed) {
  auto run = [](std::uint64_t seed) {
    // Fill is drawn from the shared random generator, so seeding at the start of each run makes
    // the whole pattern depend on the seed alone.
    hs::random::seed(seed);
    ads::AdSandbox sandbox(ads::parse_sandbox_settings("fill=0.5,latency=0").settings);
    std::string pattern;
    std::vector<std::shared_ptr<ads::SecondInterstitialAd>> ads_made;
    for (int i = 0; i < 40; ++i) {
      auto ad = sandbox.second().create_interstitial("123_456");
      ad->did_load += [&pattern] { pattern += 'L'; };
      ad->did_fail += [&pattern](const std::string&) { pattern += 'f'; };
      ad->load();
      ads_made.push_back(ad);
    }
    // With no latency all 40 loads are due, so a single poll delivers every result, one letter
    // each.
    sandbox.poll(1);
    return pattern;
  };
  const std::string first = run(42);
  EXPECT_EQ(first.size(), 40u);
  // Both letters have to occur. A sandbox that always filled or never filled would also repeat
  // itself and pass the comparison below.
  EXPECT_NE(first.find('L'), std::string::npos);
  EXPECT_NE(first.find('f'), std::string::npos);
  EXPECT_EQ(run(42), first);
}

TEST_F(AdSdkTest, SandboxSettingsRejectMalformedEntries) {
  // The most specific entry wins. For the first network's banner admob.banner=0 beats admob=0.5,
  // its interstitial falls back to 0.5, and the second network, with no entry of its own, gets the
  // general 0.25. Without a latency entry the first network uses the default of 1 s.
  const auto good = ads::parse_sandbox_settings(
      "fill=0.25,admob=0.5,admob.banner=0,unityad.latency=3,reward_seconds=2");
  ASSERT_TRUE(good.ok) << good.error;
  EXPECT_DOUBLE_EQ(good.settings.fill_rate(ads::Network::first, ads::AdKind::banner), 0.0);
  EXPECT_DOUBLE_EQ(good.settings.fill_rate(ads::Network::first, ads::AdKind::interstitial), 0.5);
  EXPECT_DOUBLE_EQ(good.settings.fill_rate(ads::Network::second, ads::AdKind::banner), 0.25);
  EXPECT_DOUBLE_EQ(good.settings.load_latency(ads::Network::third), 3.0);
  EXPECT_DOUBLE_EQ(good.settings.load_latency(ads::Network::first), 1.0);
  // In turn: no value, a word for a number, a rate above 1, an unknown ad kind, an unknown
  // network, a negative time, and text after the number.
  for (const char* bad : {"admob.interstitial", "admob.interstitial=half", "admob.interstitial=1.5",
                          "admob.video=0.5", "applovin=1", "latency=-1", "fill=0.5x"}) {
    const auto r = ads::parse_sandbox_settings(bad);
    EXPECT_FALSE(r.ok) << bad;
    // The message has to quote the entry, so that a user can find it in a longer list.
    EXPECT_NE(r.error.find(bad), std::string::npos) << r.error;
  }
}

TEST_F(AdSdkTest, SandboxSettingsComeFromAFileWithComments) {
  hs_test::TempDir dir;
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the file is read below.
  std::ofstream(dir / "ads.txt")
      << "# slow second network\nfb.latency=4\n\nadmob.rewarded=0.1  # rare\n";
  // A leading @ names a file to read; without it the option is the settings text itself, as in the
  // last check.
  const auto from_file = ads::sandbox_settings_from_option("@" + (dir / "ads.txt").string());
  ASSERT_TRUE(from_file.ok) << from_file.error;
  EXPECT_DOUBLE_EQ(from_file.settings.load_latency(ads::Network::second), 4.0);
  EXPECT_DOUBLE_EQ(from_file.settings.fill_rate(ads::Network::first, ads::AdKind::rewarded), 0.1);
  // A file that is not there is an error and does not quietly give the default settings.
  EXPECT_FALSE(ads::sandbox_settings_from_option("@" + (dir / "none.txt").string()).ok);
  EXPECT_TRUE(ads::sandbox_settings_from_option("fb=0").ok);
}

// The engine polls the installed backend on its real clock, once per frame.
class AdEngineTest : public hs::testing::EngineTest {};

TEST_F(AdEngineTest, EnginePollsTheInstalledBackend) {
  auto sandbox =
      std::make_shared<ads::AdSandbox>(ads::parse_sandbox_settings("latency=0.5").settings);
  ads::install_backend(sandbox);
  auto ad = ads::second_network().create_interstitial("123_456");
  bool loaded = false;
  ad->did_load += [&] { loaded = true; };
  ad->load();
  // 20 steps must end short of the 0.5 s latency and 35 must pass it, so these counts depend on
  // the length of the engine's test step.
  step(20);
  EXPECT_FALSE(loaded);
  step(15);
  EXPECT_TRUE(loaded);
  hs::reset_run_state();
  // The local pointer still holds the sandbox, so this checks that the reset uninstalled it, not
  // that it was destroyed.
  EXPECT_EQ(ads::installed_backend(), nullptr);
}

}  // namespace
