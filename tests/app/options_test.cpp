/*
 * Feeds argument lists to the option parser and checks the values or the error text that come
 * back; nothing is started. A good list gives an empty error, so the tests look at that before
 * they trust the values. Refused input must say what was expected, and must stay short even when
 * the input is a megabyte long.
 */
#include <gtest/gtest.h>

#include "app/autoplay/player.h"
#include "app/common/options.h"

using hs::app::parse_options;

TEST(Options, ParsesTheDirectStartIntoAScene) {
  auto r = parse_options({"--headless", "--scene", "play_tarn", "--mission", "5", "--environment", "desert",
                          "--rifle", "2", "--seed", "42", "--confirm-briefing"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.scene, "play_tarn");
  EXPECT_EQ(r.options.mission, 5);
  // The environment is given by name but kept as an index; desert is 2.
  EXPECT_EQ(r.options.environment, 2);
  EXPECT_EQ(r.options.rifle, 2);
  EXPECT_EQ(r.options.seed, 42u);
  EXPECT_TRUE(r.options.confirm_briefing);
}

TEST(Options, RejectsWhatItCannotUse) {
  // Each case pairs arguments with a piece of the expected message, so the rest of the wording can
  // change freely.
  struct Case {
    std::vector<std::string> args;
    const char* fragment;
  };
  // The cases cover a value out of range, an unknown name, a missing value, an unknown option, an
  // option that needs another beside it, and numbers with trailing letters. For the time warp, nan
  // and inf need their own refusal: nan fails every comparison, and inf is not below 0.
  for (const Case& c : {Case{{"--mission", "30"}, "0 to 29"}, Case{{"--environment", "moon"}, "snow"},
                        Case{{"--frames"}, "needs a value"}, Case{{"--bogus"}, "unknown option"},
                        Case{{"--screenshot", "a.png"}, "--at-frame"}, Case{{"--step", "0"}, "step"},
                        Case{{"--platform", "ios"}, "android"}, Case{{"--seed", "12x"}, "whole number"},
                        Case{{"--time-warp", "nan"}, "at least 0"}, Case{{"--time-warp", "inf"}, "at least 0"},
                        Case{{"--time-warp", "-1"}, "at least 0"}, Case{{"--time-warp", "2x"}, "at least 0"},
                        Case{{"--frame-stats", "0"}, "seconds"}, Case{{"--frame-stats", "x"}, "seconds"}}) {
    auto r = parse_options(c.args);
    EXPECT_NE(r.error.find(c.fragment), std::string::npos) << c.args[0] << ": " << r.error;
  }
}

// Zero is the lowest accepted warp, unlike --step, where 0 is refused.
TEST(Options, ATimeWarpOfZeroOrMoreIsTaken) {
  for (const char* warp : {"0", "1", "2.5"}) {
    auto r = parse_options({"--time-warp", warp});
    EXPECT_EQ(r.error, "") << warp;
  }
}

// A mistyped value of any length is quoted by a short prefix in the error, not whole.
TEST(Options, ErrorsQuoteOnlyAShortPrefixOfTheInput) {
  // 1,048,576 digits, so an error that repeated the value whole would far exceed the limit of 200.
  const std::string huge(1 << 20, '7');
  // The cases reach the message by different ways: a number with a bad ending, an overlong number,
  // a bare argument and an unknown name.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--seed", huge + "x"}, {"--step", huge}, {huge},
        {"--time-warp", huge + "q"}, {"--environment", huge}}) {
    auto r = parse_options(args);
    ASSERT_NE(r.error, "");
    // The failure output is cut to 80 characters, so a failing test doesn't print the megabyte
    // itself.
    EXPECT_LT(r.error.size(), 200u) << r.error.substr(0, 80);
    EXPECT_NE(r.error.find("bytes)"), std::string::npos) << "says how long the value was";
  }
}

TEST(Options, AMissionListThatDoesNotReadIsQuotedShort) {
  const std::string huge = "0-29," + std::string(1 << 20, '9');
  const hs::autoplay::MissionListParse list = hs::autoplay::parse_mission_list(huge);
  // The valid range 0-29 at the front is dropped as well: one bad entry empties the whole list.
  EXPECT_TRUE(list.missions.empty());
  EXPECT_NE(list.error.find("0 to 29"), std::string::npos);
  EXPECT_LT(list.error.size(), 200u);
  // Single numbers and ranges mix, and a range includes both ends: 5-7 gives 5, 6 and 7.
  EXPECT_EQ(hs::autoplay::parse_mission_list("0,3,5-7").missions, (std::vector<int>{0, 3, 5, 6, 7}));
}

TEST(Options, FrameRateReadOuts) {
  auto r = parse_options({"--frame-stats", "2.5", "--fps-overlay"});
  ASSERT_EQ(r.error, "");
  EXPECT_FLOAT_EQ(r.options.frame_stats, 2.5f);
  EXPECT_TRUE(r.options.fps_overlay);
  EXPECT_EQ(parse_options({}).options.frame_stats, 0.0f) << "off unless asked for";
}
