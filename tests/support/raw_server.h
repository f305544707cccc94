// An HTTP server on 127.0.0.1 written on raw sockets, so a test can make it
// misbehave in ways a library server would not: bodies cut short, dripped,
// endless or stalled, headers that promise what never comes, ranges honoured
// or ignored. One connection per request; each is served on its own thread.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

struct RawRequest {
  std::string path;   ///< without the query string
  std::string range;  ///< the Range header's value, or ""
};

struct RawReply {
  int status = 200;
  std::vector<std::string> headers{};  ///< extra header lines, "Name: value"
  std::string body{};
  std::optional<size_t> contentLength{};  ///< announced length; default the body's; none when `endless`
  size_t cutAfter = std::string::npos;    ///< body bytes sent before the connection closes
  int stallMs = 0;                        ///< after the cut: hold the connection this long first
  size_t dripBytes = 0;                   ///< send the body this many bytes at a time ...
  int dripMs = 0;                         ///< ... with this pause between them
  bool endless = false;                   ///< the body repeats until the client goes
};

/// `data` as a file: a "Range: bytes=N-" request gets 206 with the rest when `ranges` is set.
inline RawReply fileReply(const std::string& data, const RawRequest& request, bool ranges = true) {
  RawReply reply;
  reply.headers.push_back("Accept-Ranges: " + std::string(ranges ? "bytes" : "none"));
  size_t from = 0;
  if (ranges && request.range.rfind("bytes=", 0) == 0 && request.range.back() == '-') {
    from = std::stoul(request.range.substr(6));
    if (from >= data.size()) {
      reply.status = 416;
      reply.headers.push_back("Content-Range: bytes */" + std::to_string(data.size()));
      return reply;
    }
    reply.status = 206;
    reply.headers.push_back("Content-Range: bytes " + std::to_string(from) + "-" + std::to_string(data.size() - 1) +
                            "/" + std::to_string(data.size()));
  }
  reply.body = data.substr(from);
  return reply;
}

class RawServer {
public:
  using Handler = std::function<RawReply(const RawRequest&)>;

  explicit RawServer(Handler handler) : handler_(std::move(handler)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 64) != 0)
      throw std::runtime_error("listen");
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
  }
  ~RawServer() {
    stopping_ = true;
    acceptor_.join();
    for (auto& t : workers_) t.join();
    ::close(fd_);
  }
  RawServer(const RawServer&) = delete;
  RawServer& operator=(const RawServer&) = delete;

  std::string url(const std::string& path = "") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  /// Every request so far, in arrival order.
  std::vector<RawRequest> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  /// Requests so far for `path`.
  int count(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(
        std::count_if(requests_.begin(), requests_.end(), [&](const RawRequest& r) { return r.path == path; }));
  }
  /// The most connections served at one time.
  int peakConnections() const { return peak_; }

private:
  void acceptLoop() {
    while (!stopping_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      workers_.emplace_back([this, c] { serve(c); });
    }
  }

  bool sendAll(int c, const char* data, size_t n) {
    while (n > 0) {
      if (stopping_) return false;
      pollfd p{c, POLLOUT, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const ssize_t sent = ::send(c, data, n, MSG_NOSIGNAL);
      if (sent <= 0) return false;
      data += sent;
      n -= static_cast<size_t>(sent);
    }
    return true;
  }
  void sleepFor(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!stopping_ && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  void serve(int c) {
    const int now = ++open_;
    for (int seen = peak_; now > seen && !peak_.compare_exchange_weak(seen, now);) {
    }
    std::string head;
    char buf[4096];
    while (head.find("\r\n\r\n") == std::string::npos && !stopping_) {
      pollfd q{c, POLLIN, 0};
      if (::poll(&q, 1, 50) <= 0) continue;
      const ssize_t got = ::recv(c, buf, sizeof buf, 0);
      if (got <= 0) break;
      head.append(buf, static_cast<size_t>(got));
    }
    RawRequest request;
    const auto sp1 = head.find(' '), sp2 = head.find(' ', sp1 + 1);
    if (sp1 != std::string::npos && sp2 != std::string::npos) request.path = head.substr(sp1 + 1, sp2 - sp1 - 1);
    request.path = request.path.substr(0, request.path.find('?'));
    for (size_t at = head.find("\r\n"); at != std::string::npos;) {
      const size_t end = head.find("\r\n", at + 2);
      if (end == std::string::npos) break;
      const std::string line = head.substr(at + 2, end - at - 2);
      std::string lower = line;
      std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
      if (lower.rfind("range:", 0) == 0) {
        request.range = line.substr(6);
        request.range.erase(0, request.range.find_first_not_of(' '));
      }
      at = end;
    }
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(request);
    }
    // A connection stops counting just before its last bytes go out: once the client has them it
    // may open the next one, perhaps before this thread runs again.
    bool counted = true;
    const auto finishing = [&] {
      if (std::exchange(counted, false)) --open_;
    };
    if (!stopping_) respond(c, handler_(request), finishing);
    finishing();
    ::close(c);
  }

  template <class Finishing>
  void respond(int c, const RawReply& r, const Finishing& finishing) {
    std::string out = "HTTP/1.1 " + std::to_string(r.status) + " X\r\nConnection: close\r\n";
    for (const auto& h : r.headers) out += h + "\r\n";
    if (!r.endless) out += "Content-Length: " + std::to_string(r.contentLength.value_or(r.body.size())) + "\r\n";
    out += "\r\n";
    const size_t limit = std::min(r.cutAfter, r.endless ? std::string::npos : r.body.size());
    if (limit == 0 || r.body.empty()) finishing();
    if (!sendAll(c, out.data(), out.size())) return;
    size_t sent = 0;
    const size_t step = r.dripBytes ? r.dripBytes : 64 * 1024;
    while (sent < limit && !stopping_ && !r.body.empty()) {
      const size_t at = sent % r.body.size();
      const size_t n = std::min({step, limit - sent, r.body.size() - at});
      if (sent + n >= limit) finishing();
      if (!sendAll(c, r.body.data() + at, n)) return;
      sent += n;
      if (r.dripMs) sleepFor(r.dripMs);
    }
    if (r.stallMs) sleepFor(r.stallMs);
  }

  Handler handler_;
  int fd_ = -1;
  int port_ = 0;
  std::thread acceptor_;
  std::vector<std::thread> workers_;  ///< only touched by the acceptor until it is joined
  std::atomic<bool> stopping_{false};
  std::atomic<int> open_{0}, peak_{0};
  mutable std::mutex mutex_;
  std::vector<RawRequest> requests_;
};

}  // namespace testsupport
