// The UI's per-frame cost on a busy menu: 30 mission buttons on each of 10 stacked panels
// (300 buttons with labels), hit-tested for hover every frame and for a click, and the
// draw list the renderer walks each frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/run_state.h"
#include "platform/ui/ui.h"

namespace {

// A menu built afresh by each benchmark, so clicks starts at zero. It must stay where it was
// constructed, because every button's listener holds a pointer to it.
struct Menu {
  std::unique_ptr<hs::Engine> engine;
  hs::Button* last = nullptr;
  int clicks = 0;

  Menu() {
    hs::reset_run_state();
    hs::log_set_echo(false);
    engine = std::make_unique<hs::Engine>();
    hs::install_ui(*engine);
    hs::SceneObject& canvas = engine->create_object("Canvas");
    canvas.add<hs::Canvas>();
    for (int p = 0; p < 10; ++p) {
      // Every panel stretches over the same canvas and repeats the same grid, so ten buttons, one
      // from each panel, lie under any button's centre.
      hs::SceneObject& panel = engine->create_object("Panel", &canvas);
      panel.add<hs::UIRect>().stretch();
      for (int i = 0; i < 30; ++i) {
        hs::SceneObject& o = engine->create_object("Mission", &panel);
        // Ten columns and three rows, using integer division for the row: i = 29 gives column 9,
        // row 2, hence x = 1140 and y = -300. A pitch of 120 leaves gaps of 20 between buttons.
        o.add<hs::UIRect>().place({0, 1}, {60.0f + 120.0f * (i % 10), -60.0f - 120.0f * (i / 10)},
                                  {100, 100});
        o.add<hs::Image>();
        last = &o.add<hs::Button>();
        last->add_listener([this] { ++clicks; });
        hs::SceneObject& label = engine->create_object("Label", &o);
        label.add<hs::UIRect>().stretch();
        label.add<hs::Text>("MISSION");
      }
    }
    engine->frame(1.0f / 60);
  }
};

void BM_FrameWithHover(benchmark::State& state) {
  Menu menu;
  for (auto _ : state) menu.engine->frame(1.0f / 60);
}
BENCHMARK(BM_FrameWithHover);

void BM_FrameWithClick(benchmark::State& state) {
  Menu menu;
  // Taken after the constructor has run a frame, and only once, since nothing in the loop moves
  // the button.
  const hs::Vec2 at = hs::ui::screen_rect(*menu.last).center();
  for (auto _ : state) {
    hs::ui::click_at(at);
    menu.engine->frame(1.0f / 60);
  }
  // One click is expected per iteration. All 300 buttons share the counter, so this checks how
  // many clicks arrived, not which button took them.
  if (menu.clicks != static_cast<int>(state.iterations())) state.SkipWithError("clicks were lost");
}
BENCHMARK(BM_FrameWithClick);

void BM_DrawList(benchmark::State& state) {
  Menu menu;
  for (auto _ : state) benchmark::DoNotOptimize(hs::ui::draw_list(*menu.engine));
}
BENCHMARK(BM_DrawList);

}  // namespace
