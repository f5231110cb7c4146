// The progress store on SQLite: one table of (key, integer value), statements prepared
// once with bound values, every commit flushed to disk.
#include "platform/services/prefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <limits>
#include <string>
#include <system_error>

#include "platform/core/log.h"
#include "platform/services/files.h"

namespace hs {
namespace fs = std::filesystem;
namespace {

// Saved progress is the player's own: a store this opens for the first time is readable by
// its owner only, and SQLite gives its log files the permissions of the store.
void create_private_store(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
}

bool is_damage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string timestamp_now() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
  ::gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
  return text;
}

// Moves the damaged store, and the journal files that belong to it, to one free name
// with a timestamp suffix. The journals keep SQLite's naming (<name>-wal) so that the
// set can still be opened together by someone trying to recover it.
FileResult<fs::path> move_aside(const fs::path& file) {
  const std::string base = file.string() + ".damaged-" + timestamp_now();
  fs::path aside = base;
  for (int n = 2; fs::exists(aside) || fs::exists(aside.string() + "-wal"); ++n) {
    aside = base + "-" + std::to_string(n);
  }
  std::error_code ec;
  fs::rename(file, aside, ec);
  if (ec) return FileResult<fs::path>::failure(ec.message());
  for (const char* journal : {"-wal", "-shm", "-journal"}) {
    fs::path from = file.string() + journal;
    if (fs::exists(from, ec)) fs::rename(from, aside.string() + journal, ec);
  }
  return FileResult<fs::path>::success(aside);
}

// Integrity reports can run to many lines; one line of them says enough for the log.
std::string one_line(std::string text) {
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at)) {
    text.replace(at, 1, "; ");
  }
  return text.size() > 200 ? text.substr(0, 200) + "..." : text;
}

// Another writer holds the store (a second copy of the game, a tool). The lock is free only
// for moments between its commits, so it is tried again often: a writer that commits back
// to back cannot starve this one (SQLite's own timeout retries ever more rarely). After a
// few seconds the change is reported as failed.
int wait_for_lock(void*, int attempts) {
  constexpr int kPollMicros = 250;
  constexpr long long kMaxWaitMicros = 5'000'000;
  if (static_cast<long long>(attempts) * kPollMicros >= kMaxWaitMicros) return 0;
  ::usleep(kPollMicros);
  return 1;
}

int clamp_to_int(sqlite3_int64 value) {
  return static_cast<int>(std::clamp<sqlite3_int64>(value, std::numeric_limits<int>::min(),
                                                    std::numeric_limits<int>::max()));
}

// Runs a statement that yields one text row (pragmas) and returns that text.
int query_text(sqlite3* db, const char* sql, std::string& out) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      out = text != nullptr ? reinterpret_cast<const char*>(text) : "";
      rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
      out.clear();
      rc = SQLITE_OK;
    }
  }
  sqlite3_finalize(stmt);
  return rc;
}

class StatementScope {
 public:
  explicit StatementScope(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~StatementScope() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  StatementScope(const StatementScope&) = delete;
  StatementScope& operator=(const StatementScope&) = delete;

 private:
  sqlite3_stmt* stmt_;
};

}  // namespace

Prefs::~Prefs() {
  release();
}

void Prefs::release() {
  for (sqlite3_stmt* stmt : {select_, upsert_, begin_, commit_, rollback_}) sqlite3_finalize(stmt);
  select_ = upsert_ = begin_ = commit_ = rollback_ = nullptr;
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

std::optional<Prefs::AttachFailure> Prefs::fail(int rc, const std::string& what) {
  AttachFailure failure{is_damage(rc),
                        what + ": " + (db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc))};
  release();
  return failure;
}

std::optional<Prefs::AttachFailure> Prefs::fail_damaged(const std::string& reason) {
  AttachFailure failure{true, reason};
  release();
  return failure;
}

std::optional<Prefs::AttachFailure> Prefs::attach(const fs::path& file) {
  const bool in_memory = file == ":memory:";
  if (!in_memory) create_private_store(file);
  int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return fail(rc, "cannot open");
  // A second copy of the game may hold the file for a moment; wait rather than fail.
  sqlite3_busy_handler(db_, wait_for_lock, nullptr);

  // Check and read the file before changing anything in it, so that a file that turns
  // out not to be ours is moved aside exactly as it was found.
  // The full check, not the quick one: rows out of key order pass the quick check, and
  // then a key is not found where it lies and a write adds a second row under it. The
  // store holds a few dozen rows, so the full check costs nothing to speak of.
  std::string answer;
  if ((rc = query_text(db_, "PRAGMA integrity_check", answer)) != SQLITE_OK) {
    return fail(rc, "cannot check");
  }
  if (answer != "ok") return fail_damaged("integrity check failed: " + one_line(answer));
  rc = sqlite3_exec(db_,
                    "CREATE TABLE IF NOT EXISTS prefs ("
                    "key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID",
                    nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc, "cannot create the table");
  // A table of that name with other columns is not our store: treat it as damage.
  if (!prepare_statements()) {
    return fail_damaged(std::string("unexpected layout: ") + sqlite3_errmsg(db_));
  }
  if (!in_memory) {
    // Write-ahead log with synchronous=FULL: each commit appends to the log and flushes
    // it before returning, so a committed value survives SIGKILL and power loss alike.
    // (synchronous=NORMAL would survive a killed process but may lose the last commits
    // on power loss; coins are written on every hit, so we pay one flush per write.)
    if ((rc = query_text(db_, "PRAGMA journal_mode=WAL", answer)) != SQLITE_OK) {
      return fail(rc, "cannot switch to a write-ahead log");
    }
    if (answer != "wal") return fail(SQLITE_CANTOPEN, "cannot use a write-ahead log");
    if ((rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr)) !=
        SQLITE_OK) {
      return fail(rc, "cannot set durable writes");
    }
  }
  file_ = file;
  persistent_ = !in_memory;
  return std::nullopt;
}

bool Prefs::prepare_statements() {
  auto prepare = [this](const char* sql, sqlite3_stmt** out) {
    return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) == SQLITE_OK;
  };
  return prepare("SELECT value FROM prefs WHERE key = ?1", &select_) &&
         prepare(
             "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
             "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
             &upsert_) &&
         prepare("BEGIN IMMEDIATE", &begin_) && prepare("COMMIT", &commit_) &&
         prepare("ROLLBACK", &rollback_);
}

std::unique_ptr<Prefs> Prefs::open(const fs::path& file) {
  std::unique_ptr<Prefs> store(new Prefs());
  auto failure = store->attach(file);
  if (!failure) return store;

  if (failure->damaged) {
    auto aside = move_aside(file);
    if (aside) {
      log_error("Saved progress in " + file.string() + " is damaged (" + failure->reason +
                "); moved it to " + aside.value.string() + " and starting from a fresh store");
      failure = store->attach(file);
      if (!failure) return store;
    } else {
      failure->reason += "; it could not be moved aside: " + aside.error;
    }
  }
  log_error("Cannot use saved progress in " + file.string() + " (" + failure->reason +
            "); progress will not be kept this run");
  if (store->attach(":memory:")) {
    // Nothing is left that could hold values; keep the object usable with no database.
    log_error("Cannot create a temporary progress store");
  }
  return store;
}

namespace {
struct SharedStore {
  std::unique_ptr<Prefs> store;
  int generation = -1;
};
SharedStore& shared_store() {
  static SharedStore shared;
  return shared;
}
}  // namespace

Prefs& Prefs::shared() {
  SharedStore& shared = shared_store();
  const fs::path& folder = data_dir();
  if (!shared.store || shared.generation != data_dir_generation()) {
    shared.store.reset();
    shared.store = open(folder / file_name);
    shared.generation = data_dir_generation();
  }
  return *shared.store;
}

void Prefs::close_shared() {
  shared_store().store.reset();
}

std::optional<std::optional<Prefs::Stored>> Prefs::select(std::string_view key, bool log_failure) {
  if (select_ == nullptr) return std::optional<Stored>();
  StatementScope scope(select_);
  sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  int rc = sqlite3_step(select_);
  if (rc == SQLITE_DONE) return std::optional<Stored>();
  if (rc != SQLITE_ROW) {
    if (log_failure)
      log_error("Cannot read saved progress \"" + std::string(key) + "\": " + sqlite3_errmsg(db_));
    return std::nullopt;
  }
  Stored stored;
  switch (sqlite3_column_type(select_, 0)) {
    case SQLITE_INTEGER:
      stored.number = sqlite3_column_int64(select_, 0);
      break;
    case SQLITE_BLOB:
      stored.whole = false;
      stored.shown = std::to_string(sqlite3_column_bytes(select_, 0)) + " bytes";
      break;
    default: {
      // Text and fractions, quoted as text; a long value is cut so that the log stays short.
      stored.whole = false;
      const unsigned char* text = sqlite3_column_text(select_, 0);
      const std::string_view view =
          text != nullptr
              ? std::string_view(reinterpret_cast<const char*>(text),
                                 static_cast<std::size_t>(sqlite3_column_bytes(select_, 0)))
              : std::string_view("NULL");
      stored.shown = "\"" + quote_input(view, 40) + "\"";
    }
  }
  return std::optional<Stored>(std::move(stored));
}

std::optional<std::optional<Prefs::Stored>> Prefs::read(std::string_view key) {
  return select(key, true);
}

std::optional<int> Prefs::try_get_int(std::string_view key, int fallback) {
  const auto stored = read(key);
  if (!stored) return std::nullopt;
  if (!*stored || !(*stored)->whole) return fallback;
  return clamp_to_int((*stored)->number);
}

int Prefs::get_int(std::string_view key, int fallback) {
  return try_get_int(key, fallback).value_or(fallback);
}

std::optional<Prefs::Stored> Prefs::Change::read(std::string_view key) {
  auto stored = store_.select(key, !read_failed_);
  if (!stored) {
    read_failed_ = true;
    return std::nullopt;
  }
  return *stored;
}

void Prefs::Change::write(std::string_view key, int value) {
  written_ += (written_.empty() ? "" : ", ") + std::string(key) + " = " + std::to_string(value);
  if (!write_failed_ && !store_.upsert(key, value)) write_failed_ = true;
}

bool Prefs::change(std::string_view what, const std::function<bool(Change&)>& body) {
  if (begin_ == nullptr || !step_control(begin_)) {
    log_write_failure(what);
    return false;
  }
  Change change(*this);
  const bool wanted = body(change);
  bool ok = !change.read_failed_ && !change.write_failed_;
  if (ok && wanted) ok = step_control(commit_);
  if (!ok || !wanted) {
    if (!ok && !change.read_failed_)
      log_write_failure(change.written_.empty() ? std::string(what) : change.written_);
    // SQLite may already have rolled back on a full disk; only roll back what is open.
    if (!sqlite3_get_autocommit(db_)) step_control(rollback_);
  }
  return ok;
}

bool Prefs::upsert(std::string_view key, int value) {
  StatementScope scope(upsert_);
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_int64(upsert_, 2, value);
  return sqlite3_step(upsert_) == SQLITE_DONE;
}

void Prefs::log_write_failure(std::string_view what) {
  log_error("Cannot save progress (" + std::string(what) + "): " +
            (db_ != nullptr ? sqlite3_errmsg(db_) : "no store") + "; the previous value is kept");
}

bool Prefs::set_int(std::string_view key, int value) {
  if (upsert_ == nullptr || !upsert(key, value)) {
    log_write_failure(std::string(key) + " = " + std::to_string(value));
    return false;
  }
  return true;
}

bool Prefs::step_control(sqlite3_stmt* stmt) {
  StatementScope scope(stmt);
  return sqlite3_step(stmt) == SQLITE_DONE;
}

bool Prefs::set_ints(std::span<const std::pair<std::string_view, int>> values) {
  if (values.empty()) return true;
  std::string what;
  for (const auto& [key, value] : values) {
    what += (what.empty() ? "" : ", ") + std::string(key) + " = " + std::to_string(value);
  }
  if (begin_ == nullptr || !step_control(begin_)) {
    log_write_failure(what);
    return false;
  }
  bool ok = std::all_of(values.begin(), values.end(),
                        [this](const auto& pair) { return upsert(pair.first, pair.second); });
  if (ok) ok = step_control(commit_);
  if (!ok) {
    log_write_failure(what);
    // SQLite may already have rolled back on a full disk; only roll back what is open.
    if (!sqlite3_get_autocommit(db_)) step_control(rollback_);
  }
  return ok;
}

}  // namespace hs
