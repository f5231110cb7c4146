// Saved progress as the game sees it: every key starts at 0, values are read straight
// from the store, and the cross-scene values restart at every launch.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>

#include "core/GlobalScripts.h"
#include "core/SavedProgress.h"
#include "platform/core/log.h"
#include "platform/services/prefs.h"
#include "platform/core/run_state.h"
#include "support/temp_dir.h"

namespace {

class SavedProgressTest : public ::testing::Test {
 protected:
  void SetUp() override { hs::reset_run_state(); }
  hs_test::FreshDataDir data_;
};

}  // namespace

TEST_F(SavedProgressTest, FreshInstallationReadsEveryKeyAsZero) {
  std::vector<std::string> keys = {
      std::string(SavedProgress::Unlocked),      std::string(SavedProgress::Coins),
      std::string(SavedProgress::Selection),     std::string(SavedProgress::CurrentMission),
      std::string(SavedProgress::GDPRConsentAd), std::string(SavedProgress::GM_FPS_D)};
  for (int n = SavedProgress::FirstGunKey; n <= SavedProgress::LastGunKey; ++n) {
    keys.push_back(SavedProgress::GunKey(n));
  }
  EXPECT_EQ(keys.back(), "Gun9");
  for (const std::string& key : keys) {
    SCOPED_TRACE(key);
    EXPECT_EQ(SavedProgress::GetInt(key), 0);
    EXPECT_EQ(SavedProgress::GetInt(key, 12), 12) << "an unwritten key reads its default";
  }
}

TEST_F(SavedProgressTest, WritesAreSeenAtOnceAndAfterARelaunch) {
  ASSERT_TRUE(SavedProgress::SetInt(SavedProgress::Unlocked, 3));
  ASSERT_TRUE(SavedProgress::AddInt(SavedProgress::Coins, 300));
  ASSERT_TRUE(SavedProgress::AddInt(SavedProgress::Coins, 500));
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Coins), 800);
  // Another handle on the same file stands in for a second reader: it agrees at once.
  auto other = hs::Prefs::open(data_.path() / hs::Prefs::file_name);
  EXPECT_EQ(other->get_int("Coins"), 800);

  hs::Prefs::close_shared();
  hs::reset_run_state();
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Unlocked), 3);
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Coins), 800);
}

TEST_F(SavedProgressTest, CoinsSaturateInsteadOfWrapping) {
  ASSERT_TRUE(SavedProgress::SetInt(SavedProgress::Coins, INT_MAX - 100));
  ASSERT_TRUE(SavedProgress::AddInt(SavedProgress::Coins, 500));
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Coins), INT_MAX);
  // The balance never goes below 0, and a price taken from a balance read as 0 stays 0.
  ASSERT_TRUE(SavedProgress::SetInt(SavedProgress::Coins, 200));
  ASSERT_TRUE(SavedProgress::AddInt(SavedProgress::Coins, -500));
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Coins), 0);
  ASSERT_TRUE(SavedProgress::SetInt(SavedProgress::Coins, INT_MIN + 10));
  ASSERT_TRUE(SavedProgress::AddInt(SavedProgress::Coins, -500));
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Coins), 0);
}

TEST_F(SavedProgressTest, PurchaseWritesCoinsAndRifleTogether) {
  ASSERT_TRUE(SavedProgress::SetInt(SavedProgress::Coins, 2000));
  ASSERT_TRUE(SavedProgress::SetInts({{SavedProgress::Coins, 0}, {"Gun3", 1}}));
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Coins), 0);
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::GunKey(3)), 1);
}

TEST_F(SavedProgressTest, CrossSceneValuesRestartAtEveryLaunch) {
  GlobalScripts::CurrLevelIndex = 17;
  GlobalScripts::GameStarted = true;
  GlobalScripts::timeOver = true;
  hs::reset_run_state();
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 0);
  EXPECT_FALSE(GlobalScripts::GameStarted);
  EXPECT_FALSE(GlobalScripts::timeOver);
}

// When the balance cannot be read, adding to it must not overwrite it with a new value
// built on the default.
TEST_F(SavedProgressTest, UnreadableBalanceIsNotOverwritten) {
  ASSERT_TRUE(SavedProgress::SetInt(SavedProgress::Coins, 4000));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((data_.path() / hs::Prefs::file_name).c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "ALTER TABLE prefs RENAME TO kept", nullptr, nullptr, nullptr),
            SQLITE_OK);
  hs::LogCapture log;
  EXPECT_FALSE(SavedProgress::AddInt(SavedProgress::Coins, 300));
  EXPECT_TRUE(log.contains("Cannot read saved progress \"Coins\""));
  EXPECT_FALSE(log.contains("Cannot save progress")) << "no write was attempted";
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(other, "SELECT value FROM kept WHERE key = 'Coins'", -1, &stmt, nullptr);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(stmt, 0), 4000);
  sqlite3_finalize(stmt);
  sqlite3_close(other);
}

namespace {

// Puts a raw SQL value under `key`, as an older build, a tool or a person could have.
void store_raw(const std::filesystem::path& folder, const std::string& key, const std::string& sql) {
  hs::Prefs::shared();  // the table exists
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((folder / hs::Prefs::file_name).c_str(), &db), SQLITE_OK);
  const std::string statement =
      "INSERT OR REPLACE INTO prefs (key, value) VALUES ('" + key + "', " + sql + ")";
  ASSERT_EQ(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db);
  sqlite3_close(db);
}

std::string raw_of(const std::filesystem::path& folder, const std::string& key) {
  sqlite3* db = nullptr;
  sqlite3_open((folder / hs::Prefs::file_name).c_str(), &db);
  sqlite3_stmt* stmt = nullptr;
  const std::string query = "SELECT quote(value) FROM prefs WHERE key = '" + key + "'";
  sqlite3_prepare_v2(db, query.c_str(), -1, &stmt, nullptr);
  std::string out = "(none)";
  if (sqlite3_step(stmt) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return out;
}

}  // namespace

// A stored value outside its key's range is read as the nearest sound value and logged
// once; the store keeps what it holds.
TEST_F(SavedProgressTest, StoredValuesAreReadWithTheirRange) {
  struct Case {
    const char* key;
    const char* sql;  // the raw stored value
    int read_as;
    bool logged;
  };
  const Case cases[] = {
      {"Unlocked", "-1", 0, true},       // would lock every mission
      {"Unlocked", "0", 0, false},
      {"Unlocked", "30", 30, false},     // the last mission completed
      {"Unlocked", "31", 30, true},
      {"Unlocked", "'five'", 0, true},   // text where a number belongs
      {"Coins", "-300", 0, true},
      {"Coins", "2147483647", INT_MAX, false},
      {"Coins", "9000000000", INT_MAX, true},  // past what a balance can hold
      {"Coins", "12.5", 0, true},
      {"Coins", "x'00ff'", 0, true},     // bytes
      {"Gun2", "1", 1, false},
      {"Gun2", "2", 0, true},            // only exactly 1 is a bought rifle
      {"Gun2", "-1", 0, true},
      {"Selection", "2", 2, false},      // its reader gives other values their own meaning
      {"GDPRConsentAd", "'yes'", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.sql);
    hs::reset_run_state();
    store_raw(data_.path(), c.key, c.sql);
    const std::string raw = raw_of(data_.path(), c.key);
    hs::LogCapture log;
    EXPECT_EQ(SavedProgress::GetInt(c.key), c.read_as);
    EXPECT_EQ(SavedProgress::GetInt(c.key), c.read_as);
    const std::string line = "Saved progress \"" + std::string(c.key) + "\" holds";
    EXPECT_EQ(log.count_containing(line), c.logged ? 1 : 0) << "logged once, not at every read";
    EXPECT_EQ(raw_of(data_.path(), c.key), raw) << "reading never rewrites the store";
  }
}

// A change builds on the sound value and writes a sound one.
TEST_F(SavedProgressTest, ChangesBuildOnTheSoundValue) {
  store_raw(data_.path(), "Coins", "'lots'");
  ASSERT_TRUE(SavedProgress::AddInt(SavedProgress::Coins, 300));
  EXPECT_EQ(raw_of(data_.path(), "Coins"), "300");
  store_raw(data_.path(), "Unlocked", "-4");
  EXPECT_EQ(SavedProgress::UpdateInt(SavedProgress::Unlocked, [](int u) { return u + 1; }), 1);
  EXPECT_EQ(raw_of(data_.path(), "Unlocked"), "1");
  // Nothing to change: the store keeps its value, even one out of range.
  store_raw(data_.path(), "Unlocked", "44");
  EXPECT_EQ(SavedProgress::UpdateInt(SavedProgress::Unlocked, [](int u) { return u; }), 30);
  EXPECT_EQ(raw_of(data_.path(), "Unlocked"), "44");
}

TEST_F(SavedProgressTest, PurchaseChecksTheBalanceAndWritesTogether) {
  struct Case {
    int coins;
    int owned;
    SavedProgress::Purchase outcome;
    int coins_after;
    int owned_after;
  };
  using P = SavedProgress::Purchase;
  const Case cases[] = {
      {10000, 0, P::bought, 0, 1},
      {9999, 0, P::too_few_coins, 9999, 0},
      {25000, 1, P::already_owned, 25000, 1},  // bought meanwhile by another copy
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coins);
    SavedProgress::SetInts({{SavedProgress::Coins, c.coins}, {"Gun1", c.owned}});
    const SavedProgress::PurchaseResult r = SavedProgress::Buy("Gun1", 10000);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(r.balance, c.coins_after);
    EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Coins), c.coins_after);
    EXPECT_EQ(SavedProgress::GetInt("Gun1"), c.owned_after);
  }
}
