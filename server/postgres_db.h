// Thin RAII layer over libpq for the records of a deployment with many
// server processes: one connection, every outside value a parameter.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct pg_conn;
struct pg_result;

namespace plumora::server {

/// True for a --db value that names a PostgreSQL server
/// ("postgresql://..." or "postgres://...") rather than an SQLite file.
bool isPostgresAddress(std::string_view where);

class PgResult {
public:
  explicit PgResult(pg_result* result) : result_(result) {}
  ~PgResult();
  PgResult(const PgResult&) = delete;
  PgResult& operator=(const PgResult&) = delete;
  PgResult(PgResult&& other) noexcept : result_(other.result_) { other.result_ = nullptr; }
  PgResult& operator=(PgResult&&) = delete;

  int rows() const;
  std::string text(int row, int column) const;
  long long integer(int row, int column) const;

private:
  pg_result* result_;
};

class PgConnection {
public:
  enum class Mode { readWrite, readOnly };
  /// Throws DbError when the server cannot be reached.
  explicit PgConnection(const std::string& address, Mode mode = Mode::readWrite);
  ~PgConnection();
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  /// Runs trusted, constant SQL (schema, transactions).
  void exec(const char* constantSql);
  /// Runs `sql` with $1.. bound to `params` as text; throws DbError.
  PgResult query(const std::string& sql, const std::vector<std::string>& params = {});

private:
  void reconnectIfBroken();
  pg_conn* conn_ = nullptr;
};

}  // namespace plumora::server
