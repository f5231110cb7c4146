#pragma once
// Downloads every house-ad picture the configuration lists once and keeps it in the cache
// (HouseAdFiles.h), in two chains side by side: the icons and the full-screen pictures.
// Each chain walks its list in order, passes cached pictures at once and stops at the first
// download that fails ("Icon not find."), so a kind whose first picture never arrives stays
// unavailable in this run. The AdIDs flags say how far each chain got: *_firstload once
// entry 0 is cached, *_iterate once the whole list is.
//
// The loader's object is removed once the icons are all cached and the full-screen chain has
// ended too; a full-screen download still under way is never abandoned.
#include <cstdint>
#include <string>

#include "ads/config/AdIDs.h"
#include "platform/core/object.h"

class AdIcon_Loader : public hs::Component {
 public:
  std::string icon_linkKey;
  std::string fullinters_linkKey;
  std::string temp_iconlink;
  std::string temp_fullinterslink;
  std::int32_t iterateicon = 0;
  std::int32_t iteratefullinters = 0;

  void on_start() override;

  void save_Adicon();
  void save_FullInterstAd();
  hs::Routine Load_Save_IconRoutine();
  hs::Routine Load_Save_FullintersRoutine();

 private:
  enum class Chain { idle, caching, done, failed };
  bool pass_cached(const AdTextList& list, std::int32_t& index, std::string& link,
                   const std::string& key, hs::RunValue<bool>& firstload);
  hs::Routine fetch(const std::string& link, const std::string& key, Chain& chain,
                    void (AdIcon_Loader::*advance)());
  void fail_chain(Chain& chain);
  void advance_icon();
  void advance_fullinters();
  void remove_when_finished();

  Chain icon_chain_ = Chain::idle;
  Chain fullinters_chain_ = Chain::idle;
  bool chains_started_ = false;
};
