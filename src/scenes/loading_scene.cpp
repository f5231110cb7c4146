// "Loading": a plain loading screen that brings the gameplay scene in from the background.
// Nothing in the menus loads it; it is the scene to start at (--scene Loading) to go into
// a hunt with the chosen cross-scene values, through a real loading screen.
#include <memory>

#include "platform/render/render.h"
#include "scenes/scenes.h"
#include "scenes/ui_kit.h"
#include "shell/AutoType.h"
#include "shell/LoadingHelpers.h"

namespace scenes {
namespace {

namespace kit = ui_kit;
using hs::Color;

// Starts the background load when the scene starts and lets it in as soon as it is ready,
// while the bar shows how far it got.
class LoadGameplayInBackground : public hs::Component {
 public:
  hs::Ref<hs::Image> bar;
  void on_start() override { load_ = engine().load_scene_async(kGameplayName); }
  void on_frame() override {
    if (!load_) return;
    if (hs::Image* b = bar.get()) b->set_fill_amount(load_->progress / 0.9f);
  }

 private:
  std::shared_ptr<hs::AsyncLoad> load_;
};

}  // namespace

void build_loading_scene(hs::Engine& engine, hs::Scene&) {
  kit::menu_camera(engine, Color::black());

  hs::SceneObject& canvas = kit::canvas(engine, "Canvas");
  hs::SceneObject& panel = kit::panel(engine, "LoadingPanel", canvas, false, Color::black());
  kit::image(engine, "BarFrame", panel, {0, -40}, {808, 40}, Color::from_bytes(60, 60, 60));
  hs::Image& bar =
      kit::image(engine, "Bar", panel, {0, -40}, {800, 32}, Color::from_bytes(200, 160, 40));
  bar.type = hs::ImageType::filled;
  bar.set_fill_amount(0.0f);
  hs::SceneObject& hint = kit::box(engine, "Hint", panel, {0, 60}, {1000, 60});
  AutoType& typing = hint.add<AutoType>();
  typing.guiText = hint.add<hs::Text>();
  typing.guiText->font_size = 30;
  typing.guiText->alignment = hs::TextAnchor::middle_center;
  typing.message1 = "Hold your breath before the shot: the scope steadies.";
  typing.letterPause = 0.03f;

  // Showing the scene's root shows the loading panel.
  hs::SceneObject& root = engine.create_object("Loading");
  root.add<SetLoadingOn>().loadingPanal = panel;
  root.add<LoadGameplayInBackground>().bar = bar;
}

}  // namespace scenes
