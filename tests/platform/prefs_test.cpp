// The progress store: persistence, damaged files, failed writes.
#include "platform/services/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <fstream>

#include "platform/core/log.h"
#include "platform/core/run_state.h"
#include "platform/services/files.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hs::reset_run_state();
    hs::log_set_echo(false);
  }
  void TearDown() override { hs::log_set_echo(true); }

  fs::path store_file() const { return dir_ / "progress.db"; }

  // Finds stores that were set aside by their name prefix, since what follows it is not fixed
  // here.
  std::vector<fs::path> moved_aside() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      if (entry.path().filename().string().starts_with("progress.db.damaged-")) {
        found.push_back(entry.path());
      }
    }
    return found;
  }

  hs_test::TempDir dir_;
};

void write_file(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string read_file(const fs::path& file) {
  return hs::read_text(file).value;
}

}  // namespace

TEST_F(PrefsTest, ValuesSurviveClosingAndReopening) {
  {
    auto store = hs::Prefs::open(store_file());
    EXPECT_TRUE(store->persistent());
    EXPECT_EQ(store->get_int("Coins"), 0);
    // Reading a missing key stores nothing: the call before returned 0, yet this one gets its own
    // default.
    EXPECT_EQ(store->get_int("Coins", 7), 7);
    EXPECT_TRUE(store->set_int("Coins", 800));
    EXPECT_TRUE(store->set_int("Gun1", 1));
    EXPECT_TRUE(store->set_int("Coins", 1100));
    EXPECT_TRUE(store->set_int("Negative", -5));
  }
  // The first handle is closed by now, so these values come from the file. 800 was replaced by
  // 1100.
  auto store = hs::Prefs::open(store_file());
  EXPECT_EQ(store->get_int("Coins", 7), 1100);
  EXPECT_EQ(store->get_int("Gun1"), 1);
  EXPECT_EQ(store->get_int("Negative"), -5);
  // Keys are exact texts: no case folding, and quotes are just characters.
  EXPECT_EQ(store->get_int("coins", -1), -1);
  EXPECT_TRUE(store->set_int("it's\"; DROP TABLE prefs; --", 3));
  EXPECT_EQ(store->get_int("it's\"; DROP TABLE prefs; --"), 3);
  EXPECT_EQ(store->get_int("Coins"), 1100);
}

TEST_F(PrefsTest, TwoHandlesOnOneFileSeeEachOthersWrites) {
  auto first = hs::Prefs::open(store_file());
  auto second = hs::Prefs::open(store_file());
  ASSERT_TRUE(first->set_int("Unlocked", 4));
  EXPECT_EQ(second->get_int("Unlocked"), 4);
  // The first handle wrote 4 itself and must still report 5 afterwards, so a value remembered per
  // handle would fail here.
  ASSERT_TRUE(second->set_int("Unlocked", 5));
  EXPECT_EQ(first->get_int("Unlocked"), 5);
}

TEST_F(PrefsTest, SetIntsWritesAllPairsTogether) {
  auto store = hs::Prefs::open(store_file());
  const std::pair<std::string_view, int> purchase[] = {{"Coins", 200}, {"Gun2", 1}};
  ASSERT_TRUE(store->set_ints(purchase));
  EXPECT_EQ(store->get_int("Coins"), 200);
  EXPECT_EQ(store->get_int("Gun2"), 1);
  EXPECT_TRUE(store->set_ints({}));
}

// A damaged file is kept under another name, reported, and play goes on from defaults.
TEST_F(PrefsTest, DamagedStoreIsMovedAsideAndReplaced) {
  // Each damage function leaves a broken file at the given path. Some fill a real store first and
  // close it in an inner scope, so that the bytes they then change are complete. An ASSERT inside
  // such a function leaves only that function, not the test.
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> damage;
  };
  const Case cases[] = {
      {"garbage bytes",
       [](const fs::path& f) { write_file(f, std::string(5000, 'x') + "not a database"); }},
      {"overwritten pages",
       [](const fs::path& f) {
         {
           auto store = hs::Prefs::open(f);
           for (int i = 0; i < 400; ++i) store->set_int("key" + std::to_string(i), i);
         }
         std::string bytes = read_file(f);
         ASSERT_GT(bytes.size(), 3 * 4096u);
         // Page one keeps the SQLite header, so the file still passes for a database at first
         // sight, and the damage shows only in later pages.
         for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
         write_file(f, bytes);
       }},
      {"cut short by a crashed copy",
       [](const fs::path& f) {
         {
           auto store = hs::Prefs::open(f);
           for (int i = 0; i < 400; ++i) store->set_int("key" + std::to_string(i), i);
         }
         const std::string bytes = read_file(f);
         ASSERT_GT(bytes.size(), 3 * 4096u);
         // With 4096-byte pages, half the file plus 1000 bytes ends inside a page, not on its
         // edge.
         write_file(f, bytes.substr(0, bytes.size() / 2 + 1000));
       }},
      {"keys out of order",
       [](const fs::path& f) {
         {
           auto store = hs::Prefs::open(f);
           store->set_int("Aaaaa", 1);
           store->set_int("Coins", 2);
         }
         // Renaming the first key in place puts it after the second: the file still opens
         // and every page is sound, but a lookup by key no longer finds what it holds.
         std::string bytes = read_file(f);
         const std::size_t at = bytes.find("Aaaaa");
         ASSERT_NE(at, std::string::npos);
         // Both texts are five bytes long, so nothing else in the page moves.
         bytes.replace(at, 5, "Zzzzz");
         write_file(f, bytes);
       }},
      {"foreign table",
       [](const fs::path& f) {
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         // A sound database whose prefs table has other columns counts as damaged too.
         sqlite3_exec(db, "CREATE TABLE prefs (name TEXT)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case set aside, since exactly one moved file is expected below.
    for (const auto& old : fs::directory_iterator(dir_.path())) fs::remove_all(old.path());
    c.damage(store_file());
    // The WAL of a healthy run is checkpointed into the file on close; nothing else is left.
    const std::string damaged_bytes = read_file(store_file());

    hs::LogCapture log;
    auto store = hs::Prefs::open(store_file());
    EXPECT_EQ(log.count_containing("is damaged"), 1) << ::testing::PrintToString(log.texts());
    EXPECT_TRUE(log.contains("starting from a fresh store"));
    auto aside = moved_aside();
    ASSERT_EQ(aside.size(), 1u);
    // Compared inside EXPECT_TRUE, so a mismatch does not print thousands of raw bytes.
    EXPECT_TRUE(read_file(aside[0]) == damaged_bytes) << "moved file differs";
    EXPECT_TRUE(store->persistent());
    // Two of the cases stored 5 under key5; 0 shows that nothing was carried over from the damaged
    // file.
    EXPECT_EQ(store->get_int("key5"), 0);
    ASSERT_TRUE(store->set_int("Coins", 300));
    store.reset();
    EXPECT_EQ(hs::Prefs::open(store_file())->get_int("Coins"), 300);
  }
}

TEST_F(PrefsTest, SecondDamageGetsItsOwnName) {
  write_file(store_file(), "garbage one, long enough to be read as a header by sqlite....");
  // The returned handle is closed at the end of the statement, so the file can be overwritten. A
  // reused name would lose the first damaged file, leaving one instead of two.
  hs::Prefs::open(store_file());
  write_file(store_file(), "garbage two, long enough to be read as a header by sqlite....");
  hs::Prefs::open(store_file());
  EXPECT_EQ(moved_aside().size(), 2u);
}

TEST_F(PrefsTest, UnusableFolderFallsBackToMemoryWithoutTouchingAnything) {
  write_file(dir_ / "blocker", "a file where a folder should be");
  hs::LogCapture log;
  auto store = hs::Prefs::open(dir_ / "blocker" / "progress.db");
  EXPECT_FALSE(store->persistent());
  EXPECT_TRUE(log.contains("progress will not be kept this run"));
  EXPECT_TRUE(store->set_int("Coins", 500));
  EXPECT_EQ(store->get_int("Coins"), 500);
  EXPECT_EQ(read_file(dir_ / "blocker"), "a file where a folder should be");
}

// Disk full: the write fails with an error line and the last good value stays, both in
// this run and after reopening.
TEST_F(PrefsTest, FailedWriteKeepsTheLastGoodValue) {
  auto store = hs::Prefs::open(store_file());
  ASSERT_TRUE(store->set_int("Coins", 300));
  ASSERT_TRUE(store->set_int("Gun1", 0));

  // No file may grow past its present size: the next commit cannot append to the log.
  struct rlimit old_limit {};
  getrlimit(RLIMIT_FSIZE, &old_limit);
  // Growing a file past the limit raises SIGXFSZ, which ends the process by default; when it is
  // ignored, the write fails with an error instead.
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  // The limit applies to every file, so it is set to the larger of the two; the smaller may still
  // have room.
  std::uintmax_t largest =
      std::max(fs::file_size(store_file()), fs::file_size(store_file().string() + "-wal"));
  struct rlimit tight = old_limit;
  // Only the soft limit is lowered, so that the process can raise it again afterwards.
  tight.rlim_cur = largest;
  setrlimit(RLIMIT_FSIZE, &tight);

  hs::LogCapture log;
  bool wrote_single = true;
  bool wrote_pair = true;
  // Some commits may still fit, so writes go on until one fails. If 600 and 601 are saved and 602
  // fails, kept is 601; if the first one fails, it is 300.
  for (int i = 0; i < 50 && wrote_single; ++i) wrote_single = store->set_int("Coins", 600 + i);
  const int kept = store->get_int("Coins");
  const std::pair<std::string_view, int> purchase[] = {{"Coins", 0}, {"Gun1", 1}};
  // Gun1 staying at 0 and Coins at kept shows that neither half of the pair was applied.
  wrote_pair = store->set_ints(purchase);

  // Lifted before the checks, because test output sent to a file would meet the same limit.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);

  EXPECT_FALSE(wrote_single);
  EXPECT_FALSE(wrote_pair);
  EXPECT_TRUE(log.contains("Cannot save progress"));
  EXPECT_TRUE(log.contains("the previous value is kept"));
  EXPECT_EQ(store->get_int("Gun1"), 0);
  EXPECT_EQ(store->get_int("Coins"), kept);
  store.reset();
  auto reopened = hs::Prefs::open(store_file());
  EXPECT_EQ(reopened->get_int("Coins"), kept);
  EXPECT_EQ(reopened->get_int("Gun1"), 0);
  EXPECT_TRUE(reopened->set_int("Coins", 900));
  EXPECT_EQ(reopened->get_int("Coins"), 900);
}

TEST_F(PrefsTest, SharedStoreFollowsTheDataFolder) {
  hs_test::FreshDataDir first;
  hs::Prefs::shared().set_int("Coins", 300);
  EXPECT_EQ(hs::Prefs::shared().file(), first.path() / "progress.db");
  {
    hs_test::FreshDataDir second;
    EXPECT_EQ(hs::Prefs::shared().get_int("Coins"), 0);
    // The shared store is looked up again after a folder change: 0 in the new folder, 300 once the
    // first is back.
    hs::set_data_dir(first.path());
    EXPECT_EQ(hs::Prefs::shared().get_int("Coins"), 300);
  }
}
