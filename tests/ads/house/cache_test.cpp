// The house-ad loader: downloads once, reuses the cache, and the flags it sets.
#include "ads/house/AdIcon_Loader.h"
#include "ads/house/house_fixture.h"

namespace adsui {
namespace {

// Tests run one loader against a local picture server: they fill the AdIDs lists, optionally write
// cache files, start the loader, advance frames and then look at the outcome. The outcome is read
// from four places: the server's request count, the files in the data folder, the four load flags,
// and whether the loader component still exists. The helper step advances the engine alone, while
// frames first lets pending web requests finish before each step. Settings and files go in before
// start_loader, because a cached picture can be picked up in the very first frame.
constexpr const char* kIcon = "#icon";
constexpr const char* kFull = "%fulladd";

class CacheTest : public AdsUiTest {
 protected:
  CacheTest() {
    AdIDs::checkAdIcon = true;
    AdIDs::icon_linkKey = std::string(kIcon);
    AdIDs::fullinters_linkKey = std::string(kFull);
  }
  void lists(std::vector<std::string> icons, std::vector<std::string> full) {
    AdIDs::Iconlist = std::move(icons);
    AdIDs::FullInst_list = std::move(full);
  }
  void start_loader() {
    engine->create_object("AdIcon_Loader").add<AdIcon_Loader>();
  }
  bool loader_alive() const { return engine->find_component<AdIcon_Loader>() != nullptr; }
  // Compares all four flags together, so a flag set too early fails a test as surely as one
  // missing. The order is icon first, icon all, full-screen first, full-screen all.
  bool flags(bool icon_first, bool icon_all, bool full_first, bool full_all) const {
    return AdIDs::icon_firstload == icon_first && AdIDs::icon_iterate == icon_all &&
           AdIDs::fullinters_firstload == full_first && AdIDs::fullinters_iterate == full_all;
  }
  std::filesystem::path file(const std::string& package, const char* key) const {
    return data.path() / (package + key + ".png");
  }
  PictureServer server;
};

TEST_F(CacheTest, ASecondRunMakesNoRequestAndSetsEveryFlagInTheFirstFrame) {
  for (const char* p : {"com.pub.a", "com.pub.b"}) write_cache(data.path(), p, kIcon, png_bytes(4, 4));
  write_cache(data.path(), "com.pub.c", kFull, png_bytes(4, 4));
  lists({server.link(1, "com.pub.a"), server.link(2, "com.pub.b")}, {server.link(3, "com.pub.c")});
  start_loader();
  // One plain step, with no wait for web requests: whatever is set by now came from the files on
  // disk.
  step(1);
  EXPECT_TRUE(flags(true, true, true, true));
  EXPECT_EQ(server.requests, 0);
  EXPECT_FALSE(loader_alive());
}

TEST_F(CacheTest, AFirstRunCachesEveryPictureOnceAndTheSamePackageOnce) {
  // Two links of one package and kind: the second finds the first one's file.
  lists({server.link(1, "com.pub.a"), server.link(2, "com.pub.a"), server.link(3, "com.pub.b")},
        {server.link(4, "com.pub.a")});
  start_loader();
  frames(10);
  EXPECT_TRUE(flags(true, true, true, true));
  // Four links make three requests: com.pub.a and com.pub.b as icons, then com.pub.a again as a
  // full-screen picture, because the key is part of the file name.
  EXPECT_EQ(server.requests, 3);
  EXPECT_TRUE(house_ads::is_cached("com.pub.a", kIcon));
  EXPECT_TRUE(house_ads::is_cached("com.pub.b", kIcon));
  EXPECT_TRUE(house_ads::is_cached("com.pub.a", kFull));
  EXPECT_FALSE(loader_alive());
}

TEST_F(CacheTest, AFailedIconDownloadLogsOnceSetsNoFlagAndTheLoaderStays) {
  // The server marks /p/1 as missing, which is the address the loader downloads, not the longer
  // link ending in the package name.
  server.make_missing(1);
  lists({server.link(1, "com.pub.a")}, {});
  start_loader();
  frames(5);
  EXPECT_EQ(log.count("Icon not find."), 1);
  EXPECT_TRUE(flags(false, false, false, false));
  EXPECT_TRUE(loader_alive());
}

TEST_F(CacheTest, FullScreenPicturesStillArriveWhenEveryIconWasCached) {
  write_cache(data.path(), "com.pub.a", kIcon, png_bytes(4, 4));
  lists({server.link(1, "com.pub.a")}, {server.link(2, "com.pub.b"), server.link(3, "com.pub.c")});
  start_loader();
  step(1);
  EXPECT_TRUE(AdIDs::icon_iterate);
  // The icons are complete, but two full-screen pictures are still to be fetched, so the loader
  // must not remove itself yet.
  EXPECT_TRUE(loader_alive());
  frames(10);
  EXPECT_TRUE(flags(true, true, true, true));
  EXPECT_TRUE(house_ads::is_cached("com.pub.c", kFull));
  EXPECT_FALSE(loader_alive());
}

TEST_F(CacheTest, AChangedLinkForACachedPackageShowsTheOldFile) {
  write_cache(data.path(), "com.pub.a", kIcon, png_bytes(5, 5));
  // Picture 9 would be 8 + 9 = 17 wide, so a width of 5 below proves the old file was kept. The
  // cache goes by package and key, not by the number in the link.
  lists({server.link(9, "com.pub.a")}, {});
  start_loader();
  frames(2);
  EXPECT_EQ(server.requests, 0);
  EXPECT_EQ(house_ads::cached_picture("com.pub.a", kIcon)->width, 5);
}

TEST_F(CacheTest, ACachedFileThatIsNoPictureIsFetchedAgain) {
  write_cache(data.path(), "com.pub.a", kIcon, "<html>half a download</html>");
  lists({server.link(1, "com.pub.a")}, {});
  start_loader();
  frames(5);
  EXPECT_EQ(server.requests, 1);
  ASSERT_TRUE(house_ads::is_cached("com.pub.a", kIcon));
  // The server's picture 1 is 8 + 1 = 9 wide, so this width shows that the download replaced the
  // text in the file.
  EXPECT_EQ(house_ads::cached_picture("com.pub.a", kIcon)->width, 9);
  EXPECT_TRUE(AdIDs::icon_iterate);
}

TEST_F(CacheTest, ALinkWhosePackageIsNotAPackageIsNeitherFetchedNorCached) {
  lists({server.link(1, "com.pub.a$(touch x)")}, {});
  start_loader();
  frames(3);
  EXPECT_EQ(server.requests, 0);
  // The log line is the same as for a failed download; the zero request count is what shows the
  // name was refused before anything was sent.
  EXPECT_EQ(log.count("Icon not find."), 1);
  EXPECT_FALSE(AdIDs::icon_firstload);
}

// One link of a bad package among good ones: the lists leave it out, so the loader fetches
// every other picture.
TEST_F(CacheTest, ABadLinkAmongGoodOnesDoesNotStopTheOthers) {
  ReaderXMLData reader;
  reader.type_xml = XMLType::Acount;
  const std::string bad = server.link(2, "com.pub b");
  const ConfigApplyResult applied = reader.Parsing_Xml(
      "<C><ADDIDs PakgeA=\"" + server.link(1, "com.pub.a") + "\" PakgeB=\"" + bad +
      "\" PakgeC=\"" + server.link(3, "com.pub.c") + "\" CheckAdIcon=\"true\"/></C>");
  ASSERT_TRUE(applied.ok) << applied.error;
  start_loader();
  frames(10);
  // A bad link that reached the loader would log this line once, as in the test before. Zero means
  // it was dropped while the configuration was parsed, which is why this test goes through the
  // reader instead of lists().
  EXPECT_EQ(log.count("Icon not find."), 0);
  EXPECT_TRUE(house_ads::is_cached("com.pub.a", kIcon));
  EXPECT_TRUE(house_ads::is_cached("com.pub.c", kIcon));
  EXPECT_TRUE(flags(true, true, false, false));
  EXPECT_EQ(server.requests, 2);
}

TEST_F(CacheTest, WithHouseAdsOffTheLoaderStaysIdle) {
  AdIDs::checkAdIcon = false;
  lists({server.link(1, "com.pub.a")}, {server.link(2, "com.pub.b")});
  start_loader();
  frames(3);
  EXPECT_EQ(server.requests, 0);
  EXPECT_TRUE(loader_alive());
}

TEST(HousePackageTest, OnlyAndroidPackageNamesAreAccepted) {
  struct Case {
    const char* link;
    const char* package;  // empty: none
  };
  // The package is the last path part without .png and without the query, so the first row gives
  // com.pub.game. A single word passes, as do digits and underscores; empty parts between dots,
  // spaces, percent signs and semicolons give an empty result.
  const Case cases[] = {
      {"http://h/x/com.pub.game.png?dl=1", "com.pub.game"},
      {"http://h/x/com.pub_2.game.png", "com.pub_2.game"},
      {"http://h/x/single.png", "single"},
      {"http://h/x/../..png", ""},
      {"http://h/x/com..pub.png", ""},
      {"http://h/x/.com.pub.png", ""},
      {"http://h/x/com pub.png", ""},
      {"http://h/x/com%2Fpub.png", ""},
      {"http://h/x/com.pub;rm.png", ""},
      {"no-slash.png", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(house_ads::package_or_empty(c.link), c.package) << c.link;
}

}  // namespace
}  // namespace adsui
