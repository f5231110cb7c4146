// Data and asset folders, safe names, reads and atomic writes.
#include "platform/services/files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <optional>

#include "platform/core/log.h"
#include "platform/core/run_state.h"
#include "platform/services/prefs.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Starts each test with a reset run state and a silent log, and gives it a temporary folder to
// work in. The data folder setting is process-wide and is not cleared here, so tests that point it
// at this folder clear it themselves.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hs::reset_run_state();
    hs::log_set_echo(false);
  }
  void TearDown() override {
    // Unpins the asset folder, which would otherwise carry over into the next test.
    hs::set_streaming_assets_dir({});
    hs::log_set_echo(true);
  }
  hs_test::TempDir dir_;
};

// Sets or clears an environment variable for one scope.
class EnvVar {
 public:
  // Copies the old value before changing the variable, because the pointer from getenv may not
  // stay valid after setenv. A null value removes the variable. The name is kept as a pointer, so
  // it must outlive this object.
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  // An empty optional means the variable was not set, which is different from set to an empty
  // text, so it is removed again.
  ~EnvVar() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace

TEST_F(FilesTest, NamesThatLeaveTheirFolderAreRefused) {
  struct Case {
    std::string name;
    bool allowed;
  };
  // Dots matter only when they make up a whole path part: "..png" and "a..b/c" pass, while "a/.."
  // is refused even though it would stay inside the folder. The explicit length 3 keeps the zero
  // byte in the last name, where a plain literal would end at "a".
  const Case cases[] = {
      {"com.example.game_icon.png", true},
      {"cache/com.example.game_full.png", true},
      {"./a.png", true},
      {"..png", true},
      {"a..b/c", true},
      {"", false},
      {"..", false},
      {"../progress.db", false},
      {"cache/../../x", false},
      {"a/..", false},
      {"/etc/passwd", false},
      {std::string("a\0b", 3), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hs::PathResult joined = hs::join_under(dir_.path(), c.name);
    EXPECT_EQ(joined.ok, c.allowed) << joined.error;
    EXPECT_EQ(joined.error.empty(), c.allowed);
    if (c.allowed) {
      // The join is not normalised: "./a.png" keeps its dot part.
      EXPECT_EQ(joined.value, dir_.path() / c.name);
    }
  }
  hs::set_data_dir(dir_.path());
  EXPECT_FALSE(hs::write_data_file("../escape.png", {}));
  EXPECT_FALSE(fs::exists(dir_.path().parent_path() / "escape.png"));
  EXPECT_FALSE(hs::read_data_bytes("/etc/hostname"));
  EXPECT_FALSE(hs::data_file_exists("../" + dir_.path().filename().string()));
  hs::set_data_dir({});
}

TEST_F(FilesTest, AtomicWriteReplacesWholeFileAndReportsFailures) {
  // Neither sub nor folder exists yet, so the first write must create both.
  const fs::path file = dir_ / "sub" / "folder" / "note.txt";
  ASSERT_TRUE(hs::write_atomic(file, "first version"));
  ASSERT_TRUE(hs::write_atomic(file, "second"));
  EXPECT_EQ(hs::read_text(file).value, "second");
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1)
      << "temporary file left behind";

  const std::vector<std::uint8_t> bytes = {0, 1, 2, 255};
  ASSERT_TRUE(hs::write_atomic(dir_ / "b.bin", bytes));
  EXPECT_EQ(hs::read_bytes(dir_ / "b.bin").value, bytes);

  // A regular file in the place of a parent folder makes the write fail for any user, which
  // removed permissions would not do for root.
  std::ofstream(dir_ / "plain") << "x";
  hs::WriteResult blocked = hs::write_atomic(dir_ / "plain" / "child.txt", "y");
  EXPECT_FALSE(blocked);
  EXPECT_NE(blocked.error.find("plain"), std::string::npos) << blocked.error;

  hs::TextResult missing = hs::read_text(dir_ / "missing.txt");
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.error.find("missing.txt"), std::string::npos) << missing.error;
  EXPECT_FALSE(hs::file_exists(dir_ / "missing.txt"));
  EXPECT_FALSE(hs::file_exists(dir_.path())) << "a folder is not a file";
}

// Files the game writes for itself can be read by other users of an installed copy; a file
// marked private, and the progress store with its log, only by their owner.
TEST_F(FilesTest, WrittenFilesAreReadableByEveryoneUnlessPrivate) {
  // Pins the process-wide mask, since a stricter one such as 077 would strip the group and others
  // read bits that the first case expects.
  const ::mode_t old_mask = ::umask(022);
  struct Case {
    std::string name;
    hs::FileAccess access;
    fs::perms expected;
  };
  const fs::perms everyone = fs::perms::owner_read | fs::perms::owner_write |
                             fs::perms::group_read | fs::perms::others_read;
  const fs::perms owner = fs::perms::owner_read | fs::perms::owner_write;
  for (const Case& c : std::vector<Case>{{"Data.xml", hs::FileAccess::everyone_reads, everyone},
                                         {"secret.txt", hs::FileAccess::owner_only, owner}}) {
    ASSERT_TRUE(hs::write_atomic(dir_ / c.name, "first", c.access)) << c.name;
    // The second write replaces an existing file, and the permissions must hold after that too.
    ASSERT_TRUE(hs::write_atomic(dir_ / c.name, "second", c.access)) << c.name;
    EXPECT_EQ(fs::status(dir_ / c.name).permissions(), c.expected) << c.name;
  }
  {
    // The store stays open during the checks: SQLite normally deletes the -wal file when the last
    // connection closes.
    auto store = hs::Prefs::open(dir_ / "progress.db");
    ASSERT_TRUE(store->set_int("Coins", 5));
    for (const char* name : {"progress.db", "progress.db-wal"}) {
      EXPECT_EQ(fs::status(dir_ / name).permissions(), owner) << name;
    }
  }
  ::umask(old_mask);
}

TEST_F(FilesTest, DataFolderChoiceFollowsSetterThenEnvironment) {
  const fs::path home = dir_ / "home";
  EnvVar home_var("HOME", home.c_str());
  // A set HUNTSCOPE_TEST selects a private folder ahead of HUNTSCOPE_DATA_DIR, so it must be
  // absent here.
  EnvVar test_var("HUNTSCOPE_TEST", nullptr);
  const std::string xdg = (dir_ / "xdg").string();
  const std::string env = (dir_ / "env").string();
  struct Case {
    const char* data_dir_env;
    const char* xdg_env;
    fs::path expected;
  };
  // From weakest to strongest: a relative XDG_DATA_HOME is ignored in favour of HOME, an absolute
  // one gets huntscope appended, and HUNTSCOPE_DATA_DIR is used exactly as given.
  const Case cases[] = {
      {nullptr, nullptr, home / ".local/share/huntscope"},
      {nullptr, "relative/xdg", home / ".local/share/huntscope"},
      {nullptr, xdg.c_str(), dir_ / "xdg" / "huntscope"},
      {env.c_str(), xdg.c_str(), dir_ / "env"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected.string());
    EnvVar data_var("HUNTSCOPE_DATA_DIR", c.data_dir_env);
    EnvVar xdg_var("XDG_DATA_HOME", c.xdg_env);
    // Drops the folder chosen for the previous case, so that the next call decides again from the
    // environment.
    hs::set_data_dir({});
    EXPECT_EQ(hs::data_dir(), c.expected);
    EXPECT_TRUE(fs::is_directory(c.expected)) << "created on first use";
  }
  hs::set_data_dir(dir_ / "chosen");
  EXPECT_EQ(hs::data_dir(), dir_ / "chosen");
  hs::set_data_dir({});
}

TEST_F(FilesTest, TestRunsGetAPrivateDataFolder) {
  EnvVar test_var("HUNTSCOPE_TEST", "1");
  const std::string player = (dir_ / "player").string();
  EnvVar data_var("HUNTSCOPE_DATA_DIR", player.c_str());
  hs::set_data_dir({});
  // The test flag wins over the explicit folder, which keeps test runs out of a player's real
  // progress.
  EXPECT_NE(hs::data_dir(), dir_ / "player");
  EXPECT_NE(hs::data_dir().filename().string().find("huntscope-test-"), std::string::npos);
}

TEST_F(FilesTest, UncreatableDataFolderIsReportedAndProgressStaysInMemory) {
  std::ofstream(dir_ / "file") << "in the way";
  hs::LogCapture log;
  // The parent of data is a regular file, so the folder cannot be created.
  hs::set_data_dir(dir_ / "file" / "data");
  // Called for its log line alone; the shared store opened next has to fall back to memory.
  hs::data_dir();
  EXPECT_EQ(log.count_containing("Cannot create the data folder"), 1);
  EXPECT_FALSE(hs::Prefs::shared().persistent());
  EXPECT_TRUE(log.contains("progress will not be kept this run"));
  hs::Prefs::close_shared();
  hs::set_data_dir({});
}

// An installed program finds its assets relative to itself; only one run from this build's
// tree also looks in the build's and the source tree's folders.
TEST_F(FilesTest, AssetFoldersFollowWhereTheProgramRuns) {
  const fs::path build = HUNTSCOPE_BUILD_DIR;
  const fs::path source = HUNTSCOPE_SOURCE_DIR;
  struct Case {
    fs::path program_dir;
    std::vector<fs::path> expected;
  };
  // Two folders follow from the program's own: assets inside it and share/huntscope beside it, so
  // /usr/games gives /usr/share/huntscope. The "-other" case begins with the same characters as
  // the build folder without lying inside it, so a plain text prefix test would wrongly add the
  // build and source folders.
  const std::vector<Case> cases = {
      {"/opt/hs/bin", {"/opt/hs/bin/assets", "/opt/hs/share/huntscope"}},
      {"/usr/games", {"/usr/games/assets", "/usr/share/huntscope"}},
      {build / "src",
       {build / "src" / "assets", build / "share" / "huntscope", build / "assets",
        source / "assets"}},
      {build.string() + "-other/src",
       {build.string() + "-other/src/assets", build.string() + "-other/share/huntscope"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hs::asset_folders_for(c.program_dir), c.expected) << c.program_dir;
  }
}

TEST_F(FilesTest, AssetsAreFoundInTheFirstFolderThatHoldsThem) {
  hs::set_streaming_assets_dir(dir_.path());
  ASSERT_TRUE(hs::write_atomic(dir_ / "Data.xml", "<ADDIDs/>"));
  EXPECT_EQ(hs::asset_search_dirs(), std::vector<fs::path>{dir_.path()});
  EXPECT_EQ(hs::read_asset_text("Data.xml").value, "<ADDIDs/>");
  hs::TextResult missing = hs::read_asset_text("Other.xml");
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.error.find("Other.xml"), std::string::npos) << missing.error;
  EXPECT_NE(missing.error.find(dir_.path().string()), std::string::npos) << missing.error;
  EXPECT_FALSE(hs::asset_file("../Data.xml"));

  // Without a pinned folder the search ends in the source tree's assets when it exists.
  hs::set_streaming_assets_dir({});
  for (const fs::path& folder : hs::asset_search_dirs()) EXPECT_TRUE(fs::is_directory(folder));
}

// Every local read has a size cap that holds for files with a size and for those without
// one (devices, pipes), and line caps for text read as lines.
TEST_F(FilesTest, ReadsStopAtTheirCaps) {
  const fs::path small = dir_ / "small.txt";
  std::ofstream(small) << "0123456789";
  // The cap is inclusive: ten bytes pass at 10 and fail at 9.
  EXPECT_TRUE(hs::read_text(small, 10));
  const hs::TextResult over = hs::read_text(small, 9);
  EXPECT_FALSE(over);
  EXPECT_NE(over.error.find("is larger than 9 bytes"), std::string::npos) << over.error;
  // /dev/zero never ends and says no size: the read stops one chunk past the cap.
  const hs::BytesResult zeros = hs::read_bytes("/dev/zero", 1 << 20);
  EXPECT_FALSE(zeros);
  EXPECT_NE(zeros.error.find("is larger than 1 MiB"), std::string::npos) << zeros.error;
  EXPECT_FALSE(hs::read_text(dir_.path()));  // a folder is not a file

  struct Case {
    std::string text;
    hs::TextLimits limits;
    std::size_t lines;       // when read
    const char* error_part;  // when refused
  };
  const Case cases[] = {
      {"a\nb\r\nc", {100, 3, 10}, 3, ""},
      {"a\nb\n", {100, 2, 10}, 2, ""},  // the last newline ends a line, it starts none
      {"a\nb\nc\n", {100, 2, 10}, 0, "more than 2 lines"},
      {"short\n" + std::string(11, 'x') + "\n", {100, 9, 10}, 0, "name:2: the line is longer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 12));
    const auto lines = hs::split_lines(c.text, "name", c.limits);
    if (*c.error_part == '\0') {
      ASSERT_TRUE(lines) << lines.error;
      EXPECT_EQ(lines.value.size(), c.lines);
    } else {
      EXPECT_FALSE(lines);
      EXPECT_NE(lines.error.find(c.error_part), std::string::npos) << lines.error;
    }
  }
  // The device yields neither an end nor a newline, so only a cap can stop this read.
  EXPECT_FALSE(hs::read_lines("/dev/zero", {4096, 10, 100}));
}

TEST_F(FilesTest, InputIsQuotedByAShortPrefix) {
  EXPECT_EQ(hs::quote_input("12 jump 1"), "12 jump 1");
  EXPECT_EQ(hs::quote_input("a\tb\nc"), "a?b?c");
  // A deliberately huge input: quoting must not copy it whole.
  const std::string huge(10'000'000, 'z');  // NOLINT(bugprone-string-constructor)
  const std::string quoted = hs::quote_input(huge);
  EXPECT_EQ(quoted, std::string(60, 'z') + "... (10000000 bytes)");
}
