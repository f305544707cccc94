// Load and abuse figures for plumora-server on loopback. Not a test: it
// prints what it measures.
//  1. Requests per second and latency for the type list, a 100 KB machine
//     file and the analytics intake, at 64 and 1,000 kept-alive
//     connections, for the server alone (SQLite), alone with PostgreSQL,
//     and two servers behind nginx with PostgreSQL.
//  2. A normal GET while 1,000 connections trickle one byte a second and
//     1,000 more sit idle; then SIGTERM with a request under way.
//  3. Bodies over the limit sent chunked, a request for 800 ranges and 20
//     concurrent downloads of a 300 MB file, with the server's memory.
// Clients connect from many loopback addresses (all of 127/8 is local), as
// players would, so the limits per address do not refuse them.
#include "deployment_support.h"

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace plumora::server::testing;

namespace {

// Sets the size of the generated bg.png, 102,400 bytes, and is the size quoted beside the
// 800-range reply.
constexpr std::size_t kMachineFileBytes = 100 * 1024;
constexpr auto kRunTime = std::chrono::seconds(2);

// 127.0.0.2 and up, `perAddress` connections each.
std::string clientAddress(int index, int perAddress, int base = 2) {
  // The last octet runs from 1 to 250, so 0 and 255 do not occur. With base 300 and perAddress 1,
  // index 0 gives n = 300 and 127.0.1.51. The callers' bases (2, 100, 200, 300, 400) are far
  // enough apart that their groups share no address.
  const int n = base + index / perAddress;
  return "127.0." + std::to_string(n / 250) + "." + std::to_string(1 + n % 250);
}

// Binds to the chosen source address before connecting to 127.0.0.1. Returns -1 if the connection
// fails at once. A non-blocking socket may come back with its handshake still under way, and the
// caller learns from EPOLLOUT when it can send.
int openSocket(int port, const std::string& from, bool nonBlocking) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
  int yes = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  // The local port stays zero, so the kernel picks a free one for this address.
  sockaddr_in local{};
  local.sin_family = AF_INET;
  ::inet_pton(AF_INET, from.c_str(), &local.sin_addr);
  ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // EINPROGRESS is the normal answer of a non-blocking connect, not a failure.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Times p50, p99 and max are in milliseconds, over the replies counted in `ok`. They stay zero
// when there were none.
struct Figures {
  long ok = 0;
  long failed = 0;
  long reconnects = 0;
  double seconds = 0;
  double p50 = 0, p99 = 0, max = 0;
};

// Takes the latencies by value because it sorts them. `reconnects` is left at zero for load() to
// fill in.
Figures summarise(std::vector<double> latencies, long failed, double seconds) {
  Figures f;
  std::sort(latencies.begin(), latencies.end());
  f.ok = static_cast<long>(latencies.size());
  f.failed = failed;
  f.seconds = seconds;
  if (!latencies.empty()) {
    f.p50 = latencies[latencies.size() / 2];
    // For 300 samples p50 is index 150 and p99 is index 297 (300 * 99 / 100). A single sample
    // gives index 0 for both.
    f.p99 = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
    f.max = latencies.back();
  }
  return f;
}

// A reply is whole once its head and Content-Length bytes have arrived;
// returns its length in `buffer`, or 0 while incomplete.
std::size_t wholeReply(const std::string& buffer, int& status) {
  const auto headEnd = buffer.find("\r\n\r\n");
  if (headEnd == std::string::npos) return 0;
  // The status digits follow the nine characters of "HTTP/1.1 ". `status` is set as soon as the
  // head is in, even if 0 is returned because the body is not, so callers must check the length
  // first.
  status = buffer.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(buffer.c_str() + 9) : 0;
  std::size_t length = 0;
  for (const char* name : {"\r\nContent-Length: ", "\r\ncontent-length: "}) {
    const auto at = buffer.find(name);
    // Both spellings are 18 characters with their leading line break, hence the offset. A match
    // past the end of the head is body text and is ignored. Without the header the body counts as
    // empty.
    if (at != std::string::npos && at < headEnd) length = std::strtoull(buffer.c_str() + at + 18, nullptr, 10);
  }
  // With the blank line at 96 and a length of 2000 the reply is whole at 96 + 4 + 2000 = 2100
  // bytes. Anything beyond that stays in the buffer.
  const std::size_t total = headEnd + 4 + length;
  return buffer.size() >= total ? total : 0;
}

// `connections` kept-alive clients, each sending `request` again as soon
// as the last reply is whole, for kRunTime; one epoll thread.
Figures load(int port, int connections, const std::string& request) {
  // One client's state: `sent` counts the bytes of the current request already written, `in` holds
  // the reply so far, and `started` is when the current request became due.
  struct Conn {
    int fd = -1;
    std::size_t sent = 0;
    std::string in;
    Clock::time_point started;
  };
  std::vector<Conn> conns(connections);
  const int poller = ::epoll_create1(0);
  // Also used to replace a lost connection in the same slot. The clock starts after connect() has
  // been called, so the first latency on a non-blocking socket can include the rest of the
  // handshake.
  auto open = [&](int i) {
    auto& c = conns[i];
    c.fd = openSocket(port, clientAddress(i, 100), true);
    c.sent = 0;
    c.in.clear();
    c.started = Clock::now();
    epoll_event event{};
    event.events = EPOLLIN | EPOLLOUT;
    // The event carries the slot index, not the descriptor, since a reconnect changes the
    // descriptor but keeps the slot.
    event.data.u32 = static_cast<uint32_t>(i);
    ::epoll_ctl(poller, EPOLL_CTL_ADD, c.fd, &event);
  };
  for (int i = 0; i < connections; ++i) open(i);

  std::vector<double> latencies;
  long failed = 0;
  long reconnects = 0;
  const auto start = Clock::now();
  const auto end = start + kRunTime;
  std::vector<epoll_event> events(1024);
  char buffer[65536];
  while (Clock::now() < end) {
    // The 50 ms limit lets the loop see that the run is over even when no socket has anything to
    // report.
    const int ready = ::epoll_wait(poller, events.data(), static_cast<int>(events.size()), 50);
    for (int e = 0; e < ready; ++e) {
      const int i = static_cast<int>(events[e].data.u32);
      auto& c = conns[i];
      // Closing the descriptor also takes it out of the epoll set, so open() can simply add the
      // new one.
      auto reopen = [&] {
        ::close(c.fd);
        ++reconnects;
        open(i);
      };
      if (c.sent < request.size() && (events[e].events & EPOLLOUT)) {
        const ssize_t n = ::send(c.fd, request.data() + c.sent, request.size() - c.sent, MSG_NOSIGNAL);
        // A short write is kept in `sent`, and the next EPOLLOUT carries on from there.
        if (n > 0) c.sent += static_cast<std::size_t>(n);
        if (n < 0 && errno != EAGAIN) {
          reopen();
          // The rest of this event belongs to the closed socket and must not be applied to its
          // replacement.
          continue;
        }
        // Once the request is out, only input is watched. epoll is level-triggered here, so a
        // writable socket would otherwise wake every wait and spin the loop.
        if (c.sent == request.size()) {
          epoll_event event{};
          event.events = EPOLLIN;
          event.data.u32 = static_cast<uint32_t>(i);
          ::epoll_ctl(poller, EPOLL_CTL_MOD, c.fd, &event);
        }
      }
      // Hang-ups and errors are reported without being asked for. They go through recv as well, so
      // that a reply which arrived before the close is still counted.
      if (events[e].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) {
        ssize_t n = 0;
        while ((n = ::recv(c.fd, buffer, sizeof buffer, 0)) > 0) c.in.append(buffer, static_cast<std::size_t>(n));
        int status = 0;
        const std::size_t whole = wholeReply(c.in, status);
        if (whole) {
          if (status == 200)
            latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - c.started).count());
          else
            ++failed;
          // The connection is reused: the finished reply is dropped, the request starts again from
          // its first byte and EPOLLOUT is watched once more.
          c.in.erase(0, whole);
          c.sent = 0;
          c.started = Clock::now();
          epoll_event event{};
          event.events = EPOLLIN | EPOLLOUT;
          event.data.u32 = static_cast<uint32_t>(i);
          ::epoll_ctl(poller, EPOLL_CTL_MOD, c.fd, &event);
        } else if (n == 0 || (n < 0 && errno != EAGAIN)) {
          // The peer closed or the socket failed before a whole reply was in. EAGAIN only means
          // the rest has yet to arrive. This adds to the reconnects, not to the failures.
          reopen();
        }
      }
    }
  }
  // The time actually taken, not kRunTime, as the last round can run past the end. Requests still
  // unanswered are not counted.
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  for (auto& c : conns) ::close(c.fd);
  ::close(poller);
  auto figures = summarise(std::move(latencies), failed, seconds);
  figures.reconnects = reconnects;
  return figures;
}

void printLoad(const char* setup, const char* route, int connections, const Figures& f) {
  // The rate covers only replies with status 200: 50,000 of them in 2 s print as 25000 req/s.
  std::printf(
      "  %-29s %-19s %4d conns %8.0f req/s  p50 %7.2f ms  p99 %7.2f ms  max %7.1f ms  (%ld not 200, %ld "
      "reconnects)\n",
      setup, route, connections, f.ok / f.seconds, f.p50, f.p99, f.max, f.failed, f.reconnects);
  std::fflush(stdout);
}

// A blocking request on a fresh connection; the status, with the time taken.
int timedGet(int port, const std::string& from, const std::string& request, double& ms) {
  // The clock starts before the socket is opened, so the figure includes connecting.
  const auto start = Clock::now();
  const int fd = openSocket(port, from, false);
  // Each recv waits at most 5 s. A server that falls silent ends the loop below, and the result is
  // 0.
  timeval timeout{5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string in;
  char buffer[65536];
  int status = 0;
  while (!wholeReply(in, status)) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    in.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  // Checked again because the loop may have stopped early, with a status already read from the
  // head of a reply that was cut short.
  return wholeReply(in, status) ? status : 0;
}

// Reads one figure from /proc/<pid>/status. `field` includes its colon; atol skips the padding and
// stops before the unit, so "VmRSS:   5120 kB" gives 5120. Returns -1 if no line matches, as when
// the process is gone.
long statusKb(pid_t pid, const char* field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
  return -1;
}

// Sends no Connection header, so by HTTP/1.1's default the connection stays open, which load()
// needs to reuse it.
std::string get(const std::string& path) { return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"; }

void throughput(const fs::path& scratch, const fs::path& content) {
  const std::string batch = R"({"deviceID":"bench","events":[{"category":"design","id":"slots:bet","value":500},)"
                            R"({"category":"design","id":"slots:spin"},{"category":"design","id":"Push:Opened"}]})";
  struct Route {
    const char* name;
    std::string request;
  };
  const std::vector<Route> routes{
      {"type list", get("/plumoraslots/get/iOS/1.09/A/dataTypes.json?&a=1700000000")},
      {"100 KB machine file", get("/plumoraslots/machines/theHorror/images/layout/bg.png")},
      {"analytics intake",
       "POST /plumoraslots/req/analytics HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
       "application/json\r\nContent-Length: " +
           std::to_string(batch.size()) + "\r\n\r\n" + batch},
  };
  // Prints three routes at two connection counts, six lines and about 12 s of load per set-up.
  // Each set-up's server lives in its own block, so its object is destroyed before the next
  // begins.
  auto run = [&](const char* setup, int port) {
    for (const auto& route : routes)
      for (int connections : {64, 1000})
        printLoad(setup, route.name, connections, load(port, connections, route.request));
  };

  std::printf("1. Throughput, kept-alive connections, %lld s per line\n", static_cast<long long>(kRunTime.count()));
  {
    ServerProcess alone(content, (scratch / "alone.db").string(), "/dev/null", {});
    run("alone, SQLite", alone.port());
  }
  if (!PLUMORA_DEPLOYMENT_TESTS) {
    std::printf("  (no PostgreSQL or nginx installed: the other set-ups are left out)\n");
    return;
  }
  auto& postgres = TempPostgres::shared();
  {
    ServerProcess alone(content, postgres.freshDatabase(), "/dev/null", {});
    run("alone, PostgreSQL", alone.port());
  }
  {
    const std::string db = postgres.freshDatabase();
    // Behind nginx every connection comes from 127.0.0.1.
    const std::vector<std::string> options{"--max-per-address", "4096"};
    // Both servers work on the same database, and nginx is given both ports.
    ServerProcess first(content, db, "/dev/null", options);
    ServerProcess second(content, db, "/dev/null", options);
    NginxProcess nginx(scratch / "nginx", content, {first.port(), second.port()});
    run("nginx + 2 servers, PostgreSQL", nginx.port());
  }
}

void slowClients(const fs::path& scratch, const fs::path& content) {
  std::printf("2. A normal GET while 1,000 connections send a byte a second and 1,000 sit idle\n");
  ServerProcess server(content, (scratch / "slow.db").string(), "/dev/null", {});
  const int port = server.port();
  std::vector<int> slow, idle;
  for (int i = 0; i < 1000; ++i) slow.push_back(openSocket(port, clientAddress(i, 100, 100), false));
  for (int i = 0; i < 1000; ++i) idle.push_back(openSocket(port, clientAddress(i, 100, 200), false));
  std::atomic<bool> trickling{true};
  std::thread trickle([&] {
    const std::string head = "GET /plumoraslots/get/iOS/1.09/A/dataTypes.json HTTP/1.1\r\nX-Slow: ";
    std::size_t at = 0;
    while (trickling) {
      // Every slow socket gets the same byte in each round. The text starts over at its end and
      // never contains a blank line, so these requests stay unfinished. MSG_DONTWAIT keeps one
      // full socket from holding up the others, and MSG_NOSIGNAL avoids a SIGPIPE once the server
      // has gone.
      for (int fd : slow) ::send(fd, &head[at % head.size()], 1, MSG_NOSIGNAL | MSG_DONTWAIT);
      ++at;
      // The one-second pause is cut into tenths so that the thread notices the stop flag within
      // about 100 ms.
      for (int i = 0; i < 10 && trickling; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  std::this_thread::sleep_for(std::chrono::seconds(1));
  std::vector<double> latencies;
  long failed = 0;
  const auto start = Clock::now();
  for (int i = 0; i < 300; ++i) {
    double ms = 0;
    if (timedGet(port, "127.0.0.1", get("/plumoraslots/get/iOS/1.09/A/dataTypes.json?&a=1"), ms) == 200)
      latencies.push_back(ms);
    else
      ++failed;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const auto f = summarise(latencies, failed, std::chrono::duration<double>(Clock::now() - start).count());
  std::printf("  type list on a fresh connection: %ld ok, %ld failed, p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", f.ok,
              f.failed, f.p50, f.p99, f.max);

  // SIGTERM with 2,000 connections open and an upload under way.
  const std::string batch = R"({"events":[{"category":"design","id":"late"}]})";
  // The upload's head promises the whole batch, but only 10 bytes of the body go out before the
  // signal. The request is therefore under way when the server is told to stop.
  const int upload = openSocket(port, "127.0.0.1", false);
  timeval timeout{5, 0};
  ::setsockopt(upload, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  const std::string head =
      "POST /plumoraslots/req/analytics HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(batch.size()) +
      "\r\n\r\n";
  ::send(upload, head.data(), head.size(), MSG_NOSIGNAL);
  ::send(upload, batch.data(), 10, MSG_NOSIGNAL);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto signalled = Clock::now();
  // terminate() runs on its own thread so that this one can send the rest of the body while the
  // server is shutting down.
  std::thread stopper([&] {
    const int status = server.terminate();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - signalled).count();
    std::printf("  SIGTERM with 2,000 connections open: exit status %d after %.0f ms\n", status, ms);
  });
  // Gives the signal time to arrive before the upload is completed.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ::send(upload, batch.data() + 10, batch.size() - 10, MSG_NOSIGNAL);
  std::string reply;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = ::recv(upload, buffer, sizeof buffer, 0)) > 0) reply.append(buffer, static_cast<std::size_t>(n));
  stopper.join();
  std::printf("  the upload under way was answered: %s\n", reply.substr(0, reply.find("\r\n")).c_str());
  // The trickling thread must end before the sockets are closed, or it would write to descriptors
  // that are no longer its own.
  trickling = false;
  trickle.join();
  for (int fd : slow) ::close(fd);
  for (int fd : idle) ::close(fd);
  ::close(upload);
}

void abuse(const fs::path& scratch, const fs::path& content) {
  std::printf("3. Abuse (server with the default 1 MiB body limit)\n");
  ServerProcess server(content, (scratch / "abuse.db").string(), "/dev/null", {});
  const int port = server.port();
  const long before = statusKb(server.pid(), "VmRSS:");

  // 20 chunked bodies of 50 MB each.
  std::atomic<int> refused{0};
  std::vector<std::thread> senders;
  for (int i = 0; i < 20; ++i)
    senders.emplace_back([&, i] {
      const int fd = openSocket(port, clientAddress(i, 1, 300), false);
      timeval timeout{5, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
      ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
      const std::string head =
          "POST /plumoraslots/req/analytics HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n";
      ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
      // The chunk size is written in hexadecimal: 10000 is 65,536 bytes.
      const std::string chunk = "10000\r\n" + std::string(0x10000, ' ') + "\r\n";
      // 800 chunks of 65,536 bytes make 52,428,800. The first send that fails, as when the server
      // has closed the connection, ends the body early.
      for (int sent = 0; sent < 800; ++sent)
        if (::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL) <= 0) break;
      char buffer[512];
      const ssize_t n = ::recv(fd, buffer, sizeof buffer - 1, 0);
      // Only a client that could read the answer counts. A connection reset while it is still
      // sending can lose the reply, so the count may be below 20.
      if (n > 12 && std::strncmp(buffer, "HTTP/1.1 413", 12) == 0) ++refused;
      ::close(fd);
    });
  for (auto& sender : senders) sender.join();
  // VmHWM is the highest resident size of the process so far. With 20,000 KB before and a peak of
  // 40,480 KB, each of the 20 bodies comes to 1024 KB.
  const long peakAfterBodies = statusKb(server.pid(), "VmHWM:");
  std::printf(
      "  20 chunked bodies of 50 MB at once: %d of 20 read their 413; server memory %ld KB before, peak %ld KB: "
      "%.0f KB more per body, for a limit of 1024 KB\n",
      refused.load(), before, peakAfterBodies, (peakAfterBodies - before) / 20.0);

  // 800 ranges of the 100 KB file.
  std::string ranges = "bytes=0-0";
  // The ranges are 51 bytes each with gaps between them, so none overlap or touch. The last is
  // 79900-79950, still inside the 102,400-byte file.
  for (int i = 1; i < 800; ++i) ranges += "," + std::to_string(i * 100) + "-" + std::to_string(i * 100 + 50);
  const int fd = openSocket(port, "127.0.0.1", false);
  const std::string request =
      "GET /plumoraslots/machines/theHorror/images/layout/bg.png HTTP/1.1\r\nHost: "
      "x\r\nConnection: close\r\nRange: " +
      ranges + "\r\n\r\n";
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string reply;
  char buffer[65536];
  ssize_t n = 0;
  while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) reply.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  std::printf("  800 ranges of a %zu byte file: %s, reply %zu bytes in all\n", kMachineFileBytes,
              reply.substr(0, reply.find("\r\n")).c_str(), reply.size());

  // 20 concurrent downloads of 300 MB.
  const long beforeDownloads = statusKb(server.pid(), "VmRSS:");
  std::atomic<long long> received{0};
  std::atomic<long> peak{0};
  std::atomic<bool> downloading{true};
  // VmHWM would still hold the peak from the chunked bodies, so this part samples the current size
  // every 20 ms instead. Only this thread writes `peak`, so comparing and then storing is enough.
  std::thread sampler([&] {
    while (downloading) {
      const long rss = statusKb(server.pid(), "VmRSS:");
      if (rss > peak) peak = rss;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  const auto start = Clock::now();
  std::vector<std::thread> downloads;
  for (int i = 0; i < 20; ++i)
    downloads.emplace_back([&, i] {
      const int fd = openSocket(port, clientAddress(i, 1, 400), false);
      const std::string request =
          "GET /plumoraslots/machines/theHorror/music/big.mp3 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
      ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
      std::vector<char> buffer(1 << 20);
      ssize_t n = 0;
      // Each thread adds up its own bytes and touches the shared total once, at the end. The data
      // itself is overwritten by the next read, so the client does not hold 300 MB.
      long long mine = 0;
      while ((n = ::recv(fd, buffer.data(), buffer.size(), 0)) > 0) mine += n;
      received += mine;
      ::close(fd);
    });
  for (auto& download : downloads) download.join();
  // The sampler is stopped only after all downloads have ended, and joined before its peak is
  // read.
  downloading = false;
  sampler.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf(
      "  20 concurrent downloads of 300 MB: %.0f MB in %.1f s (%.0f MB/s); server memory %ld KB before, peak "
      "%ld KB while sending\n",
      received / 1e6, seconds, received / 1e6 / seconds, beforeDownloads, peak.load());
}

}  // namespace

int main() {
  // Thousands of client sockets here, thousands of server ones there.
  rlimit files{};
  ::getrlimit(RLIMIT_NOFILE, &files);
  // A process may raise its soft limit up to the hard one without privileges, and processes
  // started afterwards inherit it.
  files.rlim_cur = files.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &files);
  if (files.rlim_cur < 5000) std::printf("warning: only %ld file descriptors allowed\n", (long)files.rlim_cur);

  ScratchDir scratch;
  ::chmod(scratch.path().c_str(), 0755);  // nginx's workers drop root
  // The tree below this directory mirrors the request paths used by the three parts, so moving a
  // file here means changing its route too.
  const fs::path content = scratch / "content";
  const std::string list =
      R"({"dataTypes":["products","remoteSale"],"dataVersions":{"products":1091,"remoteSale":1091}})";
  writeFile(content / "plumoraslots/get/iOS/1.09/A/dataTypes.json", list);
  std::string picture(kMachineFileBytes, '\0');
  // A fixed seed gives the same picture on every run, and random bytes leave compression nothing
  // to gain.
  std::mt19937 random(7);
  for (auto& byte : picture) byte = static_cast<char>(random());
  writeFile(content / "plumoraslots/machines/theHorror/images/layout/bg.png", picture);
  fs::create_directories(content / "plumoraslots/machines/theHorror/music");
  { std::ofstream big(content / "plumoraslots/machines/theHorror/music/big.mp3", std::ios::binary); }
  // Extends the empty file just created to 300,000,000 bytes that read as zeros. Where the file
  // system supports sparse files this takes up almost no disk space.
  fs::resize_file(content / "plumoraslots/machines/theHorror/music/big.mp3", 300ull * 1000 * 1000);

  std::printf("plumora-server load on loopback, %u cores\n", std::thread::hardware_concurrency());
  throughput(scratch.path(), content);
  slowClients(scratch.path(), content);
  abuse(scratch.path(), content);
  return 0;
}
