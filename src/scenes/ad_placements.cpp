/*
 * Attaches advertising components and their widgets to screens that are already built. The add_
 * functions cover startup, the main menu and gameplay, skip panels that are not set, and use the
 * small builders above them for icons, strips, placeholders and buttons. The template functions
 * describe objects to be created later: the main menu passes on the reader's template, which in
 * turn carries those of the ad caller and the icon loader. Click handlers are bound to a component
 * on the widget itself, so each component is added before its handler.
 */
#include "scenes/ad_placements.h"

#include "ads/config/GM_FPS_Decider.h"
#include "ads/config/MainAdsManagerController.h"
#include "ads/config/ReaderXMLController.h"
#include "ads/house/AdIcon_Loader.h"
#include "ads/house/AdIcon_Shower.h"
#include "ads/house/tweensadss.h"
#include "ads/networks/Adscaller.h"
#include "ads/networks/FBEventHandler.h"
#include "ads/networks/FB_BannerEventHandler.h"
#include "ads/networks/PlacementTriggers.h"
#include "ads/networks/RectanglePanels.h"
#include "ads/networks/RewardedVideoCaller.h"
#include "ads/networks/UnityAdsEventHandler.h"
#include "analytics/NativeShareScrript.h"
#include "analytics/UIHandler.h"
#include "platform/ui/ui.h"
#include "scenes/ui_kit.h"
#include "shell/LevelSelection_Tarn.h"

namespace scenes::ad_placements {
namespace {

namespace kit = ui_kit;
using hs::Color;
using hs::Vec2;

const Color kIconBackdrop = Color(0, 0, 0, 0.4f);
const Color kStrip = Color(0, 0, 0, 0.55f);

// A house-ad icon: a picture that opens the promoted app's page. A rotating icon has a
// first child (the next icon is prepared behind it); a closable one has a "cross".
hs::SceneObject& house_icon(hs::Engine& engine, hs::SceneObject& parent, const char* name,
                            Vec2 pos, float side, bool rotating, bool closable) {
  hs::SceneObject& icon = kit::box(engine, name, parent, pos, {side, side});
  icon.set_active(false);  // starts once it has all its parts
  icon.add<hs::RawImage>();
  hs::Button& tap = icon.add<hs::Button>();
  // Created before the cross so that it is the icon's first child, the place where the next
  // picture is expected.
  if (rotating) kit::box(engine, "NextIcon", icon, {0, 0}, {side, side});
  hs::Button* cross = nullptr;
  // Half the side less half the cross's 36 units puts its outer edges flush with the icon's: for a
  // side of 100 the centre is at 32 and the edge at 32 + 18 = 50.
  if (closable)
    // In the icon's corner, so it lies on screen wherever the icon does.
    cross = &kit::button(engine, "cross", icon, "X", {side / 2 - 18, side / 2 - 18}, {36, 36},
                         Color::from_bytes(150, 45, 40));
  // Comes after the picture, button and children, and while the icon is still inactive, so the
  // component finds them all in place when it starts.
  AdIcon_Shower& shower = icon.add<AdIcon_Shower>();
  kit::on_click<AdIcon_Shower>(tap, shower, [](AdIcon_Shower& s) { s.on_Icon_Click(); });
  if (cross) kit::on_click<AdIcon_Shower>(*cross, shower, [](AdIcon_Shower& s) { s.OnCrossbtn(); });
  icon.set_active(true);
  return icon;
}

// A side strip that slides in with the panel: house icon and rewarded-video button.
hs::SceneObject& outcome_strip(hs::Engine& engine, hs::SceneObject& panel) {
  hs::SceneObject& strip = kit::box(engine, "AdStrip", panel, {500, -90}, {240, 330});
  strip.add<hs::Image>().color = kStrip;
  tweensadss& slide = strip.add<tweensadss>();
  slide.buttonTween = Tweenbuttons::slideToRightSide;
  slide.startpos_anim = 400;
  slide.complete_animtime = 0.6f;
  return strip;
}

void rewarded_video_button(hs::Engine& engine, hs::SceneObject& strip) {
  hs::Button& watch = kit::button(engine, "RewardVideoBtn", strip, "WATCH AD", {0, -50}, {200, 60},
                                  Color::from_bytes(200, 150, 40));
  hs::Text& total = kit::label(engine, "Rewardtext", strip, "0", {0, -120}, {200, 40}, 26);
  RewardedVideoCaller& caller = watch.object().add<RewardedVideoCaller>();
  caller.Rewardtext = hs::Ref<hs::Text>(total);
  // The caption is found by its child name "Text". If the button's label were named otherwise,
  // Buttontext would stay unset and the button would keep its fixed wording here.
  if (hs::Transform* caption = watch.transform().find("Text"))
    caller.Buttontext = hs::Ref<hs::Text>(caption->object().get_component<hs::Text>());
  kit::on_click<RewardedVideoCaller>(watch, caller, [](RewardedVideoCaller& c) { c.showvideo(); });
}

// A placeholder where a rectangle goes, shown while none covers it.
hs::Ref<hs::SceneObject> rectangle_placeholder(hs::Engine& engine, hs::SceneObject& panel,
                                               Vec2 pos) {
  hs::SceneObject& spot = kit::box(engine, "Adicon", panel, pos, {300, 250});
  spot.add<hs::Image>().color = kIconBackdrop;
  spot.set_active(false);
  return hs::Ref<hs::SceneObject>(spot);
}

void share_button(hs::Engine& engine, hs::SceneObject& panel) {
  hs::Button& share = kit::button(engine, "ShareBtn", panel, "SHARE", {540, -300}, {180, 56});
  NativeShareScrript& sharing = share.object().add<NativeShareScrript>();
  kit::on_click<NativeShareScrript>(share, sharing,
                                    [](NativeShareScrript& s) { s.shareImage(); });
}

}  // namespace

// The function runs when an object is made from the template, not when the template is returned.
// The order of the add calls is part of the setup and should be kept.
hs::Template ad_caller_template() {
  return {"AdsCaller", [](hs::SceneObject& root) {
            // The banner adapter starts before the first network's, which asks it for the
            // first banner; the rating runs once the manager exists.
            root.add<MainAdsManagerController>();
            root.add<FBEventHandler>();
            root.add<FB_BannerEventHandler>();
            root.add<UnityAdsEventHandler>();
            root.add<Adscaller>();
            root.add<GM_FPS_Decider>();
          }};
}

hs::Template icon_loader_template() {
  return {"AdIcon_Loader", [](hs::SceneObject& root) { root.add<AdIcon_Loader>(); }};
}

hs::Template reader_template() {
  return {"xml_Readerobj", [](hs::SceneObject& root) {
            // Both arguments are descriptions only: building them here creates neither the ad
            // caller nor the icon loader. They are made anew each time a reader object is built.
            root.add<ReaderXMLController>(ad_caller_template(), icon_loader_template());
          }};
}

void add_startup_ads(hs::Engine& engine) {
  engine.create_object("UIHandler").add<UIHandler>();
}

// The reader goes on the root as a template, independent of the panels, so it is set up even if
// every panel below is missing.
void add_main_menu_ads(hs::Engine& engine, hs::SceneObject& root, USER_INTERFACE& menu) {
  root.add<Mainplayprefab>(reader_template());
  if (hs::SceneObject* main = menu.MainMenuPanel.get()) {
    main->add<MainMenuadloader>();
    // This icon rotates but has no cross, unlike the one on the level list, so the player cannot
    // close it.
    house_icon(engine, *main, "HouseAdIcon", {-540, -250}, 120, true, false);
    share_button(engine, *main);
  }
  if (hs::SceneObject* exit = menu.ExitPanel.get()) exit->add<onenableexit>(true);
  hs::SceneObject* selection = menu.LevelSelection_1.get();
  // Everything after this point belongs to level selection. Additions for other panels must go
  // above it, or they are lost when that panel is not set.
  if (!selection) return;
  selection->add<Levelselectionprefab>();
  // The list is a separate panel known only to the LevelSelection_Tarn component, so without that
  // component the selection screen gets its loader but no icon.
  if (auto* levels = selection->get_component<LevelSelection_Tarn>())
    if (hs::SceneObject* list = levels->LevelsSelectionPanel.get()) {
      list->add<onenableLSelection>(true);
      house_icon(engine, *list, "HouseAdIcon", {585, -300}, 100, true, true);
    }
}

// Pause gets a rectangle placeholder but no strip, success gets both, and failure gets the strip
// without a placeholder. The flag given to onenablefailsuccess separates the two outcomes (true)
// from a pause (false).
void add_gameplay_ads(hs::Engine& engine, GamePlay_UI_Handler_Tarn& hud) {
  engine.create_object("Gameplayprefab").add<Gameplayprefab>();
  if (hs::SceneObject* paused = hud.pausedPanel.get()) {
    paused->add<onenablefailsuccess>(false);
    // The right side of the assignment is evaluated first, so the placeholder exists before the
    // component is added; Adicon itself is set only once the add call has returned.
    paused->add<Ads_BanNativeAds>().Adicon = rectangle_placeholder(engine, *paused, {-480, 185});
  }
  if (hs::SceneObject* won = hud.successPanel.get()) {
    won->add<onenablefailsuccess>(true);
    won->add<AdsFBNativeADs>().Adicon = rectangle_placeholder(engine, *won, {480, 185});
    hs::SceneObject& strip = outcome_strip(engine, *won);
    // Parented to the strip rather than the panel, so the icon and the video button travel with it
    // as it slides in.
    house_icon(engine, strip, "HouseAdIcon", {0, 80}, 110, true, true);
    rewarded_video_button(engine, strip);
  }
  if (hs::SceneObject* lost = hud.failedPanel.get()) {
    lost->add<onenablefailsuccess>(true);
    lost->add<AdmobNativeController>();
    // Each outcome panel gets its own strip, icon and reward button. Nothing is shared with the
    // success panel, so a change to one set must be repeated for the other.
    hs::SceneObject& strip = outcome_strip(engine, *lost);
    house_icon(engine, strip, "HouseAdIcon", {0, 80}, 110, true, true);
    rewarded_video_button(engine, strip);
  }
}

}  // namespace scenes::ad_placements
