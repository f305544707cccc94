// The server's request handling, from the raw bytes of a request: one server on loopback
// for the run, each input sent on a fresh connection whose sending side is then closed.
// Whatever arrives is answered or the connection closed; the server keeps serving.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "fuzz/fuzz_support.h"
#include "server/http_server.h"

namespace {

namespace fs = std::filesystem;

void put(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// A content folder with a type list, a data file, a notice and a machine file, and the
// social API's accounts (token "fuzz-token" for account 100001).
int startServer() {
  const fs::path root = plumora::fuzz::scratchDir();
  const fs::path get = root / "content/plumoraslots/get";
  put(get / "iOS/1.09/A/dataTypes.json", R"({"dataTypes":["products"],"dataVersions":{"products":1091}})");
  put(get / "iOS/1.09/A/products.json",
      R"({"dataName":"products","dataVersion":1091,"products":{"coins":[{"id":1,"amount":5,"bonus":0,"name":""}]}})");
  put(get / "updatesiOS1.09A.txt", "title=New,content=Now,link=http://example.invalid/");
  put(root / "content/plumoraslots/machines/fruitFrenzy/files.json", R"({"files":[]})");
  put(root / "social.json",
      R"({"accounts":[{"tokenSha256":"33cc09ba35314d19e32ed9a5a30fca56eebbfab5faec7247fd0403cd26e155b5","id":"100001",)"
      R"("name":"Ada Quill","friends":["100002"]},{"tokenSha256":"fc45fc0f414b0a9baf9036b20be638112f27c6865d088a3959c8a3b93de3ad90","id":"100002","name":"Bo Finch"}]})");
  plumora::server::ServerConfig config;
  config.content = root / "content";
  config.db = root / "records.sqlite";
  config.socialAccounts = root / "social.json";
  config.requestTimeout = std::chrono::milliseconds(2000);
  config.clock = [] { return std::int64_t{1798000000}; };
  // Stopped and joined at exit, before the server it runs is destroyed.
  struct Running {
    plumora::server::PlumoraServer server;
    std::thread thread;
    explicit Running(plumora::server::ServerConfig c) : server(std::move(c)) {}
    ~Running() {
      server.stop();
      if (thread.joinable()) thread.join();
    }
  };
  static Running running(config);
  const int port = running.server.bind();
  running.thread = std::thread([] { running.server.run(); });
  return port;
}

}  // namespace

// OpenSSL keeps per-thread state of the server's threads until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libcrypto.so\n"; }

// A connection to the server. A million connections in a few minutes can find the loopback's
// ports or the listen queue full for a moment: tried again for a second before that counts
// as a server that stopped accepting.
static int connectToServer(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int error = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) std::abort();
    // A server that stops answering is a fault: a read that waits this long fails the run.
    timeval wait{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
    error = errno;
    ::close(fd);
    if (error != EADDRNOTAVAIL && error != EAGAIN && error != ECONNREFUSED && error != ETIMEDOUT) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::fprintf(stderr, "connect to the server: %s\n", std::strerror(error));
  std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int port = startServer();
  const int fd = connectToServer(port);
  size_t sent = 0;
  while (sent < size) {
    const ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL);
    if (n <= 0) break;  // the server may refuse and close before reading it all
    sent += static_cast<size_t>(n);
  }
  ::shutdown(fd, SHUT_WR);
  char reply[16 * 1024];
  for (;;) {
    const ssize_t n = ::recv(fd, reply, sizeof reply, 0);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK) std::abort();
      break;  // reset by the server after a refusal
    }
  }
  ::close(fd);
  return 0;
}
