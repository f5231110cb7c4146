/*
 * Tests how the game reaches the system around it: opening addresses, measuring the network, and
 * calling Android classes by name on a desktop. Addresses pass through open_uri, which translates
 * store links, refuses other schemes and hands an argument list to a replaceable launcher; the
 * fixture installs one that only records. The Android calls form a chain in which each result's
 * value is the target of the next call, and failures come back as exception text. Settings are
 * process-wide, so the run state is reset before each test.
 */
#include "platform/services/device.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/core/log.h"
#include "platform/core/run_state.h"

namespace {

namespace android = hs::android;

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hs::reset_run_state();
    hs::set_uri_launcher(
        [this](const std::vector<std::string>& argv) { launched.push_back(argv); });
  }
  // The launcher captured this fixture's address, so it has to go before the fixture is destroyed,
  // or a later open_uri would write into freed memory.
  void TearDown() override { hs::set_uri_launcher(nullptr); }
  std::vector<std::vector<std::string>> launched;
};

TEST_F(DeviceTest, PlatformKindFollowsTheOptionAndResets) {
  EXPECT_FALSE(hs::is_android());
  EXPECT_TRUE(hs::set_platform_kind_from_option("android"));
  EXPECT_TRUE(hs::is_android());
  // A name that is not recognised reports failure and leaves the earlier choice in force.
  EXPECT_FALSE(hs::set_platform_kind_from_option("ios"));
  EXPECT_TRUE(hs::is_android());
  hs::reset_run_state();
  EXPECT_EQ(hs::platform_kind(), hs::PlatformKind::desktop);
}

TEST_F(DeviceTest, StoreLinksBecomeTheStoreWebAddress) {
  // The whole rest of the link counts as the value and is percent-encoded: "a&b=c" becomes
  // "a%26b%3Dc", so it cannot add a parameter of its own. The colon in "pub:" stays. An empty id
  // or publisher makes the link invalid.
  const struct {
    const char* uri;
    const char* web;  // nullptr: not a store link
  } cases[] = {
      {"market://details?id=com.example.game",
       "https://play.google.com/store/apps/details?id=com.example.game"},
      {"market://search?q=pub:Tarn Games",
       "https://play.google.com/store/search?q=pub:Tarn%20Games"},
      {"market://details?id=a&b=c", "https://play.google.com/store/apps/details?id=a%26b%3Dc"},
      {"market://details?id=", nullptr},
      {"market://search?q=pub:", nullptr},
      {"market://launch?id=x", nullptr},
  };
  for (const auto& c : cases) {
    const auto web = hs::market_web_address(c.uri);
    if (c.web == nullptr) {
      EXPECT_FALSE(web.has_value()) << c.uri;
      // A store link that cannot be translated must be refused, not passed on in its raw form.
      EXPECT_FALSE(hs::open_uri(c.uri)) << c.uri;
    } else {
      ASSERT_TRUE(web.has_value()) << c.uri;
      EXPECT_EQ(*web, c.web);
      EXPECT_TRUE(hs::open_uri(c.uri));
      EXPECT_EQ(launched.back(), (std::vector<std::string>{"xdg-open", c.web}));
    }
  }
}

TEST_F(DeviceTest, OnlyWebAndStoreSchemesAreOpenedAndEveryRequestIsLogged) {
  hs::LogCapture log;
  // Besides foreign schemes, the list has web addresses that are malformed: one without "//", one
  // with a space and one with a line break.
  const char* refused[] = {
      "javascript:alert(1)", "file:///etc/passwd", "intent://x#Intent;end", "sh -c reboot", "",
      "http:relative",       "https://a b",        "http://x\n-rf"};
  for (const char* uri : refused) EXPECT_FALSE(hs::open_uri(uri)) << uri;
  EXPECT_TRUE(launched.empty());
  EXPECT_EQ(log.count_containing("open_uri refused"), static_cast<int>(std::size(refused)));

  EXPECT_TRUE(hs::open_uri("HTTPS://example.org/privacy"));
  // Refused requests are recorded too, in order: eight refusals and then the accepted one make
  // nine. The scheme matches in any letter case, and the address is logged as it was given.
  ASSERT_EQ(hs::opened_uris().size(), std::size(refused) + 1);
  EXPECT_TRUE(hs::opened_uris().back().accepted);
  EXPECT_FALSE(hs::opened_uris().front().accepted);
  EXPECT_TRUE(log.contains("open_uri: HTTPS://example.org/privacy"));
}

TEST_F(DeviceTest, ShellMetacharactersReachTheOpenerAsOneArgument) {
  const std::string uri = "https://example.org/a;touch${IFS}x|id&$(reboot)`ls`'\"";
  EXPECT_TRUE(hs::open_uri(uri));
  ASSERT_EQ(launched.size(), 1u);
  // Exactly two elements: the program and the untouched address. Splitting or quoting the address
  // would change this list.
  EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", uri}));
}

// The real launcher, with a stand-in xdg-open on PATH that writes down its arguments: a
// command hidden in the address must arrive as text, never run.
TEST_F(DeviceTest, XdgOpenLauncherPassesArgumentsWithoutAShell) {
  namespace fs = std::filesystem;
  // The process id keeps test runs at the same time from sharing a directory.
  const fs::path dir = fs::temp_directory_path() / ("hs_xdg_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path record = dir / "args.txt";
  // This file can appear only if something runs the touch command hidden in the address.
  const fs::path marker = dir / "pwned";
  {
    // The inner scope closes the script before it is launched; Linux refuses to execute a file
    // that is still open for writing. The script writes its argument count and first argument to a
    // temporary name and then renames it, so the wait below cannot see a half-written record.
    std::ofstream script(dir / "xdg-open");
    script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << (dir / "args.tmp").string()
           << "\"\n"
           << "mv \"" << (dir / "args.tmp").string() << "\" \"" << record.string() << "\"\n";
  }
  fs::permissions(dir / "xdg-open", fs::perms::owner_all);
  const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (dir.string() + ":" + old_path).c_str(), 1);

  // No spaces: web addresses with spaces are refused before any launcher sees them.
  const std::string uri =
      "https://example.org/$(touch${IFS}" + marker.string() + ");touch${IFS}" + marker.string();
  hs::set_uri_launcher(hs::xdg_open_launcher());
  EXPECT_TRUE(hs::open_uri(uri));
  setenv("PATH", old_path.c_str(), 1);

  // The script runs in another process, so its record may come later than open_uri returns. The
  // wait ends as soon as the file exists, or after 500 × 10 ms = 5 seconds, when the empty strings
  // fail the checks.
  for (int i = 0; i < 500 && !fs::exists(record); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(record);
  std::string count, arg;
  std::getline(in, count);
  std::getline(in, arg);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(arg, uri);
  EXPECT_FALSE(fs::exists(marker));
  // After a failure the directory stays, so the script and its record can be inspected.
  if (!HasFailure()) fs::remove_all(dir);
}

TEST_F(DeviceTest, ReachabilityCanBeForcedBothWays) {
  hs::force_internet(false);
  EXPECT_FALSE(hs::is_online());
  EXPECT_EQ(hs::internet_reachability(), hs::Reachability::not_reachable);
  hs::force_internet(true);
  EXPECT_EQ(hs::internet_reachability(), hs::Reachability::local_area_network);
  hs::reset_run_state();
  // With no forced value the answer depends on the machine running the test, so only the
  // impossible one is ruled out.
  hs::force_internet(std::nullopt);
  const hs::Reachability measured = hs::internet_reachability();
  EXPECT_NE(measured, hs::Reachability::carrier_data);  // a desktop has no carrier network
}

// The installed-package test exactly as the configuration reader makes it.
bool package_installed(const std::string& name) {
  const android::Result activity = android::current_activity();
  if (!activity) return false;
  const android::Result manager = android::call(activity.value, "getPackageManager");
  if (!manager) return false;
  // Success is the answer itself: a package that is not installed makes the call fail with
  // NameNotFoundException. A failure earlier in the chain also reads as not installed.
  return android::call(manager.value, "getPackageInfo", {name, 0}).ok;
}

TEST_F(DeviceTest, InstalledPackageQueryAnswersFromTheSetting) {
  android::set_installed_packages({"com.example.installed"});
  EXPECT_TRUE(package_installed("com.example.installed"));
  EXPECT_FALSE(package_installed("com.example.other"));
  const android::Result activity = android::current_activity();
  const android::Result manager = android::call(activity.value, "getPackageManager");
  const android::Result missing =
      android::call(manager.value, "getPackageInfo", {"com.example.other", 0});
  EXPECT_EQ(missing.error,
            "android.content.pm.PackageManager$NameNotFoundException: com.example.other");
  hs::reset_run_state();
  EXPECT_FALSE(package_installed("com.example.installed"));
}

TEST_F(DeviceTest, ShareIntentIsRecordedAndLogged) {
  hs::LogCapture log;
  // Line breaks and leading spaces must reach the recorded extras unchanged.
  const std::string text = "Sniper\nDownload the game on play store at \n  https://example.org";
  const android::Result intent = android::new_object("android.content.Intent");
  ASSERT_TRUE(intent.ok) << intent.error;
  const android::Result action = android::get_static("android.content.Intent", "ACTION_SEND");
  const android::Result extra = android::get_static("android.content.Intent", "EXTRA_TEXT");
  ASSERT_TRUE(action.ok && extra.ok);
  EXPECT_TRUE(android::call(intent.value, "setAction", {action.value}).ok);
  EXPECT_TRUE(android::call(intent.value, "putExtra", {extra.value, text}).ok);
  EXPECT_TRUE(android::call(intent.value, "setType", {"text/plain"}).ok);
  const android::Result activity = android::get_static(android::player_class, "currentActivity");
  // The intent is filled in before this call because the recorded activity is checked for its
  // action, type and extras.
  ASSERT_TRUE(android::call(activity.value, "startActivity", {intent.value}).ok);

  ASSERT_EQ(android::started_activities().size(), 1u);
  const android::StartedActivity& started = android::started_activities()[0];
  EXPECT_EQ(started.action, "android.intent.action.SEND");
  EXPECT_EQ(started.type, "text/plain");
  EXPECT_EQ(started.extras.at("android.intent.extra.TEXT"), text);
  EXPECT_TRUE(
      log.contains("android: startActivity action=android.intent.action.SEND type=text/plain"));
}

TEST_F(DeviceTest, UnknownClassesMethodsAndArgumentsFailWithText) {
  const android::Result activity = android::current_activity();
  const android::Result manager = android::call(activity.value, "getPackageManager");
  // The calls run while the table is being built, so the loop only inspects finished results. Only
  // a fragment is compared, since the full text may say more.
  const struct {
    const char* name;
    android::Result result;
    const char* fragment;
  } cases[] = {
      {"class", android::new_object("android.no.Such"), "ClassNotFoundException: android.no.Such"},
      {"static class", android::get_static("android.no.Such", "X"), "ClassNotFoundException"},
      {"static field", android::get_static("android.content.Intent", "ACTION_VIEWX"),
       "NoSuchFieldError"},
      {"method", android::call(activity.value, "finishAffinity"),
       "NoSuchMethodError: no method 'finishAffinity'"},
      {"arguments", android::call(manager.value, "getPackageInfo", {"x"}), "NoSuchMethodError"},
      {"argument type", android::call(manager.value, "getPackageInfo", {0, 0}),
       "NoSuchMethodError"},
      {"null target", android::call(android::Value(), "setType", {"a"}), "NullPointerException"},
      {"constructor", android::new_object("android.app.Activity"), "NoSuchMethodException"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(c.result.ok) << c.name;
    EXPECT_NE(c.result.error.find(c.fragment), std::string::npos)
        << c.name << ": " << c.result.error;
  }
  // None of the failed calls may leave a started activity behind.
  EXPECT_TRUE(android::started_activities().empty());
}

}  // namespace
