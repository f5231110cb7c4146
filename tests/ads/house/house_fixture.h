#pragma once
// House-ad tests: pictures served from 127.0.0.1 with a request count, and cache files
// written straight into the test's data folder.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>

#include "ads/house/HouseAdFiles.h"
#include "ads/networks/ads_ui_fixture.h"
#include "fixtures/local_http_server.h"
#include "platform/render/picture.h"

namespace adsui {

inline std::string png_bytes(int width, int height) {
  hs::Picture picture;
  picture.width = width;
  picture.height = height;
  picture.rgba.assign(static_cast<std::size_t>(width) * height * 4, 200);
  const std::vector<std::uint8_t> png = hs::encode_png(picture);
  return std::string(png.begin(), png.end());
}

// Serves a PNG of side 8 + n at /p/n (where a link ending in /p/n/PACKAGE.png downloads);
// paths made missing answer 404.
class PictureServer {
 public:
  PictureServer() {
    server_.server().Get(R"(/p/(\d+).*)", [this](const httplib::Request& req,
                                                  httplib::Response& res) {
      ++requests;
      std::lock_guard<std::mutex> lock(mutex_);
      if (missing_.count(req.path)) {
        res.status = 404;
        return;
      }
      const int n = std::stoi(req.matches[1]);
      res.set_content(png_bytes(8 + n, 8 + n), "image/png");
    });
    server_.start();
  }
  // A house-ad link whose picture is /p/n/ and whose package is `package`.
  std::string link(int n, const std::string& package) const {
    return server_.url("/p/" + std::to_string(n) + "/" + package + ".png");
  }
  void make_missing(int n) {
    std::lock_guard<std::mutex> lock(mutex_);
    missing_.insert("/p/" + std::to_string(n));
  }
  std::atomic<int> requests{0};

 private:
  hs_test::LocalHttpServer server_;
  std::mutex mutex_;
  std::set<std::string> missing_;
};

inline void write_cache(const std::filesystem::path& dir, const std::string& package,
                        const std::string& key, const std::string& bytes) {
  std::ofstream(dir / (package + key + ".png"), std::ios::binary) << bytes;
}

}  // namespace adsui
