#include <gtest/gtest.h>

#include "app/common/options.h"

using hs::app::parse_options;

TEST(Options, ParsesTheDirectStartIntoAScene) {
  auto r = parse_options({"--headless", "--scene", "play_tarn", "--mission", "5", "--environment", "desert",
                          "--rifle", "2", "--seed", "42", "--confirm-briefing"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.scene, "play_tarn");
  EXPECT_EQ(r.options.mission, 5);
  EXPECT_EQ(r.options.environment, 2);
  EXPECT_EQ(r.options.rifle, 2);
  EXPECT_EQ(r.options.seed, 42u);
  EXPECT_TRUE(r.options.confirm_briefing);
}

TEST(Options, RejectsWhatItCannotUse) {
  struct Case {
    std::vector<std::string> args;
    const char* fragment;
  };
  for (const Case& c : {Case{{"--mission", "30"}, "0 to 29"}, Case{{"--environment", "moon"}, "snow"},
                        Case{{"--frames"}, "needs a value"}, Case{{"--bogus"}, "unknown option"},
                        Case{{"--screenshot", "a.png"}, "--at-frame"}, Case{{"--step", "0"}, "step"},
                        Case{{"--platform", "ios"}, "android"}, Case{{"--seed", "12x"}, "whole number"}}) {
    auto r = parse_options(c.args);
    EXPECT_NE(r.error.find(c.fragment), std::string::npos) << c.args[0] << ": " << r.error;
  }
}
