// Thin RAII layer over SQLite: one connection, prepared statements with
// bound parameters only, so that no outside value ever becomes SQL text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace plumora::server {

class DbError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class Statement {
public:
  Statement(sqlite3* db, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&&) = delete;

  /// Binds parameter `index` (1-based).
  Statement& bind(int index, std::string_view text);
  Statement& bind(int index, std::int64_t value);
  Statement& bindNull(int index);

  /// Steps once; true while a row is available.
  bool step();
  /// Runs a statement that returns no rows.
  void run();
  /// Clears bindings and rewinds so the statement can run again.
  void reset();

  std::int64_t columnInt(int column) const;
  std::string columnText(int column) const;

private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

class Database {
public:
  enum class Mode { readWrite, readOnly };
  /// Opens (and for ReadWrite creates) the database file; WAL mode so that
  /// the report command can read while the server writes.
  explicit Database(const std::filesystem::path& file, Mode mode = Mode::readWrite);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  /// Runs trusted, constant SQL (schema, pragmas, transactions).
  void exec(const char* constantSql);
  Statement prepare(std::string_view sql);
  std::int64_t lastInsertId() const;

private:
  sqlite3* db_ = nullptr;
};

/// Commits on `commit()`, rolls back when left without it.
class Transaction {
public:
  explicit Transaction(Database& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit();

private:
  Database& db_;
  bool done_ = false;
};

}  // namespace plumora::server
