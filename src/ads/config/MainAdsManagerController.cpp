/*
 * Walks a numbered list of network tokens until one network shows an ad, and applies the
 * configured rules that switch networks off. Each walk fetches its tokens one by one through
 * get_NetworkName and hands them to a dispatcher, which calls the function for that network and
 * kind of ad; a true result ends the walk. The order lists belong to ReaderXMLController and the
 * switches to AdIDs, so what happens here depends on how far the configuration has been applied.
 * Exceptions inside a walk or a rule are logged and go no further.
 */
#include "ads/config/MainAdsManagerController.h"

#include <limits>
#include <stdexcept>

#include "ads/config/AdIDs.h"
#include "ads/config/AdNetworkAdapters.h"
#include "ads/config/AdOrder.h"
#include "ads/config/ReaderXMLController.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace {

// A missing adapter ends the placement with an "ex-" line.
template <class Adapter>
Adapter& adapter(const char* what) {
  // Looked up anew on every call, so an adapter that registers late is found and one that has gone
  // is not used.
  Adapter* a = Adapter::instance.get().get();
  if (!a) throw std::runtime_error(std::string("no ") + what + " adapter");
  return *a;
}

FirstNetworkAds& first_network() {
  return adapter<FirstNetworkAds>("first-network");
}
SecondNetworkAds& second_network() {
  return adapter<SecondNetworkAds>("second-network");
}
SecondNetworkBanner& second_network_banner() {
  return adapter<SecondNetworkBanner>("second-network banner");
}
ThirdNetworkAds& third_network() {
  return adapter<ThirdNetworkAds>("third-network");
}

// Turns an exception from the step into one log line. The rest of the step is dropped: a missing
// adapter in an interstitial walk also skips the remaining tokens and the house interstitial.
template <class Step>
void guarded(Step&& step) {
  try {
    step();
  } catch (const std::exception& e) {
    hs::log_error(std::string("ex-") + e.what());
  }
}

bool is_blank(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

// Writes out only on success, so a caller's earlier value survives bad input. " -12 " gives -12,
// while an empty text, a lone "+", "1 2" and "12.5" are refused.
bool parse_int32(std::string_view text, std::int32_t& out) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    // The digits may reach 2147483648, one more than the largest positive result, so that
    // -2147483648 can be read; without the minus sign that number is refused after the loop.
    // Stopping here also keeps a long row of digits from overflowing the 64-bit value.
    if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return false;
  }
  if (negative) value = -value;
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max())
    return false;
  out = static_cast<std::int32_t>(value);
  return true;
}

void MainAdsManagerController::on_create() {
  // Published as the shared instance, which is how the performance rating finds the manager; the
  // object is then kept when scenes change.
  instance = hs::Ref<MainAdsManagerController>(this);
  engine().keep_across_loads(object());
}

// Searches the whole table for the pair of list and position. The walks take "null" as the end of
// a list, so a token spelled that way would end them too.
std::string MainAdsManagerController::get_NetworkName(std::int32_t order, std::int32_t number) {
  for (const AdOrderData& entry : ReaderXMLController::adorderhandler.get().instance.ad_list)
    if (entry.AdOrder == order && entry.AdNumber == number) return entry.AdOrderName;
  return "null";
}

// --- Walks --------------------------------------------------------------------------------

void MainAdsManagerController::show_AD_Inster_NOW(std::int32_t AdOrder) {
  // Checked before the walk, so switching ads off also stops the house interstitial used as its
  // fallback.
  if (AdIDs::Ads_Off) return;
  guarded([&] {
    tempadorder_name.clear();
    std::string token = get_NetworkName(AdOrder, 0);
    // For a list "fb,unityad", entry 0 is tried first, then entry 1 if "fb" is not ready; entry 2
    // does not exist, reads as "null" and leads to the house interstitial.
    for (std::int32_t next = 1;; ++next) {
      tempadorder_name = token;
      if (token == "null") {
        totalAddnetwork_traverse();
        return;
      }
      if (show_AD_NetworkInster(token)) return;
      token = get_NetworkName(AdOrder, next);
    }
  });
}

bool MainAdsManagerController::show_AD_Video() {
  if (AdIDs::Ads_Off) return false;
  // Set from inside the step because guarded returns nothing; if an adapter throws, it stays
  // false.
  bool shown = false;
  guarded([&] {
    tempadorder_name.clear();
    std::string token = get_NetworkName(AdOrders::Video, 0);
    for (std::int32_t next = 1;; ++next) {
      tempadorder_name = token;
      // No fallback for rewarded placements: the subscriber keeps waiting.
      if (token == "null") return;
      if (show_AD_NetworkVideo(token)) {
        shown = true;
        return;
      }
      token = get_NetworkName(AdOrders::Video, next);
    }
  });
  return shown;
}

// An unknown token returns false like a network with no ad ready, so the walk moves on. "applovin"
// and "irns" are recognised, but their functions return false at once.
bool MainAdsManagerController::show_AD_NetworkInster(const std::string& token) {
  if (token == "admob") return show_Admob_Inster();
  if (token == "fb") return show_FB_Inster();
  if (token == "unityad") return show_Unity_Inster();
  if (token == "myinster") return show_My_Inster();
  if (token == "applovin") return show_Applovin_Inster();
  if (token == "irns") return show_IrnS_Inster();
  if (token == "adbrwinster") return show_Admob_RewardInster();
  return false;
}

bool MainAdsManagerController::show_AD_NetworkVideo(const std::string& token) {
  if (token == "fb") return show_FB_Video();
  if (token == "unityad") return show_Unity_Video();
  if (token == "admob") return show_Admob_Video();
  if (token == "irns") return show_Irns_Video();
  if (token == "applovin") return show_Applovin_Video();
  // A rewarded interstitial can stand in both kinds of list, and both dispatchers use the same
  // function for it.
  if (token == "adbrwinster") return show_Admob_RewardInster();
  return false;
}

// --- One network, one kind --------------------------------------------------------------

bool MainAdsManagerController::show_Admob_Inster() {
  FirstNetworkAds& ads = first_network();
  if (ads.checkisinterstitial()) {
    ads.show_AdmobInsterstitial();
    return true;
  }
  // The request serves a later placement; this walk does not wait for it and goes on to the next
  // token.
  ads.RequestInterstitial();
  return false;
}

bool MainAdsManagerController::show_Admob_Video() {
  FirstNetworkAds& ads = first_network();
  if (ads.checkisvideo()) {
    ads.show_AdmobVideo();
    return true;
  }
  ads.RequestVideo();
  return false;
}

bool MainAdsManagerController::show_Admob_RewardInster() {
  FirstNetworkAds& ads = first_network();
  if (ads.checkisRewardinterstitial()) {
    ads.ShowRewardedInterstitialAd();
    return true;
  }
  ads.Request_RewardedInterstitial();
  return false;
}

bool MainAdsManagerController::show_FB_Inster() {
  SecondNetworkAds& ads = second_network();
  if (ads.is_Available_Interest()) {
    ads.ShowInterstitial();
    return true;
  }
  ads.LoadInterstitial();
  return false;
}

bool MainAdsManagerController::show_FB_Video() {
  SecondNetworkAds& ads = second_network();
  if (ads.is_Available_RewardVideo()) {
    ads.ShowRewardedVideo();
    return true;
  }
  ads.LoadRewardedVideo();
  return false;
}

bool MainAdsManagerController::show_Unity_Inster() {
  ThirdNetworkAds& ads = third_network();
  // No load is requested here, unlike the other two networks, because this one loads on its own.
  if (!ads.is_interestitialAD_Available()) return false;
  ads.show_Interst_Ad();
  return true;
}

bool MainAdsManagerController::show_Unity_Video() {
  ThirdNetworkAds& ads = third_network();
  if (!ads.is_VideoAD_Available()) return false;
  ads.show_RewardVideo_Ad();
  return true;
}

bool MainAdsManagerController::house_interstitial_ready() const {
  // Needs the finished configuration chain and at least one of the two cache progress flags;
  // otherwise the house interstitial is skipped.
  return AdIDs::is_ParsingDone && (AdIDs::fullinters_iterate || AdIDs::fullinters_firstload);
}

void MainAdsManagerController::show_house_interstitial() {
  // The banners go first so they do not stay over the house scene. Without a first-network adapter
  // this throws, and the scene is not loaded.
  first_network().hide_smartbanner();
  engine().load_scene_additive(kHouseInterstitialScene);
}

bool MainAdsManagerController::show_My_Inster() {
  if (!house_interstitial_ready()) return false;
  show_house_interstitial();
  return true;
}

void MainAdsManagerController::totalAddnetwork_traverse() {
  // When the house interstitial is not ready either, the placement ends with nothing shown.
  if (house_interstitial_ready()) show_house_interstitial();
}

// --- Rewards ------------------------------------------------------------------------------

void MainAdsManagerController::give_Reward() {
  hs::log_info("Manager Controller Give Reward.");
  const RewardEvent& event = videocomplete.get();
  // Raised without arguments; with no subscriber, the finished ad has no further effect here.
  if (!event.empty()) event.raise(nullptr, nullptr);
}

void MainAdsManagerController::removeall_rewardevent() {
  videocomplete.ref().clear();
}

// --- Performance rules and thresholds ---------------------------------------------------

void MainAdsManagerController::Check_AD_performance(std::int32_t index) {
  // Once all ads are off, no later rule may change the network switches.
  if (AdIDs::Ads_Off) return;
  guarded([&] {
    tempadorder_name.clear();
    // The band number is the position in the rule list. A band without an entry gives "null",
    // which matches no rule below and leaves switches and banners as they are.
    const std::string rule = get_NetworkName(AdOrders::PerformanceRules, index);
    // The switches change first; each banner is then taken down on its own, so a missing
    // adapter of one network does not leave the other's banner up.
    auto hide_first = [] { guarded([] { first_network().hide_admob_smartbanner(); }); };
    auto remove_second = [] { guarded([] { second_network_banner().ondestroy_Banner(); }); };
    if (rule == "all") {
      // Set before the banners are taken down, so the switch holds even if an adapter is missing.
      AdIDs::Ads_Off = true;
      hide_first();
      remove_second();
    } else if (rule == "ap" || rule == "ab") {
      AdIDs::Check_AB = false;
      AdIDs::Check_FB = true;
      hide_first();
    } else if (rule == "fp") {
      AdIDs::Check_AB = false;
      AdIDs::Check_FB = false;
      hide_first();
      remove_second();
    } else if (rule == "ir" || rule == "no") {
      // Both networks are allowed again, but no banner is requested here.
      AdIDs::Check_AB = true;
      AdIDs::Check_FB = true;
    } else if (rule == "fb") {
      AdIDs::Check_AB = true;
      AdIDs::Check_FB = false;
      remove_second();
    }
  });
}

// Reads the text at the given position as a number. A list "20,30" gives 20 for index 0 and 30 for
// index 1; index 2 reads as "null", which is not a number, so the error is logged and 18 is
// returned.
std::int32_t MainAdsManagerController::get_FPSValue(std::int32_t index) {
  tempadorder_name = std::to_string(kDefaultFps);
  const std::string token = get_NetworkName(AdOrders::FpsThresholds, index);
  tempadorder_name = token;
  std::int32_t value = 0;
  if (parse_int32(token, value)) return value;
  hs::log_error("ex-frame-rate threshold " + std::to_string(index) + " is not a number: \"" +
                token + "\"");
  return kDefaultFps;
}
