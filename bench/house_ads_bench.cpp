// House-ad pictures from the cache.
//  - The loader's start with every picture cached, as on every run after the first: ten
//    icons and six full-screen pictures checked in the frame the configuration completes.
//    Goal: under 1 ms for the whole lists.
//  - A view decoding one cached picture before it shows it. Goal: under 16 ms for a
//    1280 x 720 full-screen picture (one frame of a house ad opening).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ads/house/HouseAdFiles.h"
#include "platform/services/files.h"
#include "platform/core/log.h"
#include "platform/render/picture.h"

namespace {

std::string png_of(int width, int height) {
  hs::Picture picture;
  picture.width = width;
  picture.height = height;
  picture.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < picture.rgba.size(); ++i)
    picture.rgba[i] = static_cast<std::uint8_t>((i * 7) ^ (i >> 9));
  const std::vector<std::uint8_t> bytes = hs::encode_png(picture);
  return std::string(bytes.begin(), bytes.end());
}

struct Cache {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "hs-house-ads-bench";
  Cache() {
    std::filesystem::create_directories(dir);
    hs::set_data_dir(dir);
    const std::string icon = png_of(250, 250), full = png_of(1280, 720);
    for (int i = 0; i < 10; ++i)
      std::ofstream(dir / ("com.pub.app" + std::to_string(i) + "#icon.png"), std::ios::binary)
          << icon;
    for (int i = 0; i < 6; ++i)
      std::ofstream(dir / ("com.pub.app" + std::to_string(i) + "%fulladd.png"), std::ios::binary)
          << full;
  }
  ~Cache() {
    hs::set_data_dir({});
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

void BM_CachedListsChecked(benchmark::State& state) {
  hs::log_set_echo(false);
  Cache cache;
  for (auto _ : state) {
    int cached = 0;
    for (int i = 0; i < 10; ++i) cached += house_ads::is_cached("com.pub.app" + std::to_string(i), "#icon");
    for (int i = 0; i < 6; ++i)
      cached += house_ads::is_cached("com.pub.app" + std::to_string(i), "%fulladd");
    benchmark::DoNotOptimize(cached);
  }
  state.SetLabel("10 icons + 6 full-screen pictures");
}
BENCHMARK(BM_CachedListsChecked)->Unit(benchmark::kMicrosecond);

void BM_FullScreenPictureDecoded(benchmark::State& state) {
  hs::log_set_echo(false);
  Cache cache;
  for (auto _ : state) benchmark::DoNotOptimize(house_ads::cached_picture("com.pub.app0", "%fulladd"));
}
BENCHMARK(BM_FullScreenPictureDecoded)->Unit(benchmark::kMillisecond);

}  // namespace
