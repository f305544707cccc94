// A PostgreSQL server of the tests' own: initdb and pg_ctl in a scratch
// folder, listening on a free loopback port, one database per test.
#pragma once

#include "server_test_support.h"

#include "server/postgres_db.h"
#include "server/sqlite_db.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <atomic>
#include <memory>

namespace plumora::server::testing {

/// A free loopback port, found by binding port 0.
inline int freeLoopbackPort() {
  const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(sock);
  return ntohs(address.sin_port);
}

/// Runs a program to its end with output into `log`; as `user` when the
/// tests run as root (PostgreSQL refuses to run as root). The exit status.
inline int runProgram(const std::vector<std::string>& args, const fs::path& log, const passwd* user = nullptr) {
  std::vector<char*> argv;
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (out >= 0) {
      ::dup2(out, 1);
      ::dup2(out, 2);
    }
    if (user && (::setgid(user->pw_gid) != 0 || ::setuid(user->pw_uid) != 0)) ::_exit(126);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class TempPostgres {
public:
  TempPostgres() {
    const std::string bin = PLUMORA_PG_BINDIR;
    if (::geteuid() == 0) {
      user_ = ::getpwnam("postgres");
      if (!user_) user_ = ::getpwnam("nobody");
      ::chmod(scratch_.path().c_str(), 0755);
    }
    data_ = scratch_ / "data";
    fs::create_directories(data_);
    if (user_) {
      ::chown(data_.c_str(), user_->pw_uid, user_->pw_gid);
      ::chown(scratch_.path().c_str(), user_->pw_uid, user_->pw_gid);
    }
    port_ = freeLoopbackPort();
    const fs::path log = scratch_ / "postgres.log";
    if (runProgram({bin + "/initdb", "-D", data_.string(), "-U", "plumora", "--auth=trust", "--locale=C", "-E", "UTF8",
                    "--no-sync"},
                   log, user_) != 0)
      throw std::runtime_error("initdb failed: " + readFile(log));
    const std::string options = "-c listen_addresses=127.0.0.1 -p " + std::to_string(port_) + " -k " +
                                scratch_.path().string() + " -c fsync=off -c max_connections=300";
    if (runProgram({bin + "/pg_ctl", "-D", data_.string(), "-l", (scratch_ / "server.log").string(), "-w", "-o",
                    options, "start"},
                   log, user_) != 0)
      throw std::runtime_error("pg_ctl start failed: " + readFile(log) + readFile(scratch_ / "server.log"));
  }
  ~TempPostgres() {
    runProgram({std::string(PLUMORA_PG_BINDIR) + "/pg_ctl", "-D", data_.string(), "-m", "immediate", "-w", "stop"},
               scratch_ / "postgres.log", user_);
  }
  TempPostgres(const TempPostgres&) = delete;
  TempPostgres& operator=(const TempPostgres&) = delete;

  std::string address(const std::string& database = "postgres") const {
    return "postgresql://plumora@127.0.0.1:" + std::to_string(port_) + "/" + database;
  }

  /// A database of its own, so tests sharing the server see only their rows.
  std::string freshDatabase() {
    const std::string name = "t" + std::to_string(++databases_);
    PgConnection admin(address());
    admin.exec(("CREATE DATABASE " + name).c_str());
    return address(name);
  }

  /// One server for the whole test program: starting one takes seconds.
  static TempPostgres& shared() {
    static TempPostgres instance;
    return instance;
  }

private:
  ScratchDir scratch_;
  const passwd* user_ = nullptr;
  fs::path data_;
  int port_ = 0;
  std::atomic<int> databases_{0};
};

/// Rows of `sql` as text, from an SQLite file or a PostgreSQL address.
inline std::vector<std::vector<std::string>> queryRows(const std::string& where, const std::string& sql, int columns) {
  std::vector<std::vector<std::string>> result;
  if (isPostgresAddress(where)) {
    PgConnection db(where, PgConnection::Mode::readOnly);
    auto rows = db.query(sql);
    for (int row = 0; row < rows.rows(); ++row) {
      std::vector<std::string> values;
      for (int column = 0; column < columns; ++column) values.push_back(rows.text(row, column));
      result.push_back(values);
    }
    return result;
  }
  Database db(where, Database::Mode::readOnly);
  auto statement = db.prepare(sql);
  while (statement.step()) {
    std::vector<std::string> values;
    for (int column = 0; column < columns; ++column) values.push_back(statement.columnText(column));
    result.push_back(values);
  }
  return result;
}

}  // namespace plumora::server::testing
