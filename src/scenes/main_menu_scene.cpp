// "USER INTERFACE_Tarn": the main menu with its panels. The menu controller sits on the
// scene root; every panel below the canvas is switched by its handlers.
#include "platform/audio/audio.h"
#include "platform/render/render.h"
#include "scenes/ad_placements.h"
#include "scenes/main_menu_parts.h"
#include "scenes/menu_music.h"
#include "scenes/scenes.h"
#include "scenes/ui_kit.h"

namespace scenes {
namespace {

namespace kit = ui_kit;
using hs::Color;
using hs::Vec2;

// Alpha 235 of 255 lets a trace of what lies behind show through; the privacy, exit and new-game
// panels share it.
const Color kPanelBackdrop = Color::from_bytes(12, 20, 14, 235);
const Color kTitleColour = Color::from_bytes(240, 200, 90);

// Turns a menu handler into a click listener. The member pointer is copied into the lambda, so it
// outlives this call, while the menu goes to on_click separately and comes back as the lambda's
// argument.
void bind(hs::Button& b, USER_INTERFACE& menu, void (USER_INTERFACE::*handler)()) {
  kit::on_click<USER_INTERFACE>(b, menu, [handler](USER_INTERFACE& m) { (m.*handler)(); });
}

// Returns the button that opens the character view.
hs::Button& build_main_panel(hs::Engine& engine, hs::SceneObject& canvas, USER_INTERFACE& menu) {
  hs::SceneObject& p = kit::panel(engine, "MainMenuPanel", canvas);
  kit::label(engine, "Title", p, "HUNTSCOPE", {0, 250}, {800, 100}, 72).color = kTitleColour;
  hs::Button& play = kit::button(engine, "Playbtn", p, "PLAY", {0, 130}, {300, 80});
  bind(play, menu, &USER_INTERFACE::OnPlayButtonClicked);
  // Straight into the hunt: the furthest open mission, or mission 1 again after asking.
  hs::Button& resume = kit::button(engine, "ContinueBtn", p, "CONTINUE", {-170, 40});
  bind(resume, menu, &USER_INTERFACE::OnClickContinue);
  hs::Button& fresh = kit::button(engine, "NewGameBtn", p, "NEW GAME", {170, 40});
  bind(fresh, menu, &USER_INTERFACE::OnAskNewGame);
  hs::Button& rate = kit::button(engine, "RateBtn", p, "RATE", {-170, -50});
  bind(rate, menu, &USER_INTERFACE::OnRateButtonClicked);
  hs::Button& more = kit::button(engine, "Morebtn", p, "MORE", {170, -50});
  bind(more, menu, &USER_INTERFACE::OnMoreButtonClicked);
  hs::Button& privacy = kit::button(engine, "PrivacyBtn", p, "PRIVACY", {-170, -140});
  bind(privacy, menu, &USER_INTERFACE::OnClickPrivacy);
  hs::Button& exit = kit::button(engine, "ExitBtn", p, "EXIT", {170, -140});
  bind(exit, menu, &USER_INTERFACE::OnExit);
  hs::Button& settings = kit::button(engine, "SettingsBtn", p, "SETTINGS", {-540, 300}, {180, 56});
  bind(settings, menu, &USER_INTERFACE::settingON);
  // This button ends up with two jobs: ChangePlayer here, and the listener build_character_view
  // adds to the returned button, which shows the view and its 3D stage.
  hs::Button& hunter = kit::button(engine, "HunterBtn", p, "HUNTER", {540, 300}, {180, 56});
  bind(hunter, menu, &USER_INTERFACE::ChangePlayer);

  // These fields give the menu its panel and buttons. MainMenuPanel has to be set before
  // build_privacy_panel is called, because the scene builder dereferences it to get that panel's
  // parent.
  menu.MainMenuPanel = p;
  menu.Playbtn = play.object();
  menu.RateBtn = rate.object();
  menu.Morebtn = more.object();
  menu.PrivacyBtn = privacy.object();
  menu.ExitBtn = exit.object();
  return hunter;
}

// As a child of the main panel, it disappears when that panel is hidden. It spans x -380 to 380
// and y -220 to 140, so it lies over CONTINUE and NEW GAME, which are not among the buttons handed
// to the menu.
void build_privacy_panel(hs::Engine& engine, hs::SceneObject& main_panel, USER_INTERFACE& menu) {
  // Inside the main panel: it replaces the five main buttons while it is open.
  hs::SceneObject& p = kit::box(engine, "PrivacySubPanel", main_panel, {0, -40}, {760, 360});
  p.add<hs::Image>().color = kPanelBackdrop;
  p.set_active(false);
  kit::label(engine, "Info", p,
             "We use your device's advertising identifier to show ads that keep this game free. "
             "Read how we handle your data in our privacy policy.",
             {0, 60}, {700, 160}, 24);
  bind(kit::button(engine, "PolicyBtn", p, "PRIVACY POLICY", {0, -70}, {320, 64}), menu,
       &USER_INTERFACE::On_Privacy);
  // The panel's half size is 380 by 180; a 56-unit button centred at (350, 150) reaches 378 and
  // 178, just inside the top right corner.
  bind(kit::button(engine, "CrossBtn", p, "X", {350, 150}, {56, 56}), menu,
       &USER_INTERFACE::OnClickCross);
  menu.PrivacySubPanel = p;
}

void build_exit_panel(hs::Engine& engine, hs::SceneObject& canvas, USER_INTERFACE& menu) {
  hs::SceneObject& p = kit::panel(engine, "ExitPanel", canvas, false, kPanelBackdrop);
  kit::label(engine, "Question", p, "Do you really want to leave the hunt?", {0, 80}, {900, 80},
             36);
  hs::Button& yes = kit::button(engine, "YesBtn", p, "YES", {-150, -40});
  // YES carries two listeners: the menu's own handler, registered first, and the quit request
  // below. NO has its handler alone.
  bind(yes, menu, &USER_INTERFACE::OnClickYes);
  // Yes also closes the game: the confirmation asked exactly that.
  kit::on_click<USER_INTERFACE>(yes, menu, [](USER_INTERFACE& m) { m.engine().request_quit(); });
  bind(kit::button(engine, "NoBtn", p, "NO", {150, -40}), menu, &USER_INTERFACE::OnClickNo);
  menu.ExitPanel = p;
}

// NEW GAME on the main panel is bound to OnAskNewGame, not to the start itself; OnClickNewGame is
// bound to YES here. The false argument makes the panel start hidden.
void build_new_game_panel(hs::Engine& engine, hs::SceneObject& canvas, USER_INTERFACE& menu) {
  hs::SceneObject& p = kit::panel(engine, "NewGamePanel", canvas, false, kPanelBackdrop);
  kit::label(engine, "Question", p, "Start a new game from mission 1?", {0, 110}, {900, 70}, 36);
  kit::label(engine, "Keeps", p, "Your open missions, coins and rifles stay yours.", {0, 50},
             {900, 50}, 26);
  bind(kit::button(engine, "NewGameYesBtn", p, "YES", {-150, -50}), menu,
       &USER_INTERFACE::OnClickNewGame);
  bind(kit::button(engine, "NewGameNoBtn", p, "NO", {150, -50}), menu,
       &USER_INTERFACE::OnCancelNewGame);
  menu.NewGamePanel = p;
}

void build_loading_overlay(hs::Engine& engine, hs::SceneObject& canvas, USER_INTERFACE& menu) {
  hs::SceneObject& p =
      kit::panel(engine, "Loading", canvas, false, Color::from_bytes(0, 0, 0, 255));
  kit::label(engine, "Caption", p, "LOADING HUNT", {0, 80}, {600, 60}, 40).color = kTitleColour;
  // Frame first, bar second, so the bar draws on top; 808 by 40 around 800 by 32 leaves a 4-unit
  // rim on each side.
  kit::image(engine, "BarFrame", p, {0, -40}, {808, 40}, Color::from_bytes(60, 60, 60));
  hs::Image& bar =
      kit::image(engine, "loadingBar", p, {0, -40}, {800, 32}, Color::from_bytes(200, 160, 40));
  // The fill amount counts only for a filled image; 0 makes the bar start empty.
  bar.type = hs::ImageType::filled;
  bar.fill_method = hs::FillMethod::horizontal;
  bar.set_fill_amount(0.0f);
  hs::Text& text = kit::label(engine, "loadingText", p, "", {0, -100}, {300, 60}, 28);
  menu.loading = p;
  menu.loadingBar = bar.object();
  menu.loadingText = text;
}

}  // namespace

// Order matters here: the main panel comes first because it gives the privacy panel its parent and
// the character view its opener. The loading overlay is the last panel, so it lies over the
// others, and the ads follow once the menu's panel fields are filled.
void build_main_menu_scene(hs::Engine& engine, hs::Scene&) {
  hs::SceneObject& root = engine.create_object("USER INTERFACE");
  USER_INTERFACE& menu = root.add<USER_INTERFACE>();
  hs::AudioSource& click = engine.create_object("ButtonClickSound", &root).add<hs::AudioSource>();
  click.clip = hs::audio::builtin("click");
  click.bus = hs::AudioBus::ui;
  menu_music(engine, root);

  // The menu camera's clear colour is the menu's backdrop; the gun shop's rifle is drawn
  // by its own camera over it, under the canvas.
  kit::menu_camera(engine, Color::from_bytes(30, 48, 34));

  hs::SceneObject& canvas = kit::canvas(engine, "Canvas");
  hs::Button& hunter = build_main_panel(engine, canvas, menu);
  build_privacy_panel(engine, *menu.MainMenuPanel, menu);
  menu.SETTINGPANEL = main_menu::build_settings_panel(engine, canvas, menu);
  build_exit_panel(engine, canvas, menu);
  build_new_game_panel(engine, canvas, menu);
  main_menu::build_character_view(engine, canvas, menu, hunter);
  menu.LevelSelection_1 = main_menu::build_mission_selection(engine, canvas, menu);
  build_loading_overlay(engine, canvas, menu);
  ad_placements::add_main_menu_ads(engine, root, menu);
}

}  // namespace scenes
