/*
 * Wraps libpq so that connections and results are freed by their owners and failures surface as
 * DbError. Each statement first revives a broken connection, then runs, then passes throwUnlessOk
 * before its result is used.
 */
#include "server/postgres_db.h"

#include "server/sqlite_db.h"

#include <libpq-fe.h>

#include <cstdlib>

namespace plumora::server {

bool isPostgresAddress(std::string_view where) {
  return where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0;
}

PgResult::~PgResult() {
  if (result_) PQclear(result_);
}

int PgResult::rows() const { return PQntuples(result_); }

std::string PgResult::text(int row, int column) const {
  if (PQgetisnull(result_, row, column)) return {};
  return {PQgetvalue(result_, row, column), static_cast<std::size_t>(PQgetlength(result_, row, column))};
}

long long PgResult::integer(int row, int column) const {
  // A NULL reads as 0, since libpq hands back an empty string for it.
  return std::strtoll(PQgetvalue(result_, row, column), nullptr, 10);
}

PgConnection::PgConnection(const std::string& address, Mode mode) {
  conn_ = PQconnectdb(address.c_str());
  if (PQstatus(conn_) != CONNECTION_OK) {
    // The message can hold the address; a password in it must not reach a log.
    std::string message = PQerrorMessage(conn_);
    // Message is already a copy, as libpq's text dies with the connection. A throwing constructor
    // never runs the destructor, so the handle is released here.
    PQfinish(conn_);
    conn_ = nullptr;
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    throw DbError("cannot reach the PostgreSQL server: " + message);
  }
  exec("SET client_encoding = 'UTF8'");
  if (mode == Mode::readOnly) exec("SET default_transaction_read_only = on");
}

PgConnection::~PgConnection() {
  if (conn_) PQfinish(conn_);
}

void PgConnection::reconnectIfBroken() {
  // A restarted database server leaves the connection dead; one reset
  // brings it back without restarting every web server process.
  if (PQstatus(conn_) != CONNECTION_OK) PQreset(conn_);
}

namespace {

// On failure this frees raw itself; on success the caller still owns it. A null raw counts as a
// fatal error, and its message comes from the connection.
void throwUnlessOk(pg_conn* conn, pg_result* raw) {
  const auto status = PQresultStatus(raw);
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
  std::string message = raw ? PQresultErrorMessage(raw) : PQerrorMessage(conn);
  if (raw) PQclear(raw);
  while (!message.empty() && message.back() == '\n') message.pop_back();
  throw DbError("PostgreSQL: " + message);
}

}  // namespace

// Without parameters libpq takes several statements in one go.
void PgConnection::exec(const char* constantSql) {
  reconnectIfBroken();
  pg_result* raw = PQexec(conn_, constantSql);
  throwUnlessOk(conn_, raw);
  PQclear(raw);
}

PgResult PgConnection::query(const std::string& sql, const std::vector<std::string>& params) {
  reconnectIfBroken();
  std::vector<const char*> values;
  values.reserve(params.size());
  // These pointers borrow from params, which stays alive through the call.
  for (const auto& param : params) values.push_back(param.c_str());
  // Values travel apart from the SQL, so they need no quoting. The final 0 asks for text results,
  // which text() and integer() rely on.
  pg_result* raw =
      PQexecParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
  throwUnlessOk(conn_, raw);
  return PgResult(raw);
}

}  // namespace plumora::server
