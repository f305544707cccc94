/*
 * Ties SQLite's handles to C++ lifetimes and turns its error codes into DbError. Database owns the
 * connection, while Statement and Transaction only borrow it, so both must be gone before the
 * Database is. A Statement is bound, stepped and read, then reset before it is bound again.
 */
#include "server/sqlite_db.h"

#include <sqlite3.h>

#include <utility>

namespace plumora::server {

namespace {

[[noreturn]] void fail(sqlite3* db, const std::string& what) {
  throw DbError(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

}  // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
  // The length is passed along, so the view need not end in a zero byte.
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK)
    fail(db_, "prepare");
}

Statement::~Statement() {
  if (stmt_) sqlite3_finalize(stmt_);
}

// The source's handle becomes null, so only one of the two destructors finalizes the statement.
Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(std::exchange(other.stmt_, nullptr)) {}

Statement& Statement::bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text at once, so the caller's buffer may go away before
  // step().
  if (sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
    fail(db_, "bind");
  return *this;
}

Statement& Statement::bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) fail(db_, "bind");
  return *this;
}

Statement& Statement::bindNull(int index) {
  if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) fail(db_, "bind");
  return *this;
}

bool Statement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  fail(db_, "step");
}

void Statement::run() {
  while (step()) {
  }
}

void Statement::reset() {
  sqlite3_reset(stmt_);
  // sqlite3_reset alone keeps the old bindings; clearing them makes a parameter that is not bound
  // again NULL instead of the last run's value.
  sqlite3_clear_bindings(stmt_);
}

std::int64_t Statement::columnInt(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string Statement::columnText(int column) const {
  // NULL reads as an empty string. The text is fetched before its byte count, since fetching may
  // convert the value and change its length.
  const auto* text = sqlite3_column_text(stmt_, column);
  if (!text) return {};
  return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))};
}

Database::Database(const std::filesystem::path& file, Mode mode) {
  const int flags = mode == Mode::readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  if (sqlite3_open_v2(file.c_str(), &db_, flags | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
    std::string message =
        "cannot open database " + file.string() + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
    // A failed open can still leave a handle that must be closed, and the message is taken from it
    // first.
    sqlite3_close(db_);
    db_ = nullptr;
    throw DbError(message);
  }
  // Waits up to five seconds for another connection's lock before failing as busy.
  sqlite3_busy_timeout(db_, 5000);
  // Skipped for readers, since switching the journal mode writes to the file.
  if (mode == Mode::readWrite) {
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
  }
}

Database::~Database() { sqlite3_close(db_); }

void Database::exec(const char* constantSql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, constantSql, nullptr, nullptr, &message) != SQLITE_OK) {
    std::string text = message ? message : "unknown error";
    sqlite3_free(message);
    throw DbError(std::string("exec: ") + text);
  }
}

Statement Database::prepare(std::string_view sql) { return Statement(db_, sql); }

std::int64_t Database::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }

// IMMEDIATE takes the write lock at the start, so waiting for another writer happens here and not
// halfway through the batch.
Transaction::Transaction(Database& db) : db_(db) { db_.exec("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
  if (!done_) {
    // An exception leaving a destructor would end the program, so a failed rollback is swallowed.
    try {
      db_.exec("ROLLBACK");
    } catch (const DbError&) {
    }
  }
}

void Transaction::commit() {
  db_.exec("COMMIT");
  // Set only once COMMIT has succeeded; if it throws, the destructor still rolls back.
  done_ = true;
}

}  // namespace plumora::server
