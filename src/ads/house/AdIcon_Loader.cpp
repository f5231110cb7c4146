#include "ads/house/AdIcon_Loader.h"

#include "ads/config/AdIDs.h"
#include "ads/house/HouseAdFiles.h"
#include "platform/engine.h"
#include "platform/log.h"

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

// --- Icons ----------------------------------------------------------------------------------

void AdIcon_Loader::save_Adicon() {
  if (!AdIDs::checkAdIcon || AdIDs::Iconlist.get().empty()) return;
  icon_chain_ = Chain::caching;
  // Pictures cached in an earlier run are passed in this very frame.
  while (iterateicon < size_of(AdIDs::Iconlist)) {
    temp_iconlink = AdIDs::Iconlist.get()[static_cast<std::size_t>(iterateicon)];
    if (!house_ads::is_cached(house_ads::package_or_empty(temp_iconlink), icon_linkKey)) {
      HS_START_ROUTINE(Load_Save_IconRoutine);
      return;
    }
    if (iterateicon == 0) AdIDs::icon_firstload = true;
    ++iterateicon;
  }
  AdIDs::icon_iterate = true;
  icon_chain_ = Chain::done;
  remove_when_finished();
}

hs::Routine AdIcon_Loader::Load_Save_IconRoutine() {
  const std::string package = house_ads::package_or_empty(temp_iconlink);
  std::shared_ptr<hs::WebRequest> request;
  if (!package.empty()) request = house_ads::start_download(temp_iconlink);
  if (request) co_await hs::wait_for(request);
  if (!house_ads::downloaded_picture(request.get())) {
    hs::log_info("Icon not find.");
    icon_chain_ = Chain::failed;
    co_return;
  }
  if (!house_ads::store(*request, package, icon_linkKey)) {
    icon_chain_ = Chain::failed;
    co_return;
  }
  advance_icon();
}

void AdIcon_Loader::advance_icon() {
  if (iterateicon == 0) AdIDs::icon_firstload = true;
  ++iterateicon;
  save_Adicon();
}

// --- Full-screen pictures ------------------------------------------------------------------

void AdIcon_Loader::save_FullInterstAd() {
  if (!AdIDs::checkAdIcon || AdIDs::FullInst_list.get().empty()) {
    remove_when_finished();
    return;
  }
  fullinters_chain_ = Chain::caching;
  while (iteratefullinters < size_of(AdIDs::FullInst_list)) {
    temp_fullinterslink = AdIDs::FullInst_list.get()[static_cast<std::size_t>(iteratefullinters)];
    if (!house_ads::is_cached(house_ads::package_or_empty(temp_fullinterslink),
                              fullinters_linkKey)) {
      HS_START_ROUTINE(Load_Save_FullintersRoutine);
      return;
    }
    if (iteratefullinters == 0) AdIDs::fullinters_firstload = true;
    ++iteratefullinters;
  }
  AdIDs::fullinters_iterate = true;
  fullinters_chain_ = Chain::done;
  remove_when_finished();
}

hs::Routine AdIcon_Loader::Load_Save_FullintersRoutine() {
  const std::string package = house_ads::package_or_empty(temp_fullinterslink);
  std::shared_ptr<hs::WebRequest> request;
  if (!package.empty()) request = house_ads::start_download(temp_fullinterslink);
  if (request) co_await hs::wait_for(request);
  if (!house_ads::downloaded_picture(request.get())) {
    hs::log_info("Icon not find.");
    fullinters_chain_ = Chain::failed;
    remove_when_finished();
    co_return;
  }
  if (!house_ads::store(*request, package, fullinters_linkKey)) {
    fullinters_chain_ = Chain::failed;
    remove_when_finished();
    co_return;
  }
  advance_fullinters();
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
