#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/http.h"
#include "engine/testing.h"

namespace {

/// A loopback server that answers one request after a delay.
class SlowServer {
public:
  explicit SlowServer(int delayMs) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd_, 1);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this, delayMs] {
      const int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      char buf[2048];
      (void)!read(c, buf, sizeof buf);
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
      const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
      (void)!write(c, reply, sizeof reply - 1);
      close(c);
    });
  }
  ~SlowServer() {
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/slow"; }

private:
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

TEST(Loop, HeadlessGameTimeWaitsForTransfersInFlight) {
  SlowServer server(300);
  eng::testing::TestEngine t;
  t.driver.frames(1);
  double deliveredAt = -1;
  std::string body;
  t->http().get(server.url(), [&](const eng::HttpResult& r) {
    deliveredAt = t->gameMs();
    body = r.body;
  });
  t.driver.advance(3000);
  // The reply came within the run: game time did not race through the 3 s while the transfer
  // took its 300 ms of wall time. How much game time passed meanwhile depends on the machine's
  // load, so only the delivery itself is checked.
  EXPECT_EQ(body, "ok");
  EXPECT_GT(deliveredAt, 0);
  EXPECT_EQ(t->http().inFlight(), 0u);
}

}  // namespace
