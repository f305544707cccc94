// The built plumora-server program: started on a free port, used over
// HTTP, stopped with SIGTERM.
#include "server_test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <regex>

// Starts the real server program as a child process and judges it from outside: by the line it
// prints, its HTTP replies, its log on stderr and its exit status. A test builds a Child, takes
// the announced port from readLine, sends requests and a signal, then calls wait, and only after
// that drains what is left in the pipes. Port 0 lets the system pick a free port, and each test
// has its own scratch folder. `environ` is declared here so that the child inherits the test
// program's environment.
extern char** environ;

namespace plumora::server::testing {
namespace {

/// A child process with its stdout and stderr on pipes.
class Child {
public:
  explicit Child(const std::vector<std::string>& args) {
    int out[2], err[2];
    // O_CLOEXEC keeps these descriptors out of spawned programs, while the copies made at 1 and 2
    // lose the flag. A stray write end left open in another process would keep the reads below
    // from reaching end of file.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    out_ = out[0];
    err_ = err[0];
  }
  ~Child() {
    // After wait has reaped the child, its number may belong to another process, so `exited_` bars
    // the kill. With `pid_` at -1, kill would address many processes at once.
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(out_);
    ::close(err_);
  }

  bool started() const { return pid_ > 0; }

  /// Reads stdout until a whole line arrives or `timeout` passes.
  std::string readLine(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    // readSome returns true for an empty 50 ms slice too, so the deadline is tested again on each
    // round; false ends the loop early.
    while (outBuffer_.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
      if (!readSome(out_, outBuffer_, 50)) break;
    }
    const auto newline = outBuffer_.find('\n');
    if (newline == std::string::npos) return {};
    std::string line = outBuffer_.substr(0, newline);
    // Bytes after the newline stay buffered for the next readLine or restOfStdout.
    outBuffer_.erase(0, newline + 1);
    return line;
  }

  void signal(int number) { ::kill(pid_, number); }

  /// The exit status, or -1 when the child has not ended within `timeout`.
  int wait(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      int status = 0;
      // Polls instead of blocking so the timeout can hold. The pipes are not read meanwhile, so a
      // child that fills one would block and run into the timeout.
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        // A child ended by a signal gives 128 plus its number, as in a shell: SIGKILL (9) gives
        // 137, so 0 means a normal exit.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }

  /// Everything left on stderr (call after the child has ended).
  std::string restOfStderr() {
    std::string text;
    // Ends only at end of file or a read error, since a timeout counts as true; a child still
    // running would keep it looping.
    while (readSome(err_, text, 100)) {
    }
    return text;
  }

  std::string restOfStdout() {
    while (readSome(out_, outBuffer_, 100)) {
    }
    return std::exchange(outBuffer_, {});
  }

private:
  // False means end of file or a failed read; true means data was added or nothing came in time.
  static bool readSome(int fd, std::string& into, int timeoutMs) {
    pollfd poller{fd, POLLIN, 0};
    if (::poll(&poller, 1, timeoutMs) <= 0) return true;
    char buffer[4096];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) return false;
    into.append(buffer, static_cast<size_t>(got));
    return true;
  }

  pid_t pid_ = -1;
  bool exited_ = false;
  int out_ = -1;
  int err_ = -1;
  std::string outBuffer_;
};

TEST(ServerProgram, ServesOnAFreePortLogsAndStopsCleanlyOnSigterm) {
  ScratchDir scratch;
  const std::string db = (scratch / "records.db").string();
  Child server(
      {PLUMORA_SERVER_BIN, "--content", PLUMORA_TEST_SERVER_CONTENT, "--bind", "127.0.0.1", "--port", "0", "--db", db});
  ASSERT_TRUE(server.started());
  const std::string line = server.readLine(std::chrono::seconds(10));
  std::smatch match;
  // `match` points into `line`, so `line` has to stay alive and unchanged until the port is read.
  ASSERT_TRUE(std::regex_match(line, match, std::regex(R"(listening on 127\.0\.0\.1:(\d+))"))) << line;
  const int port = std::stoi(match[1]);

  {
    // The inner block destroys the client before SIGTERM is sent; the next test keeps its
    // connection open instead.
    httplib::Client client("127.0.0.1", port);
    auto list = client.Get("/plumoraslots/get/Android/1.09/B/dataTypes.json?&a=1");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->status, 200);
    EXPECT_EQ(list->body, "{\"dataTypes\":[]}\n");
    auto sync =
        client.Get("/plumoraslots/req/logDataSync.php?dataName=products&deviceID=d&openudid=&version=1091&group=B");
    ASSERT_TRUE(sync);
    EXPECT_EQ(sync->status, 200);
  }

  server.signal(SIGTERM);
  EXPECT_EQ(server.wait(std::chrono::seconds(10)), 0);
  const std::string log = server.restOfStderr();
  // The logged path has no query: the request ended in `?&a=1`, yet the status follows `.json`
  // directly.
  EXPECT_NE(log.find(" GET /plumoraslots/get/Android/1.09/B/dataTypes.json 200 "), std::string::npos) << log;
  EXPECT_NE(log.find(" GET /plumoraslots/req/logDataSync.php 200 "), std::string::npos) << log;

  Child report({PLUMORA_SERVER_BIN, "report", "--db", db});
  ASSERT_EQ(report.wait(std::chrono::seconds(10)), 0);
  const std::string counts = report.restOfStdout();
  EXPECT_NE(counts.find("data syncs: 1\n"), std::string::npos) << counts;
  EXPECT_NE(counts.find("  products 1091 group B: 1\n"), std::string::npos) << counts;
}

TEST(ServerProgram, StopsOnSigintWhileAClientHoldsAConnection) {
  ScratchDir scratch;
  Child server({PLUMORA_SERVER_BIN, "--content", PLUMORA_TEST_SERVER_CONTENT, "--port", "0", "--db",
                (scratch / "records.db").string()});
  const std::string line = server.readLine(std::chrono::seconds(10));
  ASSERT_EQ(line.rfind("listening on 127.0.0.1:", 0), 0u) << line;
  httplib::Client client("127.0.0.1", std::stoi(line.substr(line.rfind(':') + 1)));
  // Keep-alive leaves the connection open after the reply, so SIGINT arrives while it is still
  // held.
  client.set_keep_alive(true);
  ASSERT_TRUE(client.Get("/plumoraslots/get/iOS/1.09/A/dataTypes.json"));

  server.signal(SIGINT);
  EXPECT_EQ(server.wait(std::chrono::seconds(10)), 0);
}

TEST(ServerProgram, RefusesAPortInUseAndBadArguments) {
  ScratchDir scratch;
  fs::create_directories(scratch / "content");
  Child first({PLUMORA_SERVER_BIN, "--content", (scratch / "content").string(), "--port", "0", "--db",
               (scratch / "a.db").string()});
  const std::string line = first.readLine(std::chrono::seconds(10));
  ASSERT_FALSE(line.empty());
  const std::string port = line.substr(line.rfind(':') + 1);

  // Has a database of its own, so the port is the only thing it shares with `first` besides the
  // content folder.
  Child second({PLUMORA_SERVER_BIN, "--content", (scratch / "content").string(), "--port", port, "--db",
                (scratch / "b.db").string()});
  EXPECT_EQ(second.wait(std::chrono::seconds(10)), 1);
  Child noContent({PLUMORA_SERVER_BIN, "--content", (scratch / "missing").string(), "--port", "0", "--db",
                   (scratch / "c.db").string()});
  EXPECT_EQ(noContent.wait(std::chrono::seconds(10)), 1);
  Child unknown({PLUMORA_SERVER_BIN, "--colour", "blue"});
  // Bad arguments give 2, while a start that fails gives 1.
  EXPECT_EQ(unknown.wait(std::chrono::seconds(10)), 2);

  first.signal(SIGTERM);
  EXPECT_EQ(first.wait(std::chrono::seconds(10)), 0);
}

}  // namespace
}  // namespace plumora::server::testing
