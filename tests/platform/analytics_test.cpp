/*
 * Checks that the analytics service answers dependency queries and writes events to disk as one
 * JSON object per line. A test builds a LocalAnalytics, usually installs it as the service, drives
 * it through the service or directly, then compares the events held in memory with the lines read
 * back from the file. The fixture supplies the engine frames that deliver callbacks, the captured
 * log and a data folder for the run.
 */
#include "platform/services/analytics.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "common/engine_fixture.h"
#include "support/temp_dir.h"

namespace {

namespace analytics = hs::analytics;

// The event name of a line {"name":"N","time":"YYYY-MM-DDTHH:MM:SS.mmmZ"} (exactly these
// two members), or "" when the line is not such a JSON object.
std::string event_name_of(const std::string& line) {
  // With exceptions switched off, malformed text gives a discarded value, which is not an object
  // and so falls into the "" return below.
  const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
  // The contains() checks must come before the lookups: the object is const, and operator[] on a
  // const object must not be given a missing key.
  if (!event.is_object() || event.size() != 2 || !event.contains("name") ||
      !event.contains("time") || !event["name"].is_string() || !event["time"].is_string())
    return "";
  const std::string time = event["time"];
  // A 'd' matches one digit and the other characters match themselves. Only the shape is compared,
  // so a month of 99 would pass.
  const std::string pattern = "dddd-dd-ddTdd:dd:dd.dddZ";
  // Equal lengths keep time[i] within bounds in the loop.
  if (time.size() != pattern.size()) return "";
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const bool ok = pattern[i] == 'd' ? std::isdigit(static_cast<unsigned char>(time[i])) != 0
                                      : time[i] == pattern[i];
    if (!ok) return "";
  }
  return event["name"];
}

class AnalyticsTest : public hs::testing::EngineTest {
 protected:
  hs_test::FreshDataDir data;
};

TEST_F(AnalyticsTest, DependencyCheckCompletesOnALaterFrameWithTheChosenStatus) {
  auto local = std::make_shared<analytics::LocalAnalytics>();
  analytics::install_service(local);
  std::vector<std::string> results;
  auto record = [&](analytics::DependencyStatus s) {
    results.push_back(std::string(analytics::status_name(s)));
  };
  analytics::service().check_dependencies(record);
  // The callback must not run inside check_dependencies() itself; the next step() delivers it.
  EXPECT_TRUE(results.empty());
  step();
  EXPECT_EQ(results, std::vector<std::string>{"Available"});

  local->set_dependency_status(analytics::DependencyStatus::unavailable_missing);
  analytics::service().check_dependencies(record);
  step();
  EXPECT_EQ(results.back(), "UnavailableMissing");
  EXPECT_EQ(analytics::status_name(analytics::DependencyStatus::unavailable_other),
            "UnavailableOther");
}

TEST_F(AnalyticsTest, EventsAreAppendedAsJsonLinesOnlyWhileCollecting) {
  auto local = std::make_shared<analytics::LocalAnalytics>();
  analytics::install_service(local);
  // Collection is still off, so this event is dropped silently: it is missing from the two events
  // and from the five refusals counted below.
  analytics::service().log_event("APPQUIT_Early");
  analytics::service().set_collection_enabled(true);
  analytics::service().log_event("APPQUIT_VSM");
  analytics::service().log_event("APPQUIT_MM");
  // One bad name for each rule: empty, leading digit, space, quote, and 42 characters long.
  for (const char* bad :
       {"", "9lives", "has space", "quote\"inside", "x23456789012345678901234567890123456789012"}) {
    analytics::service().log_event(bad);
  }
  ASSERT_EQ(local->events().size(), 2u);
  EXPECT_EQ(log.count_containing("refused"), 5);
  EXPECT_EQ(local->events_file(), (data.path() / "analytics_events.jsonl").string());

  std::ifstream in(local->events_file());
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(event_name_of(lines[0]), "APPQUIT_VSM") << lines[0];
  EXPECT_EQ(event_name_of(lines[1]), "APPQUIT_MM") << lines[1];

  // A later run appends to what is there.
  analytics::LocalAnalytics next_run;
  next_run.set_collection_enabled(true);
  next_run.log_event("APPQUIT_HH");
  // A fresh stream is needed because the first one has reached its end. Truncating the file would
  // leave one line here, not three.
  std::ifstream again(local->events_file());
  int count = 0;
  for (std::string line; std::getline(again, line);) ++count;
  EXPECT_EQ(count, 3);
}

TEST_F(AnalyticsTest, UnwritableFolderIsReportedAndTheEventStillCounts) {
  // Nothing creates these two folder levels, so the write fails while the in-memory list still
  // grows.
  analytics::LocalAnalytics local((data.path() / "missing" / "deeper").string());
  local.set_collection_enabled(true);
  local.log_event("APPQUIT_Quit");
  EXPECT_EQ(local.events().size(), 1u);
  EXPECT_TRUE(log.contains("analytics: could not write event APPQUIT_Quit"));
}

}  // namespace
