/*
 * Carries command-line options through parsing and device preparation, then reads the results back
 * from the platform, the package list and the advertising backend. Those live in process-wide
 * state, so each test begins and ends with a reset.
 */
#include <gtest/gtest.h>

#include "app/common/game_setup.h"
#include "app/common/options.h"
#include "platform/ad_sdk/ad_sdk.h"
#include "platform/services/device.h"
#include "platform/core/run_state.h"

namespace {

class DeviceSetupTest : public ::testing::Test {
 protected:
  void SetUp() override { hs::reset_run_state(); }
  void TearDown() override { hs::reset_run_state(); }
};

TEST_F(DeviceSetupTest, CommandLineSetsPlatformPackagesAndSandbox) {
  // The repeated --installed adds to the list in order and does not replace the earlier value.
  auto parsed =
      hs::app::parse_options({"--headless", "--platform", "android", "--installed", "com.a",
                              "--installed", "com.b", "--ad-sandbox", "admob=0,latency=2"});
  ASSERT_EQ(parsed.error, "");
  ASSERT_EQ(hs::app::prepare_device(parsed.options), "");
  EXPECT_TRUE(hs::is_android());
  EXPECT_EQ(hs::android::installed_packages(), (std::vector<std::string>{"com.a", "com.b"}));
  auto sandbox = std::dynamic_pointer_cast<hs::ads::AdSandbox>(hs::ads::installed_backend());
  ASSERT_TRUE(sandbox);
  // "admob=0" names no ad kind, yet it sets the fill rate read here for banners.
  EXPECT_DOUBLE_EQ(sandbox->settings().fill_rate(hs::ads::Network::first, hs::ads::AdKind::banner),
                   0.0);
  EXPECT_DOUBLE_EQ(sandbox->settings().latency, 2.0);
}

TEST_F(DeviceSetupTest, MalformedSandboxSettingsStopTheRun) {
  hs::app::Options options;
  // The rate must be a number; "lots" is refused, and the error repeats the option and the faulty
  // entry.
  options.ad_sandbox = "admob.interstitial=lots";
  const std::string error = hs::app::prepare_device(options);
  EXPECT_NE(error.find("--ad-sandbox"), std::string::npos) << error;
  EXPECT_NE(error.find("admob.interstitial=lots"), std::string::npos) << error;
  // A refused setting leaves no backend installed, not even one with default values.
  EXPECT_EQ(hs::ads::installed_backend(), nullptr);
}

}  // namespace
