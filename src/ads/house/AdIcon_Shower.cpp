#include "ads/house/AdIcon_Shower.h"

#include <stdexcept>

#include "ads/config/AdIDs.h"
#include "ads/house/HouseAdFiles.h"
#include "platform/services/device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/ui/ui.h"

namespace {

const std::string& entry_or_empty(const std::vector<std::string>& list, int index) {
  static const std::string empty;
  return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)]
                                                              : empty;
}

int random_index(const std::vector<std::string>& list) {
  return hs::random::range(0, static_cast<int>(list.size()));
}

}  // namespace

void AdIcon_Shower::on_enable() {
  try {
    tex = house_ads::blank_picture();
    if (hs::RawImage* view = get_component<hs::RawImage>()) view->set_enabled(false);
    if (AdIDs::Ads_Off) {
      hide();
      return;
    }
    if (!AdIDs::Check_AB) {
      // Banners of the first network are not allowed: a closable icon goes away, a plain one
      // stays as a single icon.
      AdiconSwitch = false;
      if (has_cross()) {
        hide();
        return;
      }
    }
    if (AdIDs::is_ParsingDone && AdIDs::checkAdIcon && !AdIDs::Iconlist.get().empty()) {
      icon_Controller();
      if (switch_IconController()) start_rotation_timer();
      return;
    }
    hide();
  } catch (const std::exception& e) {
    hs::log_error(std::string("ex-") + e.what());
    hide();
  }
}

void AdIcon_Shower::icon_Controller() {
  if (AdiconSwitch) {
    if (transform().child_count() == 0)
      AdiconSwitch = false;
    else
      adiconchild = hs::Ref<hs::SceneObject>(transform().child(0).object());
  }
  const std::vector<std::string>& list = AdIDs::Iconlist.get();
  int index = 0;
  if (AdIDs::icon_firstload && AdIDs::icon_iterate)
    index = random_index(list);
  else if (!AdIDs::icon_firstload)
    return;
  temp_iconurl = entry_or_empty(list, index);
  temp_addpackage = house_ads::package_or_empty(temp_iconurl);
  if (!AdiconSwitch) {
    HS_START_ROUTINE(LoadSave_Icon_Routine);
    return;
  }
  tempChild_addpackage = temp_addpackage;
  tempChild_iconurl = temp_iconurl;
  HS_START_ROUTINE(LoadSave_Icon_Routine);
  HS_START_ROUTINE(ChildObj_LoadSave_Icon_Routine);
  start_rotation_timer();
}

void AdIcon_Shower::start_rotation_timer() {
  // One timer per icon: a second one would swap the picture back half a turn later, so an
  // icon with two pictures would seem to stand still.
  if (!is_routine_running("CallManageRoutine")) HS_START_ROUTINE(CallManageRoutine);
}

bool AdIcon_Shower::switch_IconController() {
  // A single icon never rotates, however often it is shown.
  if (!AdiconSwitch) return false;
  if (is_childimage) {
    loopturn = 0;
    loadnextimage();
    return true;
  }
  if (loopturn >= 2) {
    // The rotation starts over; the current icon keeps showing meanwhile.
    HS_STOP_ROUTINE(ChildObj_LoadSave_Icon_Routine);
    loopturn = 0;
    loadnextimage();
    return true;
  }
  // The next icon is not ready: the rotation pauses until the icon is shown again.
  ++loopturn;
  return false;
}

void AdIcon_Shower::loadnextimage() {
  is_childimage = false;
  const std::string current = tempChild_iconurl;
  const std::vector<std::string>& list = AdIDs::Iconlist.get();
  std::string next;
  for (int draw = 0; draw < kMaxDraws; ++draw) {
    next = entry_or_empty(list, random_index(list));
    if (next != current) break;
  }
  tempChild_iconurl = next;
  tempChild_addpackage = house_ads::package_or_empty(next);
  HS_START_ROUTINE(ChildObj_LoadSave_Icon_Routine);
}

hs::Routine AdIcon_Shower::CallManageRoutine() {
  // Each turn: the prepared icon takes over at 2.5 s, the next one is drawn at 3.5 s.
  do {
    co_await hs::wait_real_seconds(kSwapAfter);
    if (is_childimage) {
      temp_addpackage = tempChild_addpackage;
      temp_iconurl = tempChild_iconurl;
      HS_START_ROUTINE(LoadSave_Icon_Routine);
    }
    co_await hs::wait_real_seconds(kCheckAfter);
  } while (switch_IconController());
}

hs::Routine AdIcon_Shower::LoadSave_Icon_Routine() {
  return house_ads::fetch_picture(temp_addpackage, AdIDs::icon_linkKey, temp_iconurl,
                                  [this](std::shared_ptr<hs::Picture> picture, bool) {
                                    if (picture) {
                                      show(std::move(picture));
                                      return;
                                    }
                                    hs::log_info("icon not find");
                                    hide();
                                  });
}

hs::Routine AdIcon_Shower::ChildObj_LoadSave_Icon_Routine() {
  return house_ads::fetch_picture(tempChild_addpackage, AdIDs::icon_linkKey, tempChild_iconurl,
                                  [this](std::shared_ptr<hs::Picture> picture, bool) {
                                    is_childimage = picture != nullptr;
                                    if (picture) return;
                                    hs::log_info("icon not find");
                                    if (hs::SceneObject* child = adiconchild.get())
                                      child->set_active(false);
                                  });
}

void AdIcon_Shower::show(std::shared_ptr<hs::Picture> picture) {
  tex = std::move(picture);
  if (hs::RawImage* view = get_component<hs::RawImage>()) {
    view->set_enabled(true);
    view->set_texture(tex);
  }
}

void AdIcon_Shower::OnCrossbtn() {
  if (!object().active_in_hierarchy()) return;
  hide();
  // Scheduled calls keep running on an inactive object, so the icon comes back by itself.
  HS_INVOKE(On_nowObject, kHiddenByCross);
}

void AdIcon_Shower::On_nowObject() {
  object().set_active(true);
}

void AdIcon_Shower::on_Icon_Click() {
  if (temp_addpackage.empty()) return;  // a link of no package opens nothing
  hs::open_uri("market://details?id=" + temp_addpackage);
}

bool AdIcon_Shower::has_cross() const {
  return transform().find("cross") != nullptr;
}

void AdIcon_Shower::hide() {
  object().set_active(false);
}
