#pragma once
// The persistent integer key-value store behind saved progress, on SQLite.
//
// Every write is on disk when it returns: a player who earns coins and loses power the
// next moment keeps the coins. Reads go to the file each time; there is no cache that
// could disagree with what is stored. A store file that is damaged is moved aside (kept,
// never deleted) and play continues from a fresh store; a write that fails (disk full)
// is reported and the previous value stays in place.
//
// Main thread only, like the rest of the game.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

namespace hs {

class Prefs {
 public:
  // What the store holds under a key, as it is: a whole number, or something else (text, a
  // fraction, bytes) that an older build, a tool or a person put there.
  struct Stored {
    bool whole = true;
    long long number = 0;  // the value when `whole`
    std::string shown;     // a short quote of a value that is not whole, for the log
  };

  // Reads and writes of one change (see change()); reads see the writes made before them.
  class Change {
   public:
    // Empty when the key was never written. When the store cannot be read (logged), the
    // change ends without writing anything, whatever the body returns.
    std::optional<Stored> read(std::string_view key);
    void write(std::string_view key, int value);

   private:
    friend class Prefs;
    explicit Change(Prefs& store) : store_(store) {}
    Prefs& store_;
    bool read_failed_ = false;
    bool write_failed_ = false;
    std::string written_;
  };

  // File name of the process-wide store inside the data folder.
  static constexpr std::string_view file_name = "progress.db";

  // Opens (or creates) the store at `file`. Never fails: a damaged file is moved aside
  // and replaced by a fresh one; when no file can be used at all, the store lives in
  // memory for this run and an error line says that progress will not be kept.
  static std::unique_ptr<Prefs> open(const std::filesystem::path& file);

  // The store in the data folder, opened on first use and reopened when the data folder
  // is chosen again.
  static Prefs& shared();
  // Closes the process-wide store; the next shared() opens it again.
  static void close_shared();

  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // The stored value, or `fallback` when the key was never written.
  int get_int(std::string_view key, int fallback = 0);
  // As get_int, but empty when the store could not be read at all (the error is logged),
  // so that a read-modify-write can stop instead of writing a value built on the default.
  std::optional<int> try_get_int(std::string_view key, int fallback = 0);
  // Stores `value`; true once it is durable. On failure an error line is written and
  // the previous value stays.
  bool set_int(std::string_view key, int value);
  // Stores all pairs in one transaction: afterwards either all of them are stored or,
  // on failure, none (a purchase that takes coins and grants a rifle).
  bool set_ints(std::span<const std::pair<std::string_view, int>> values);

  // What the store holds under `key`: empty optional inside when never written; the outer
  // optional is empty when the store could not be read at all (the error is logged).
  std::optional<std::optional<Stored>> read(std::string_view key);

  // Runs `body` as one write transaction (BEGIN IMMEDIATE): from its first read to its last
  // write no other writer, in this process or another copy of the game, can change the
  // store, so a balance read inside is the balance the write replaces. `body` returns false
  // to write nothing. True when the writes (if any) are durable; `what` names the change in
  // the error line of a failure.
  bool change(std::string_view what, const std::function<bool(Change&)>& body);

  // False when the store fell back to memory because no file could be used.
  bool persistent() const { return persistent_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  // Why a file could not be used. `damaged` means the file itself is bad (not a
  // database, corrupt, not our table) and may be moved aside; anything else (locked by
  // another copy of the game, permissions, disk trouble) leaves the file alone so that
  // its progress is still there on the next launch.
  struct AttachFailure {
    bool damaged = false;
    std::string reason;
  };

  Prefs() = default;
  // Opens `file` (":memory:" for a store without a file) and prepares the statements.
  std::optional<AttachFailure> attach(const std::filesystem::path& file);
  std::optional<AttachFailure> fail(int rc, const std::string& what);
  std::optional<AttachFailure> fail_damaged(const std::string& reason);
  bool prepare_statements();
  bool upsert(std::string_view key, int value);
  std::optional<std::optional<Stored>> select(std::string_view key, bool log_failure);
  bool step_control(sqlite3_stmt* stmt);
  void log_write_failure(std::string_view what);
  void release();

  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  std::filesystem::path file_;
  bool persistent_ = false;
};

}  // namespace hs
