// Text costs per frame: the immediate-mode overlay lays out its labels every frame, and
// each new size tag builds a glyph atlas once.
#include <benchmark/benchmark.h>

#include "app/desktop/text_layout.h"
#include "platform/ui/rich_text.h"

namespace {

using namespace hs::desktop;

const char* kHud = "<size=35>HUNT SIX LION</size>\nKills 3/6  <size=20>Time 01:42</size>";

void BM_ParseRichText(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(hs::parse_rich_text(kHud, 24));
}
BENCHMARK(BM_ParseRichText);

void BM_LayoutHudLabel(benchmark::State& state) {
  std::string error;
  auto font = Font::load(kDefaultFontPath, error);
  if (!font) {
    state.SkipWithError(error.c_str());
    return;
  }
  TextStyle style;
  style.size = 24;
  style.align_x = HAlign::centre;
  style.wrap = true;
  layout_text(*font, kHud, style, {0, 0, 600, 200});  // atlases built outside the loop
  for (auto _ : state) benchmark::DoNotOptimize(layout_text(*font, kHud, style, {0, 0, 600, 200}));
}
BENCHMARK(BM_LayoutHudLabel);

void BM_BuildAtlas(benchmark::State& state) {
  std::string error;
  const int size = static_cast<int>(state.range(0));
  for (auto _ : state) {
    auto font = Font::load(kDefaultFontPath, error);
    if (!font) {
      state.SkipWithError(error.c_str());
      return;
    }
    benchmark::DoNotOptimize(font->atlas(size).coverage.data());
  }
}
BENCHMARK(BM_BuildAtlas)->Arg(24)->Arg(128)->Unit(benchmark::kMillisecond);

}  // namespace
