#pragma once
// The class-wide store of everything the ad configuration decides: ad identifiers of every
// network, placement switches, house-ad lists, house-ad cache progress and the ads-off
// switches. Nothing here is saved: every run starts from the initial values below, and
// hs::reset_run_state() puts them back.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/run_state.h"

// An identifier slot: no value until a configuration file names it (or its default).
using AdIdSlot = hs::RunValue<std::optional<std::string>>;
using AdTextList = hs::RunValue<std::vector<std::string>>;

class AdIDs {
 public:
  AdIDs() = delete;

  // --- first network: banner, medium rectangle, interstitial, rewarded interstitial
  // (three identifiers each, tried in turn after failed loads) and rewarded video
  static inline AdIdSlot Admobbanner{std::nullopt}, Admobbanner2{std::nullopt},
      Admobbanner3{std::nullopt};
  static inline AdIdSlot AdmobRec{std::nullopt}, AdmobRec2{std::nullopt}, AdmobRec3{std::nullopt};
  static inline AdIdSlot AdmobInter{std::nullopt}, AdmobInter2{std::nullopt},
      AdmobInter3{std::nullopt};
  static inline AdIdSlot AdmobInterReward{std::nullopt}, AdmobInterReward2{std::nullopt},
      AdmobInterReward3{std::nullopt};
  static inline AdIdSlot AdmobVideo{std::nullopt};
  // --- third network's game id, and the keys of two networks the game has no adapter for
  static inline AdIdSlot UnityId{std::nullopt};
  static inline AdIdSlot IronSKey{std::nullopt};
  static inline AdIdSlot ApplovinKey{std::nullopt};
  // --- second network
  static inline AdIdSlot FB_VideoId{std::nullopt};
  static inline AdIdSlot FB_BannerId{std::nullopt}, FB_2BannerId{std::nullopt},
      FB_3BannerId{std::nullopt};
  static inline AdIdSlot FB_BannerRecId{std::nullopt}, FB_2BannerRecId{std::nullopt},
      FB_3BannerRecId{std::nullopt};
  static inline AdIdSlot FB_InterId{std::nullopt}, FB_2InterId{std::nullopt},
      FB_3InterId{std::nullopt};

  // Publisher name for the store search of the publisher's other apps.
  static inline hs::RunValue<std::string> Account_Name{std::string()};
  // File-name keys of cached house-ad pictures (set when the configuration reader starts).
  static inline hs::RunValue<std::string> icon_linkKey{std::string()};
  static inline hs::RunValue<std::string> fullinters_linkKey{std::string()};

  static inline hs::RunValue<bool> checkAdIcon{false};  // house ads switched on
  // true switches that placement off
  static inline hs::RunValue<bool> checkFull_Exit{false};
  static inline hs::RunValue<bool> checkFull_Pause{false};
  static inline hs::RunValue<bool> checkFull_LevelMain{false};
  static inline hs::RunValue<bool> checkFull_SuccessFail{false};
  // house-ad cache progress
  static inline hs::RunValue<bool> icon_firstload{false};
  static inline hs::RunValue<bool> fullinters_firstload{false};
  static inline hs::RunValue<bool> icon_iterate{false};
  static inline hs::RunValue<bool> fullinters_iterate{false};
  // the whole configuration chain was applied while online
  static inline hs::RunValue<bool> is_ParsingDone{false};

  static inline AdTextList Iconlist{std::vector<std::string>()};
  static inline AdTextList FullInst_list{std::vector<std::string>()};

  // All ads off for the rest of the run; never goes back to false.
  static inline hs::RunValue<bool> Ads_Off{false};
  // false: no first-network banner, rectangle or rewarded-video request
  static inline hs::RunValue<bool> Check_AB{true};
  // false: no second-network banner; rectangles come from the first network
  static inline hs::RunValue<bool> Check_FB{true};
  // analytics is ready
  static inline hs::RunValue<bool> Check_Firebase{false};

  // The slot's text, or empty text when it was never given.
  static std::string text(const AdIdSlot& slot) { return slot.get().value_or(std::string()); }

  // Every member by its name, in declaration order (the configuration tool prints them).
  struct NamedSlot {
    std::string_view name;
    AdIdSlot* slot;
  };
  struct NamedText {
    std::string_view name;
    hs::RunValue<std::string>* value;
  };
  struct NamedFlag {
    std::string_view name;
    hs::RunValue<bool>* value;
  };
  struct NamedList {
    std::string_view name;
    AdTextList* value;
  };
  static const std::vector<NamedSlot>& id_slots();
  static const std::vector<NamedText>& texts();
  static const std::vector<NamedFlag>& flags();
  static const std::vector<NamedList>& lists();
};
