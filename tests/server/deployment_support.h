// Running the server as it is deployed: plumora-server processes, and nginx
// with the shipped configuration in front of them. For the deployment
// tests and the load benchmark.
#pragma once

#include "postgres_support.h"
#include "server_test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <memory>

// Starts programs as child processes for tests and returns once they can be used. One wrapper
// spawns a program and owns its pid and the read end of its stdout; the wrappers for the server
// and for nginx build on it. The server is given port 0 and its real port is parsed from its first
// stdout line, while nginx gets a port chosen beforehand and is probed until it accepts a
// connection. Servers must be running before nginx is built, since their ports are written into
// its configuration.
extern char** environ;

namespace plumora::server::testing {

/// A program running in the background: stdout on a pipe, stderr into a
/// file (a busy server's request log would fill a pipe). Stopped with
/// SIGTERM.
class Background {
public:
  Background(const std::vector<std::string>& args, const fs::path& errors) {
    int out[2];
    // O_CLOEXEC keeps both ends out of other children. The copy made on descriptor 1 by dup2 does
    // not carry the flag, so the program itself keeps its stdout.
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    std::vector<char*> argv;
    // The pointers refer to the strings in args, so args must stay alive until posix_spawn
    // returns.
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // argv[0] has to be a path, as posix_spawn does not search PATH. A failed spawn does not
    // throw: pid_ stays -1, and firstLine() then meets end of file and returns an empty string.
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    out_ = out[0];
  }
  ~Background() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(out_);
  }
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;

  /// The first line on stdout, within 10 s.
  std::string firstLine() {
    std::string text;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polling in slices of 100 ms lets the loop check the deadline while the child is silent. End
    // of file, as when the child exits early, leaves the loop at once.
    while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
      pollfd poller{out_, POLLIN, 0};
      if (::poll(&poller, 1, 100) <= 0) continue;
      char buffer[256];
      const ssize_t got = ::read(out_, buffer, sizeof buffer);
      if (got <= 0) break;
      text.append(buffer, static_cast<size_t>(got));
    }
    // Without a newline find() gives npos, and everything read so far is returned. Bytes read
    // after the newline are dropped, so this is meant to be called once.
    return text.substr(0, text.find('\n'));
  }

  pid_t pid() const { return pid_; }
  /// Sends SIGTERM and waits; the exit status (128 + signal when killed).
  int terminate() {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // The pid has been reaped and the system may reuse it; -1 stops the destructor from signalling
    // it again.
    pid_ = -1;
    // A child ended by SIGTERM, signal 15, gives 143.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

private:
  pid_t pid_ = -1;
  int out_ = -1;
};

/// A plumora-server process on a free loopback port.
class ServerProcess {
public:
  ServerProcess(const fs::path& content, const std::string& db, const fs::path& log,
                std::vector<std::string> extra = {"--max-body", "65536", "--max-per-address", "1024"})
      : process_(
            [&] {
              std::vector<std::string> args{PLUMORA_SERVER_BIN, "--content", content.string(), "--db", db,
                                            "--port",           "0"};
              args.insert(args.end(), extra.begin(), extra.end());
              return args;
            }(),
            log) {
    const std::string line = process_.firstLine();
    const auto colon = line.rfind(':');
    if (line.rfind("listening on ", 0) != 0 || colon == std::string::npos)
      throw std::runtime_error("plumora-server did not start: " + readFile(log));
    port_ = std::stoi(line.substr(colon + 1));
  }
  int port() const { return port_; }
  pid_t pid() const { return process_.pid(); }
  int terminate() { return process_.terminate(); }

private:
  Background process_;
  int port_ = 0;
};

inline bool accepts(int port) {
  RawConnection probe(port);
  return probe.connected();
}

/// nginx with the shipped configuration, its placeholders filled in.
class NginxProcess {
public:
  NginxProcess(const fs::path& prefix, const fs::path& content, const std::vector<int>& upstreams)
      : port_(freeLoopbackPort()) {
    std::string config = readFile(fs::path(PLUMORA_SOURCE_DIR) / "deploy" / "nginx.conf");
    std::string servers;
    for (int upstream : upstreams) servers += "server 127.0.0.1:" + std::to_string(upstream) + ";\n    ";
    auto fill = [&](const std::string& name, const std::string& value) {
      // The search resumes behind the inserted value, so a value that contains the placeholder
      // cannot make the loop endless.
      for (auto at = config.find(name); at != std::string::npos; at = config.find(name, at + value.size()))
        config.replace(at, name.size(), value);
    };
    fill("@PREFIX@", prefix.string());
    fill("@CONTENT@", content.string());
    fill("@LISTEN@", "127.0.0.1:" + std::to_string(port_));
    fill("@UPSTREAMS@", servers);
    fs::create_directories(prefix);
    writeFile(prefix / "nginx.conf", config);
    // "daemon off;" keeps nginx in the spawned process. Otherwise it would fork away and pid_
    // would no longer name the process to stop.
    process_ = std::make_unique<Background>(
        std::vector<std::string>{PLUMORA_NGINX_BIN, "-p", prefix.string(), "-c", (prefix / "nginx.conf").string(), "-e",
                                 (prefix / "error.log").string(), "-g", "daemon off;"},
        prefix / "stderr.log");
    // Up to 500 tries 10 ms apart, about 5 s of waiting. The loop also ends on success, so the
    // line after it probes once more to tell the two apart.
    for (int attempt = 0; attempt < 500 && !accepts(port_); ++attempt)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!accepts(port_)) throw std::runtime_error("nginx did not start: " + readFile(prefix / "error.log"));
  }
  int port() const { return port_; }

private:
  int port_;
  // A pointer, because nginx can start only after the constructor body has written its
  // configuration.
  std::unique_ptr<Background> process_;
};

}  // namespace plumora::server::testing
