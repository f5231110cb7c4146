// "StartScene": the consent panel on the first launch, then the two-image splash.
#include "platform/render/render.h"
#include "scenes/ad_placements.h"
#include "scenes/menu_music.h"
#include "scenes/scenes.h"
#include "scenes/splash_fade.h"
#include "scenes/ui_kit.h"
#include "shell/StartImagecontroller.h"

namespace scenes {
namespace {

namespace kit = ui_kit;
using hs::Color;

void build_consent_panel(hs::Engine& engine, hs::SceneObject& canvas,
                         StartImagecontroller& splash) {
  hs::SceneObject& p =
      kit::panel(engine, "PrivacyObj", canvas, true, Color::from_bytes(14, 22, 16));
  kit::label(engine, "Title", p, "YOUR PRIVACY", {0, 230}, {800, 70}, 48);
  kit::label(engine, "Text", p,
             "This game is free because it shows ads. Our ad partners use your device's "
             "advertising identifier to choose them. By tapping AGREE you consent to this. "
             "You can read the details in our privacy policy.",
             {0, 60}, {900, 220}, 26);
  kit::on_click<StartImagecontroller>(kit::button(engine, "AgreeBtn", p, "AGREE", {170, -160}),
                                      splash, [](StartImagecontroller& s) { s.On_AgreeButton(); });
  kit::on_click<StartImagecontroller>(
      kit::button(engine, "PrivacyBtn", p, "PRIVACY POLICY", {-170, -160}, {280, 64}), splash,
      [](StartImagecontroller& s) { s.On_PrivacyButton(); });
  splash.PrivacyObj = p;
}

}  // namespace

void build_startup_scene(hs::Engine& engine, hs::Scene&) {
  kit::menu_camera(engine, Color::black());
  // The menus' music from the first screen on, so the consent panel and the pictures are not
  // silent; it runs on into the main menu.
  start_menu_music(engine);

  hs::SceneObject& canvas = kit::canvas(engine, "Canvas");
  // The splash image starts hidden and black; showing it fades it in.
  hs::SceneObject& image = kit::panel(engine, "startimage", canvas, false);
  hs::Image& picture = image.add<hs::Image>();
  picture.sprite = "splash_maker";
  picture.color = Color(1, 1, 1, 0);
  picture.preserve_aspect = true;
  SplashFade::install(image);
  // Shown with the pictures, which only come once consent is given: then they can be skipped.
  hs::Text& hint = kit::label(engine, "SkipHint", image, "CLICK OR PRESS ANY KEY TO SKIP",
                              {0, -320}, {800, 40}, 20);
  hint.color = Color::from_bytes(200, 200, 190);

  // The ad layer finds the splash by the "Player" tag to ask for the native banner.
  hs::SceneObject& controller = engine.create_object("StartImagecontroller");
  controller.set_tag("Player");
  StartImagecontroller& splash = controller.add<StartImagecontroller>();
  splash.startimage = image;
  splash.GameImg = "splash_game";
  build_consent_panel(engine, canvas, splash);

  hs::SceneObject& ad_loader = engine.create_object("AddLoder");
  ad_loader.set_active(false);
  splash.AddLoder = ad_loader;
  hs::SceneObject& banner = kit::box(engine, "NativeBan", canvas, {0, -300}, {728, 90});
  banner.set_active(false);
  splash.NativeBan = banner;
  ad_placements::add_startup_ads(engine);
}

}  // namespace scenes
