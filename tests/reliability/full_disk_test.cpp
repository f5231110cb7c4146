// Saved progress on a disk that fills up: a real, small memory file system mounted for
// the test (in a mount namespace of its own where the kernel allows one, so it vanishes
// with the process). Writes that do not fit are reported and the last good values stay,
// in this run and after reopening; once space is free again, play saves as before.
#include <errno.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>

#include <cstring>
#include <fstream>

#include "core/SavedProgress.h"
#include "platform/core/log.h"
#include "platform/services/prefs.h"
#include "platform/core/run_state.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A 256 KiB tmpfs over `dir` for as long as it lives; why not, when it cannot be had.
class SmallDisk {
 public:
  explicit SmallDisk(const fs::path& dir) : dir_(dir) {
    // A private mount namespace keeps the mount out of everyone else's sight; the mount
    // itself is what needs root.
    if (::unshare(CLONE_NEWNS) == 0) ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=256k,mode=0700") != 0) {
      error_ = std::string("cannot mount a small tmpfs (needs root or CAP_SYS_ADMIN): ") +
               std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~SmallDisk() {
    hs::Prefs::close_shared();
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
  }
  const std::string& error() const { return error_; }

  // Fills what is left with one file; returns its size.
  std::size_t fill() {
    std::ofstream out(dir_ / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    std::size_t written = 0;
    while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) {
      out.flush();
      if (!out) break;
      written += block.size();
      if (written > 1024 * 1024) break;  // the disk is not as small as it should be
    }
    return written;
  }
  void free_space() { fs::remove(dir_ / "filler"); }

 private:
  fs::path dir_;
  bool mounted_ = false;
  std::string error_;
};

class FullDiskTest : public ::testing::Test {
 protected:
  FullDiskTest() {
    hs::reset_run_state();
    hs::log_set_echo(false);
  }
  ~FullDiskTest() override { hs::log_set_echo(true); }

  hs_test::FreshDataDir data;
  SmallDisk disk{data.path()};
};

std::vector<fs::path> moved_aside(const fs::path& dir) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().find(".damaged-") != std::string::npos)
      found.push_back(entry.path());
  return found;
}

}  // namespace

TEST_F(FullDiskTest, FullDiskReportsTheErrorAndKeepsTheLastGoodValues) {
  if (!disk.error().empty()) GTEST_SKIP() << disk.error();
  ASSERT_TRUE(SavedProgress::AddInt(SavedProgress::Coins, 1500));
  ASSERT_TRUE(SavedProgress::SetInts({{SavedProgress::Coins, 500}, {SavedProgress::GunKey(1), 1}}));
  const std::size_t filled = disk.fill();
  ASSERT_GT(filled, 0u);
  ASSERT_LT(filled, 1024u * 1024u) << "the test disk is larger than it should be";

  hs::LogCapture log;
  // Shot rewards until the log has no room left; whatever was reported saved is the
  // value to keep.
  int kept = SavedProgress::GetInt(SavedProgress::Coins);
  bool failed = false;
  for (int i = 0; i < 2000 && !failed; ++i) {
    if (SavedProgress::AddInt(SavedProgress::Coins, 300)) {
      kept += 300;
    } else {
      failed = true;
    }
  }
  ASSERT_TRUE(failed) << "no write ever failed on a full disk";
  EXPECT_TRUE(log.contains("Cannot save progress")) << ::testing::PrintToString(log.texts());
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Coins), kept);
  // A purchase on the full disk takes neither the coins nor grants the rifle.
  EXPECT_FALSE(SavedProgress::SetInts({{SavedProgress::Coins, 0}, {SavedProgress::GunKey(2), 1}}));
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Coins), kept);
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::GunKey(2)), 0);

  // Next launch, disk still full: the store opens with the same values and is not
  // mistaken for a damaged one.
  hs::Prefs::close_shared();
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Coins), kept);
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::GunKey(1)), 1);
  EXPECT_TRUE(moved_aside(data.path()).empty());
  EXPECT_FALSE(log.contains("is damaged"));

  // Space again: play saves as before, and it lasts.
  disk.free_space();
  EXPECT_TRUE(SavedProgress::AddInt(SavedProgress::Coins, 300));
  hs::Prefs::close_shared();
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Coins), kept + 300);
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::GunKey(1)), 1);
}
