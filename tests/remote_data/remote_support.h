// Fixtures of the remote data tests: the real plumora-server program on a
// loopback port with a content folder of the test's own, its sync records,
// a headless game pointed at it, and a listener that misbehaves.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game.h"
#include "engine/driver.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/http.h"
#include "engine/testing.h"
#include "server/sqlite_db.h"
#include "tests/shell/shell_support.h"

extern char** environ;

namespace plumora::testing {

namespace fs = std::filesystem;
using nlohmann::json;

inline void writeFile(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

inline std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// A child process: stdout on a pipe, stderr into a file.
class Process {
public:
  Process(const std::vector<std::string>& args, const fs::path& stderrFile) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, stderrFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    out_ = out[0];
  }
  ~Process() {
    stop(SIGKILL);
    ::close(out_);
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  /// The next line of stdout, or "" when none comes within `timeout`.
  std::string readLine(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (buffer_.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end)
      if (!readSome(50)) break;
    const auto nl = buffer_.find('\n');
    if (nl == std::string::npos) return {};
    std::string line = buffer_.substr(0, nl);
    buffer_.erase(0, nl + 1);
    return line;
  }
  /// Everything until the child closes stdout (at most 30 s).
  std::string readAll() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end && readSome(100)) {
    }
    return std::exchange(buffer_, {});
  }
  /// Signals the child and waits for it; its exit code (128 + signal when killed).
  int stop(int signal) {
    if (pid_ <= 0 || exited_) return code_;
    if (signal) ::kill(pid_, signal);
    return wait();
  }
  int wait() {
    if (pid_ <= 0) return -1;
    if (exited_) return code_;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    exited_ = true;
    code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return code_;
  }

private:
  /// False once stdout is closed; a quiet wait counts as open.
  bool readSome(int timeoutMs) {
    pollfd p{out_, POLLIN, 0};
    const int ready = ::poll(&p, 1, timeoutMs);
    if (ready == 0) return true;
    if (ready < 0) return false;
    char buf[4096];
    const ssize_t got = ::read(out_, buf, sizeof buf);
    if (got <= 0) return false;
    buffer_.append(buf, static_cast<size_t>(got));
    return true;
  }
  pid_t pid_ = -1;
  int out_ = -1;
  bool exited_ = false;
  int code_ = -1;
  std::string buffer_;
};

/// One row of the server's data-sync log.
struct Sync {
  std::string dataName, deviceID, openudid, version, group;
  bool operator==(const Sync&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Sync& s) {
  return os << "{" << s.dataName << ", " << s.deviceID << ", " << s.openudid << ", " << s.version << ", " << s.group
            << "}";
}

/// The maker's server program with a content folder and records of its own, on 127.0.0.1.
class MakerServer {
public:
  MakerServer() {
    fs::create_directories(content());
    process_ = std::make_unique<Process>(
        std::vector<std::string>{PLUMORA_SERVER_BIN, "--content", content().string(), "--bind", "127.0.0.1", "--port",
                                 "0", "--db", db().string(), "--threads", "8"},
        dir_ / "server.log");
    const std::string line = process_->readLine(std::chrono::seconds(10));
    std::smatch m;
    if (!std::regex_match(line, m, std::regex(R"(listening on 127\.0\.0\.1:(\d+))")))
      throw std::runtime_error("plumora-server did not start: " + line + readFile(dir_ / "server.log"));
    port_ = std::stoi(m[1]);
  }
  ~MakerServer() { process_->stop(SIGTERM); }

  std::string gameURL() const { return "http://127.0.0.1:" + std::to_string(port_) + "/plumoraslots/"; }
  fs::path content() const { return dir_ / "content"; }
  fs::path db() const { return dir_ / "records.db"; }
  /// The folder of the platform defaults for iOS 1.09, which every group falls back to.
  fs::path defaults() const { return content() / "plumoraslots/get/iOS/1.09"; }
  fs::path noticeFile() const { return content() / "plumoraslots/get/updatesiOS1.09.txt"; }

  /// `plumora-server publish WHAT` for the iOS 1.09 platform defaults; the printed line.
  std::string publish(const std::string& what, const std::vector<std::string>& more) {
    std::vector<std::string> args{PLUMORA_SERVER_BIN, "publish", what,        "--content", content().string(),
                                  "--platform",       "iOS",     "--version", "1.09"};
    args.insert(args.end(), more.begin(), more.end());
    Process run(args, dir_ / "publish.log");
    std::string out = run.readAll();
    if (run.wait() != 0) throw std::runtime_error("publish failed: " + readFile(dir_ / "publish.log"));
    return out;
  }
  /// A coin-pack list with the given data version.
  void publishProducts(int version) {
    publish("products", {"--pack", "25000000:500", "--pack", "10000000:400", "--pack", "2000000:300", "--pack",
                         "500000:200", "--pack", "100000:100", "--data-version", std::to_string(version)});
  }
  void publishSale(int64_t end) {
    publish("sale", {"--text", "Spring SPECIAL", "--end", std::to_string(end), "--pack", "234000:2000", "--pack",
                     "123000:1500", "--pack", "20000:1000", "--pack", "5000:750", "--pack", "1000:500"});
  }
  /// The table a published type holds, as the server serves it.
  json published(const std::string& type) const {
    return json::parse(readFile(defaults() / (type + ".json"))).at(type);
  }

  /// Every data sync recorded so far, oldest first.
  std::vector<Sync> syncs() const {
    plumora::server::Database records(db(), plumora::server::Database::Mode::readOnly);
    auto q = records.prepare("SELECT data_name, device_id, openudid, version, grp FROM data_syncs ORDER BY rowid");
    std::vector<Sync> rows;
    while (q.step())
      rows.push_back({q.columnText(0), q.columnText(1), q.columnText(2), q.columnText(3), q.columnText(4)});
    return rows;
  }
  /// How many requests the log shows for a path (query strings are not logged).
  int requests(const std::string& path) const {
    const std::string log = readFile(dir_ / "server.log");
    int n = 0;
    for (size_t at = log.find(" GET " + path + " "); at != std::string::npos;
         at = log.find(" GET " + path + " ", at + 1))
      ++n;
    return n;
  }

private:
  ScratchDir dir_{"plumora-remote-server"};
  std::unique_ptr<Process> process_;
  int port_ = 0;
};

/// A listener on 127.0.0.1 that accepts and then hangs, drops the connection, or cuts its reply.
class BadListener {
public:
  enum class Mode { hang, drop, cut };

  explicit BadListener(Mode mode) : mode_(mode) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 16) != 0)
      throw std::runtime_error("listen");
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~BadListener() {
    stopping_ = true;
    thread_.join();
    for (int c : held_) ::close(c);
    ::close(fd_);
  }
  std::string gameURL() const { return "http://127.0.0.1:" + std::to_string(port_) + "/plumoraslots/"; }
  int accepted() const { return accepted_; }

private:
  void serve() {
    while (!stopping_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      ++accepted_;
      if (mode_ == Mode::hang) {
        held_.push_back(c);
        continue;
      }
      // Read the request head, then misbehave.
      std::string head;
      char buf[2048];
      while (head.find("\r\n\r\n") == std::string::npos) {
        pollfd q{c, POLLIN, 0};
        if (::poll(&q, 1, 1000) <= 0) break;
        const ssize_t got = ::recv(c, buf, sizeof buf, 0);
        if (got <= 0) break;
        head.append(buf, static_cast<size_t>(got));
      }
      if (mode_ == Mode::cut) {
        const std::string part =
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 400\r\n\r\n{\"dataTypes\":[";
        ::send(c, part.data(), part.size(), MSG_NOSIGNAL);
      }
      ::close(c);
    }
  }
  Mode mode_;
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> accepted_{0};
  std::vector<int> held_;  ///< only touched by the serving thread until it is joined
};

/// The game's resources and one documents directory, kept across launches.
struct Install {
  Install() { writeShellSounds(res.path()); }
  ScratchDir res{"plumora-remote-res"}, docs{"plumora-remote-docs"}, conf{"plumora-remote-conf"};

  std::string settingsFor(const std::string& gameURL, const json& more = json::object()) const {
    json s = more;
    s["gameURL"] = gameURL;
    const auto path = conf / "settings.json";
    writeFile(path, s.dump());
    return path.string();
  }
  eng::EngineConfig config() const {
    eng::EngineConfig c = eng::testing::headlessConfig(docs.path().string(), res.path().string());
    c.clockStart = 1443870000;
    c.deviceModel = "iPhone";
    return c;
  }
  bool exists(const std::string& name) const { return fs::is_regular_file(docs / name); }
  json read(const std::string& name) const {
    eng::Files files(res.path(), docs.path());
    return files.readJson(name).value_or(nullptr);
  }
  fs::file_time_type written(const std::string& name) const { return fs::last_write_time(docs / name); }
};

/// One launch of a headless game, started.
struct Launch {
  Launch(const Install& install, const std::string& gameURL, const json& settings = json::object())
      : engine(install.config()),
        driver(engine),
        game(std::make_unique<Game>(engine, GameOptions{install.settingsFor(gameURL, settings)})) {
    game->start();
  }
  ~Launch() { game.reset(); }

  /// Runs frames until no request is in flight (the replies and what they set off are handled).
  void settle() {
    for (int i = 0; i < 1200 && (i < 2 || engine.http().inFlight() > 0); ++i) driver.frames(1);
  }
  std::map<std::string, std::string> decisions() const {
    std::map<std::string, std::string> m;
    for (const auto& d : game->remoteData.decisions()) m[d.type] = d.source;
    return m;
  }

  eng::Engine engine;
  eng::Driver driver;
  std::unique_ptr<Game> game;
};

}  // namespace plumora::testing
