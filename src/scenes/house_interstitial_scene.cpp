// "FullScrenInstertitial": the house full-screen ad, loaded over whatever runs. A backdrop
// covers the scene below, the picture fills the screen and opens the promoted app's store
// page when tapped, and the close button sits outside the picture so it still works when
// the picture could not be shown.
#include "ads/house/FullScreen_IntersController.h"
#include "platform/audio/audio.h"
#include "platform/ui/ui.h"
#include "scenes/scenes.h"
#include "scenes/ui_kit.h"

namespace scenes {

void build_house_interstitial_scene(hs::Engine& engine, hs::Scene&) {
  namespace kit = ui_kit;
  // Above every menu and HUD canvas.
  hs::SceneObject& canvas = kit::canvas(engine, "HouseAdCanvas", 100);
  kit::panel(engine, "Backdrop", canvas, true, hs::Color::black());
  canvas.add<hs::AudioCover>();  // the game below falls silent while the ad is up

  hs::SceneObject& picture = kit::box(engine, "FullScreenAd", canvas, {0, 0}, {1280, 720});
  picture.set_active(false);  // starts once it has all its parts
  picture.get_component<hs::UIRect>()->stretch();
  picture.add<hs::RawImage>();
  hs::Button& tap = picture.add<hs::Button>();
  FullScreen_IntersController& ad = picture.add<FullScreen_IntersController>();
  kit::on_click<FullScreen_IntersController>(
      tap, ad, [](FullScreen_IntersController& c) { c.on_ClickAdButton(); });

  hs::Button& close = kit::button(engine, "CloseBtn", canvas, "X", {590, 310}, {72, 72},
                                  hs::Color::from_bytes(150, 45, 40));
  kit::on_click<FullScreen_IntersController>(
      close, ad, [](FullScreen_IntersController& c) { c.on_CloseButton(); });
  picture.set_active(true);
}

}  // namespace scenes
