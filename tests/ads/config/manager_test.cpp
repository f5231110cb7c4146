// The placement manager's walks over the order lists, the house-interstitial fallback, the
// rewards it relays, the performance rules and the frame-rate thresholds.
#include <gtest/gtest.h>

#include "ads/config/AdIDs.h"
#include "ads/config/MainAdsManagerController.h"
#include "ads/config/ReaderXMLController.h"
#include "common/engine_fixture.h"
#include "fake_adapters.h"

namespace {

using Events = std::vector<std::string>;

// Runs the placement manager against fake adapters that write each call they receive into one
// shared event list, so a test can compare the exact calls and their order. Manager and fakes sit
// on one "AdsCaller" object, and the house ad shows up as "house.scene" when its scene is built. A
// test sets order lists, switches and readiness first, then runs the placement through
// placement(), which returns only that run's events.
class ManagerTest : public hs::testing::EngineTest {
 protected:
  ManagerTest() {
    engine->set_build_list({{"menu", [](hs::Engine&, hs::Scene&) {}},
                            {"FullScrenInstertitial",
                             [this](hs::Engine&, hs::Scene&) { events.add("house.scene"); }}});
    engine->load_scene_now("menu");
    hs::SceneObject& caller = engine->create_object("AdsCaller");
    manager = &caller.add<MainAdsManagerController>();
    first = &caller.add<adtest::FakeFirstNetwork>(events);
    second = &caller.add<adtest::FakeSecondNetwork>(events);
    banner = &caller.add<adtest::FakeSecondNetworkBanner>(events);
    third = &caller.add<adtest::FakeThirdNetwork>(events);
  }
  // The number picks the list's user: 0 to 2 are interstitial placements, 3 is the rewarded video,
  // 4 holds the performance rules by band and 5 the frame-rate thresholds.
  void lists(int order, const char* text) { ReaderXMLController::add_adorderHandler(order, text); }
  void house_ads_ready() {
    AdIDs::is_ParsingDone = true;
    // The house ad needs parsing done plus one of two flags. This helper sets the first-load flag;
    // the table of walks below sets fullinters_iterate instead, so both ways in are covered.
    AdIDs::fullinters_firstload = true;
  }
  // Runs a placement and the frame in which a requested scene loads.
  Events placement(const std::function<void()>& run) {
    events.events.clear();
    run();
    // A scene requested by the placement loads in the next frame, so without this step
    // "house.scene" would be missing from the result.
    step(1);
    return events.events;
  }

  // These pointers are not owning. They stay usable across scene loads because the object survives
  // them, but dangle once a test destroys that object.
  MainAdsManagerController* manager = nullptr;
  adtest::FakeFirstNetwork* first = nullptr;
  adtest::FakeSecondNetwork* second = nullptr;
  adtest::FakeSecondNetworkBanner* banner = nullptr;
  adtest::FakeThirdNetwork* third = nullptr;
};

TEST_F(ManagerTest, InstanceIsSetAndSurvivesSceneLoads) {
  EXPECT_EQ(MainAdsManagerController::instance.get().get(), manager);
  engine->load_scene_now("menu");
  EXPECT_EQ(MainAdsManagerController::instance.get().get(), manager);
}

// "fb" comes first but has nothing ready, so it is only told to load for a later placement.
// "admob" is ready and shows, which ends the walk before "unityad" is asked, and tempadorder_name
// keeps the token the walk stopped at.
TEST_F(ManagerTest, NotReadyNetworkLoadsAndTheNextReadyOneShows) {
  lists(1, "fb,admob,unityad");
  first->interstitial_ready = true;
  EXPECT_EQ(placement([&] { manager->show_AD_Inster_NOW(1); }),
            (Events{"fb.load_interstitial", "admob.show_interstitial"}));
  EXPECT_EQ(manager->tempadorder_name, "admob");
}

// No fake is ever made ready here, so a network can at most be asked to load or request. "unityad"
// without a ready ad records no call, which is why a list ending in it gives an empty result. The
// "null" case shows the walk stopping early: the "fb" behind it is not even told to load.
TEST_F(ManagerTest, InterstitialWalksByList) {
  const struct {
    const char* what;
    const char* list;
    bool house_ready;
    Events expected;
  } cases[] = {
      // " fb" and "FB" match nothing, nor does the empty last token.
      {"unknown tokens, house ads not ready", "unity,adcolony, fb,FB,", false, {}},
      {"unknown tokens fall back to the house ad",
       "unity,adcolony",
       true,
       {"admob.hide_smartbanner", "house.scene"}},
      {"house ad first", "myinster,fb,admob", true, {"admob.hide_smartbanner", "house.scene"}},
      {"house ad not ready is skipped", "myinster,unityad", false, {}},
      {"networks without adapter never serve", "applovin,irns", false, {}},
      {"rewarded interstitial in an interstitial list",
       "adbrwinster",
       false,
       {"admob.request_reward_interstitial"}},
      {"a configured null ends the walk", "null,fb", false, {}},
      {"an empty list goes straight to the fallback",
       "",
       true,
       {"admob.hide_smartbanner", "house.scene"}},
  };
  // The cases share one manager, so each sets both house-ad flags and replaces list 2; nothing
  // from the case before may decide the result. In some cases the house scene has replaced the
  // menu by then, and the manager lives on.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AdIDs::is_ParsingDone = c.house_ready;
    AdIDs::fullinters_iterate = c.house_ready;
    lists(2, c.list);
    EXPECT_EQ(placement([&] { manager->show_AD_Inster_NOW(2); }), c.expected);
  }
}

// A list that was never filled behaves like an empty one: an interstitial goes to the house ad if
// that is ready. A rewarded placement does nothing even then.
TEST_F(ManagerTest, ListsNeverGivenMeanNoNetwork) {
  EXPECT_TRUE(placement([&] { manager->show_AD_Inster_NOW(0); }).empty());
  house_ads_ready();
  EXPECT_EQ(placement([&] { manager->show_AD_Inster_NOW(0); }),
            (Events{"admob.hide_smartbanner", "house.scene"}));
  EXPECT_TRUE(placement([&] { manager->show_AD_Video(); }).empty());
}

// House ads are ready throughout, yet "myinster" is passed over in the rewarded list and no house
// scene appears at the end. Once "unityad" has a video, the walk stops there and "admob" is no
// longer asked, while "fb", which stands before it, still gets its load call.
TEST_F(ManagerTest, RewardedWalkHasNoFallback) {
  house_ads_ready();
  lists(3, "myinster,fb,unityad,admob");
  EXPECT_EQ(placement([&] { manager->show_AD_Video(); }),
            (Events{"fb.load_video", "admob.request_video"}));
  third->video_ready = true;
  EXPECT_EQ(placement([&] { manager->show_AD_Video(); }),
            (Events{"fb.load_video", "unityad.show_video"}));
}

TEST_F(ManagerTest, RewardedInterstitialServesTheRewardedListAndReportsTheReward) {
  lists(3, "unityad,adbrwinster");
  first->reward_interstitial_ready = true;
  int rewards = 0;
  // The reward is raised with a null sender and null arguments, so a handler must not dereference
  // either.
  MainAdsManagerController::videocomplete.ref().subscribe(
      [&](const void* sender, const AdEventArgs* args) {
        EXPECT_EQ(sender, nullptr);
        EXPECT_EQ(args, nullptr);
        ++rewards;
      });
  EXPECT_EQ(placement([&] { manager->show_AD_Video(); }),
            (Events{"admob.show_reward_interstitial"}));
  manager->give_Reward();  // the adapter reports the ad watched to the end
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(log.count("Manager Controller Give Reward."), 1);

  // Removing the handlers silences the event but not give_Reward itself, which still writes its
  // log line.
  manager->removeall_rewardevent();
  manager->give_Reward();
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(log.count("Manager Controller Give Reward."), 2);
}

// A handler that removes itself must not disturb the raise in progress. In the first raise both
// handlers run, although the first one unsubscribes before the second is reached; in the second
// raise only the remaining one runs.
TEST_F(ManagerTest, HandlersMayUnsubscribeWhileTheRewardIsRaised) {
  RewardEvent& event = MainAdsManagerController::videocomplete.ref();
  int first_calls = 0, second_calls = 0;
  // Declared ahead of the subscription because the handler reads it by reference; by the time the
  // event is raised, subscribe has returned and filled it in.
  RewardEvent::Token first_token = 0;
  first_token = event.subscribe([&](const void*, const AdEventArgs*) {
    ++first_calls;
    MainAdsManagerController::videocomplete.ref().unsubscribe(first_token);
  });
  event.subscribe([&](const void*, const AdEventArgs*) { ++second_calls; });
  manager->give_Reward();
  manager->give_Reward();
  EXPECT_EQ(first_calls, 1);
  EXPECT_EQ(second_calls, 2);
}

// A rule other than "all" sets both network switches, turning one on as well as off: "ap" starts
// with AB on and FB off and ends the other way round. "all" sets Ads_Off and leaves the two
// switches as they were. Matching is exact, so "ALL" and " all" do nothing.
TEST_F(ManagerTest, PerformanceRules) {
  // Each case starts from switches the rule would change, so "unchanged" is visible.
  const struct {
    const char* rule;
    bool start_ab, start_fb;
    bool ads_off, check_ab, check_fb;
    Events calls;
  } cases[] = {
      {"all",
       false,
       false,
       true,
       false,
       false,
       {"admob.hide_admob_smartbanner", "fb.destroy_banner"}},
      {"ap", true, false, false, false, true, {"admob.hide_admob_smartbanner"}},
      {"ab", true, false, false, false, true, {"admob.hide_admob_smartbanner"}},
      {"fp",
       true,
       true,
       false,
       false,
       false,
       {"admob.hide_admob_smartbanner", "fb.destroy_banner"}},
      {"fb", false, true, false, true, false, {"fb.destroy_banner"}},
      {"ir", false, false, false, true, true, {}},
      {"no", false, false, false, true, true, {}},
      {"ALL", false, true, false, false, true, {}},
      {" all", false, true, false, false, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    // Needed for each case, since once "all" has set this switch later rules are no longer
    // applied.
    AdIDs::Ads_Off = false;
    AdIDs::Check_AB = c.start_ab;
    AdIDs::Check_FB = c.start_fb;
    // The tested rule is entry 1 behind a "no". If the manager read entry 0 instead, both switches
    // would come out true and most cases would fail.
    lists(4, (std::string("no,") + c.rule).c_str());
    EXPECT_EQ(placement([&] { manager->Check_AD_performance(1); }), c.calls);
    EXPECT_EQ(AdIDs::Ads_Off.get(), c.ads_off);
    EXPECT_EQ(AdIDs::Check_AB.get(), c.check_ab);
    EXPECT_EQ(AdIDs::Check_FB.get(), c.check_fb);
  }
  // A band without an entry changes nothing.
  AdIDs::Ads_Off = false;
  // The list now has two entries, so band 4 finds none. Starting from false makes a wrongly
  // applied "no" visible, because that rule would turn the switch on.
  AdIDs::Check_AB = false;
  EXPECT_TRUE(placement([&] { manager->Check_AD_performance(4); }).empty());
  EXPECT_FALSE(AdIDs::Check_AB);
}

// Every source is ready, the house ad included, so Ads_Off is the only thing that can keep the
// placements silent. The second rule, "fb", would destroy the banner and clear Check_FB; the last
// check shows it was not applied.
TEST_F(ManagerTest, RuleAllStopsEverythingAfterIt) {
  lists(0, "admob");
  lists(3, "admob");
  lists(4, "all,fb");
  first->interstitial_ready = true;
  first->video_ready = true;
  house_ads_ready();
  manager->Check_AD_performance(0);
  EXPECT_TRUE(AdIDs::Ads_Off);
  EXPECT_TRUE(placement([&] { manager->show_AD_Inster_NOW(0); }).empty());
  EXPECT_TRUE(placement([&] { manager->show_AD_Video(); }).empty());
  EXPECT_TRUE(placement([&] { manager->Check_AD_performance(1); }).empty());
  EXPECT_TRUE(AdIDs::Check_FB);
}

TEST_F(ManagerTest, FrameRateThresholds) {
  lists(5, "12,22,27");
  const std::int32_t expected[] = {12, 22, 27, 18, 18};
  // Entries 3 and 4 don't exist, so each yields 18 and writes one "ex-" line, two in all.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(manager->get_FPSValue(i), expected[i]) << i;
  EXPECT_EQ(log.count_containing("ex-"), 2);
  // The built-in default carries all five, so a file that leaves the list out logs nothing.
  log.clear();
  lists(5, "12,22,27,18,18");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(manager->get_FPSValue(i), expected[i]) << i;
  EXPECT_EQ(log.count_containing("ex-"), 0);

  // Blanks around a number and a leading sign are accepted. Text, an empty token and values beyond
  // 32 bits give 18; 2147483648 is just one above the largest value that fits.
  lists(5, " 40 ,+7,-3,x,2147483648,,99999999999");
  const std::int32_t parsed[] = {40, 7, -3, 18, 18, 18, 18};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(manager->get_FPSValue(i), parsed[i]) << i;
  // The token is remembered before it is converted, so even a number that can't be used is left
  // here.
  EXPECT_EQ(manager->tempadorder_name, "99999999999");
}

TEST_F(ManagerTest, MissingAdapterEndsThePlacementWithAnErrorLine) {
  // All adapters share this object with the fixture's manager, so destroying it removes every one
  // of them. The new manager below then stands on an object without adapters.
  engine->destroy(&second->object());
  step(1);
  lists(1, "fb,admob");
  hs::SceneObject& other = engine->create_object("Manager only");
  auto& lonely = other.add<MainAdsManagerController>();
  // The walk stops at "fb" with one error and doesn't go on to "admob"; the first network's error
  // is counted once further down, and it comes from the rule.
  EXPECT_TRUE(placement([&] { lonely.show_AD_Inster_NOW(1); }).empty());
  EXPECT_EQ(log.count("ex-no second-network adapter"), 1);
  lists(4, "all");
  // The two banner removals fail separately, each with its own line, so the first failure doesn't
  // keep the second from being tried.
  lonely.Check_AD_performance(0);
  EXPECT_TRUE(AdIDs::Ads_Off);  // the switch holds even though no banner could be taken down
  EXPECT_EQ(log.count("ex-no first-network adapter"), 1);
  EXPECT_EQ(log.count("ex-no second-network banner adapter"), 1);
}

}  // namespace
