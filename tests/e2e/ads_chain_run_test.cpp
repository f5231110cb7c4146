// A phone run with the whole configuration chain: the development account and global files
// and house-ad pictures served from 127.0.0.1, the built-in player opening the mission list
// at once. The ad layer must come through the start-up order whole: the house-ad loader
// made and its pictures cached, no ad asked for with an identifier the files had not given
// yet, and every full-screen ad that opens reported closed.
#include <filesystem>
#include <fstream>

#include "ads/config/AdDefaults.h"
#include "ads/config/ad_config_fixture.h"
#include "e2e_fixture.h"
#include "platform/services/files.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

class AdsChainRunTest : public AutoplayTest {
 protected:
  AdsChainRunTest() {
    const fs::path source = fs::path(HUNTSCOPE_SOURCE_DIR) / "assets";
    const std::string here = server.url("/");
    auto dev_file = [&](const std::string& name) {
      const std::string xml = adtest::read_file((source / "ad-config" / name).string());
      return replace_all(xml, "http://127.0.0.1:8765/", here);
    };
    // The game's own assets, with a packaged file that names this server.
    for (const fs::directory_entry& entry : fs::directory_iterator(source))
      fs::create_symlink(entry.path(), assets.path() / entry.path().filename());
    std::ofstream(assets.path() / "Data.xml", std::ios::binary)
        << adtest::encrypt(dev_file("packaged.xml"));
    server.put("/account.xml", adtest::encrypt(dev_file("account.xml")));
    server.put("/global.xml", adtest::encrypt(dev_file("global.xml")));
    for (const char* picture : {"full1.png", "full2.png", "icon1.png", "icon2.png"})
      server.put(std::string("/pictures/") + picture,
                 adtest::read_file((source / "ad-config" / "pictures" / picture).string()));
    hs::set_streaming_assets_dir(assets.path());
  }
  ~AdsChainRunTest() override { hs::set_streaming_assets_dir({}); }

  hs_test::TempDir assets;
  adtest::ConfigServer server;
};

TEST_F(AdsChainRunTest, ThreeMissionsOnAPhoneKeepEveryPartOfTheAdLayer) {
  hs::app::Options o = options("0-2", 3);
  o.platform = "android";
  o.ad_sandbox = "latency=0.5";
  const std::vector<std::string> lines = play(o);
  ASSERT_EQ(result.summary.missions_won, 3) << transcript;

  EXPECT_EQ(log.count("adiconloader"), 1) << [&] {
    std::string all;
    for (const std::string& t : log.texts()) all += t + "\n";
    return all;
  }();
  for (const char* cached : {"org.huntscope.dev.promo1#icon.png", "org.huntscope.dev.promo2#icon.png",
                             "org.huntscope.dev.promo1%fulladd.png"})
    EXPECT_TRUE(fs::exists(data.path() / cached)) << cached;
  EXPECT_EQ(log.count_containing("Invalid ad unit id: empty"), 0);
  EXPECT_EQ(log.count_containing("game id \"\""), 0);
  EXPECT_EQ(log.count_containing("Icon not find."), 0);
  const int opened = count_starting(lines, "ad: a full-screen ad is shown");
  EXPECT_GE(opened, 3) << transcript;
  EXPECT_EQ(count_starting(lines, "ad: closed"), opened) << transcript;
  // The networks' own close reports match what the player closed.
  EXPECT_EQ(log.count_containing("ads: the close button closes"),
            log.count("Interstitial ad did close.") +
                log.count("HandleInterstitialClosed admob event received") +
                log.count_containing("Ad unityInterst"));
}

}  // namespace
}  // namespace e2e
