#include "ads/house/AdIcon_Loader.h"

#include "ads/config/AdIDs.h"
#include "ads/house/HouseAdFiles.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace {

constexpr const char* kIconKey = "#icon";
constexpr const char* kFullintersKey = "%fulladd";

std::int32_t size_of(const AdTextList& list) {
  return static_cast<std::int32_t>(list.get().size());
}

}  // namespace

void AdIcon_Loader::on_start() {
  engine().keep_across_loads(object());
  icon_linkKey = kIconKey;
  fullinters_linkKey = kFullintersKey;
  save_Adicon();
  save_FullInterstAd();
  // Both chains are under way (or done) only now.
  chains_started_ = true;
  remove_when_finished();
}

// --- Chains ---------------------------------------------------------------------------------

void AdIcon_Loader::save_Adicon() {
  if (!AdIDs::checkAdIcon || AdIDs::Iconlist.get().empty()) return;
  if (pass_cached(AdIDs::Iconlist, iterateicon, temp_iconlink, icon_linkKey, AdIDs::icon_firstload)) {
    icon_chain_ = Chain::caching;
    HS_START_ROUTINE(Load_Save_IconRoutine);
    return;
  }
  AdIDs::icon_iterate = true;
  icon_chain_ = Chain::done;
  remove_when_finished();
}

void AdIcon_Loader::save_FullInterstAd() {
  if (!AdIDs::checkAdIcon || AdIDs::FullInst_list.get().empty()) {
    remove_when_finished();
    return;
  }
  if (pass_cached(AdIDs::FullInst_list, iteratefullinters, temp_fullinterslink,
                  fullinters_linkKey, AdIDs::fullinters_firstload)) {
    fullinters_chain_ = Chain::caching;
    HS_START_ROUTINE(Load_Save_FullintersRoutine);
    return;
  }
  AdIDs::fullinters_iterate = true;
  fullinters_chain_ = Chain::done;
  remove_when_finished();
}

bool AdIcon_Loader::pass_cached(const AdTextList& list, std::int32_t& index, std::string& link,
                                const std::string& key, hs::RunValue<bool>& firstload) {
  // Pictures cached in an earlier run are passed in this very frame.
  while (index < size_of(list)) {
    link = list.get()[static_cast<std::size_t>(index)];
    if (!house_ads::is_cached(house_ads::package_or_empty(link), key)) return true;
    if (index == 0) firstload = true;
    ++index;
  }
  return false;
}

hs::Routine AdIcon_Loader::Load_Save_IconRoutine() {
  return fetch(temp_iconlink, icon_linkKey, icon_chain_, &AdIcon_Loader::advance_icon);
}

hs::Routine AdIcon_Loader::Load_Save_FullintersRoutine() {
  return fetch(temp_fullinterslink, fullinters_linkKey, fullinters_chain_,
               &AdIcon_Loader::advance_fullinters);
}

hs::Routine AdIcon_Loader::fetch(const std::string& link, const std::string& key, Chain& chain,
                                 void (AdIcon_Loader::*advance)()) {
  const std::string package = house_ads::package_or_empty(link);
  // A link of no package names no cache file: nothing worth fetching.
  if (package.empty()) {
    fail_chain(chain);
    return {};
  }
  Chain* state = &chain;
  return house_ads::fetch_picture(
      package, key, link, [this, state, advance](std::shared_ptr<hs::Picture>, bool cached) {
        if (!cached) {
          fail_chain(*state);
          return;
        }
        (this->*advance)();
      });
}

void AdIcon_Loader::fail_chain(Chain& chain) {
  // The chain stops here for this run; what is cached stays usable.
  hs::log_info("Icon not find.");
  chain = Chain::failed;
  remove_when_finished();
}

void AdIcon_Loader::advance_icon() {
  if (iterateicon == 0) AdIDs::icon_firstload = true;
  ++iterateicon;
  save_Adicon();
}

void AdIcon_Loader::advance_fullinters() {
  if (iteratefullinters == 0) AdIDs::fullinters_firstload = true;
  ++iteratefullinters;
  save_FullInterstAd();
}

// --- End --------------------------------------------------------------------------------------

void AdIcon_Loader::remove_when_finished() {
  // Only a finished icon list ends the loader, and never while full-screen pictures are still
  // being fetched: those would otherwise be lost for this run and, once every icon is
  // cached, for every later one.
  if (!chains_started_ || icon_chain_ != Chain::done || fullinters_chain_ == Chain::caching) return;
  engine().destroy(&object());
}
