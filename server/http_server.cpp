#include "server/http_server.h"

#include "server/content_tree.h"
#include "server/intake.h"
#include "server/records.h"
#include "server/social_api.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace plumora::server {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxQueryValue = 256;
// Machine files change only with a new asset build; remote data and notices
// must be fetched afresh at every launch.
constexpr const char* kMachineCaching = "public, max-age=86400";
constexpr const char* kDataCaching = "no-cache";

std::string httpDate(std::time_t time) {
  std::tm utc{};
  gmtime_r(&time, &utc);
  char text[64];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc);
  return text;
}

std::string isoNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  char full[48];
  std::snprintf(full, sizeof full, "%s.%03dZ", text, static_cast<int>(millis));
  return full;
}

// Paths arrive percent-decoded; control characters must not split a log line.
std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f || c == '\\') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", u);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

void plainError(httplib::Response& res, int status, std::string_view message) {
  res.status = status;
  res.set_header("Cache-Control", "no-store");
  res.set_content(std::string(message) + "\n", "text/plain; charset=utf-8");
}

std::optional<std::string> readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(content).str();
}

// The library listens with a backlog of 5, compiled in; a burst of game
// launches then loses SYNs and waits a second for the retry. Listening again
// on the same socket only raises the backlog. The socket is found as the one
// listening on our port (ports are not shared: no SO_REUSEPORT).
void widenBacklog(int port) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd", error)) {
    int fd = -1;
    try {
      fd = std::stoi(entry.path().filename().string());
    } catch (const std::exception&) {
      continue;
    }
    int listening = 0;
    socklen_t size = sizeof listening;
    if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening) continue;
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) continue;
    int boundPort = -1;
    if (address.ss_family == AF_INET) boundPort = ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    if (address.ss_family == AF_INET6) boundPort = ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    if (boundPort == port) ::listen(fd, SOMAXCONN);
  }
}

void refuse(httplib::Response& res, LookupStatus status) {
  switch (status) {
    case LookupStatus::badPath: plainError(res, 400, "bad path"); break;
    case LookupStatus::outside: plainError(res, 403, "outside the content folder"); break;
    default: plainError(res, 404, "not found"); break;
  }
}

}  // namespace

struct PlumoraServer::Impl {
  ServerConfig config;
  ContentTree content;
  Records records;
  std::optional<SocialAccounts> social;
  httplib::Server http;
  std::atomic<bool> stopRequested{false};
  std::atomic<bool> runEntered{false};
  std::atomic<bool> runExited{false};
  int port = -1;

  explicit Impl(ServerConfig c) : config(std::move(c)), content(config.content), records(config.db) {
    if (!config.socialAccounts.empty()) social = SocialAccounts::load(config.socialAccounts);
  }

  std::int64_t now() const {
    if (config.clock) return config.clock();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  }

  void serveFile(const httplib::Request& req, httplib::Response& res, const Lookup& found, const char* caching) {
    std::error_code sizeError, timeError;
    const auto size = fs::file_size(found.file, sizeError);
    const auto modified = fs::last_write_time(found.file, timeError);
    if (sizeError || timeError) return plainError(res, 404, "not found");
    const auto modifiedSeconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::file_clock::to_sys(modified).time_since_epoch());
    const auto modifiedNanos = std::chrono::duration_cast<std::chrono::nanoseconds>(modified.time_since_epoch());
    char etag[64];
    std::snprintf(etag, sizeof etag, "\"%jx-%jx\"", static_cast<std::uintmax_t>(size),
                  static_cast<std::uintmax_t>(modifiedNanos.count()));

    res.set_header("Cache-Control", caching);
    res.set_header("ETag", etag);
    res.set_header("Last-Modified", httpDate(static_cast<std::time_t>(modifiedSeconds.count())));
    if (req.get_header_value("If-None-Match") == etag) {
      res.status = 304;
      return;
    }
    auto body = readFile(found.file);
    if (!body) return plainError(res, 404, "not found");
    res.status = 200;
    res.set_content(std::move(*body), std::string(contentTypeFor(found.file)));
  }

  void remoteData(const httplib::Request& req, httplib::Response& res) {
    const Lookup found = content.resolveFirst(remoteDataCandidates(req.matches[1].str()));
    if (found.status != LookupStatus::found) return refuse(res, found.status);
    serveFile(req, res, found, kDataCaching);
  }

  void machineFile(const httplib::Request& req, httplib::Response& res) {
    const Lookup found = content.resolve("plumoraslots/machines/" + req.matches[1].str());
    if (found.status != LookupStatus::found) return refuse(res, found.status);
    serveFile(req, res, found, kMachineCaching);
  }

  void dataSync(const httplib::Request& req, httplib::Response& res) {
    DataSync sync;
    sync.dataName = req.get_param_value("dataName");
    sync.deviceId = req.get_param_value("deviceID");
    sync.openudid = req.get_param_value("openudid");
    sync.version = req.get_param_value("version");
    sync.group = req.get_param_value("group");
    sync.receivedAt = now();
    if (sync.dataName.empty()) return plainError(res, 400, "dataName missing");
    for (const auto* value : {&sync.dataName, &sync.deviceId, &sync.openudid, &sync.version, &sync.group})
      if (value->size() > kMaxQueryValue) return plainError(res, 400, "value too long");
    records.logDataSync(sync);
    res.set_header("Cache-Control", "no-store");
    res.set_content("OK\n", "text/plain; charset=utf-8");
  }

  static void stored(httplib::Response& res, std::size_t count) {
    res.set_header("Cache-Control", "no-store");
    res.set_content(nlohmann::json{{"stored", count}}.dump(), "application/json; charset=utf-8");
  }

  void analytics(const httplib::Request& req, httplib::Response& res) {
    auto parsed = parseAnalyticsBatch(req.body);
    if (auto* error = std::get_if<IntakeError>(&parsed)) return plainError(res, 400, error->message);
    const auto& batch = std::get<AnalyticsBatch>(parsed);
    if (!batch.events.empty()) records.addAnalyticsBatch(now(), batch.deviceId, batch.events);
    stored(res, batch.events.size());
  }

  void pushTags(const httplib::Request& req, httplib::Response& res) {
    auto parsed = parsePushTags(req.body);
    if (auto* error = std::get_if<IntakeError>(&parsed)) return plainError(res, 400, error->message);
    const auto& post = std::get<PushTagPost>(parsed);
    records.addPushTags(now(), post.deviceId, post.tags);
    stored(res, post.tags.size());
  }

  // The caller's account, or nullptr after answering 401.
  const SocialAccount* socialCaller(const httplib::Request& req, httplib::Response& res) const {
    std::string token = req.get_param_value("access_token");
    const std::string authorization = req.get_header_value("Authorization");
    if (token.empty() && authorization.rfind("Bearer ", 0) == 0) token = authorization.substr(7);
    const SocialAccount* account = social->byToken(token);
    res.set_header("Cache-Control", "no-store");
    if (!account) {
      res.status = 401;
      res.set_content(R"({"error":{"message":"Invalid OAuth access token.","type":"OAuthException","code":190}})",
                      "application/json; charset=utf-8");
    }
    return account;
  }

  void logRequest(const httplib::Request& req, const httplib::Response& res) const {
    if (!config.log) return;
    std::string line = isoNow();
    line += ' ';
    line += req.remote_addr.empty() ? "-" : req.remote_addr;
    line += ' ';
    line += printable(req.method);
    line += ' ';
    line += printable(req.path);  // the query stays out: it may carry tokens
    line += ' ';
    line += std::to_string(res.status);
    line += ' ';
    line += std::to_string(res.body.size());
    config.log(line);
  }

  void setUp() {
    const std::size_t threads = config.threads ? config.threads : 1;
    http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http.set_payload_max_length(config.maxBodyBytes);
    http.set_tcp_nodelay(true);  // small replies must not wait for a delayed ACK
    http.set_keep_alive_max_count(1000);
    // Stopping waits for idle kept-alive connections, so keep that short.
    http.set_keep_alive_timeout(1);
    // The library's default adds SO_REUSEPORT, which lets a second server
    // start on a port in use and quietly take half its connections.
    http.set_socket_options([](socket_t sock) {
      int yes = 1;
      ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    http.set_read_timeout(5, 0);
    http.set_write_timeout(5, 0);

    http.Get(R"(/plumoraslots/get/(.+))",
             [this](const httplib::Request& req, httplib::Response& res) { remoteData(req, res); });
    http.Get(R"(/plumoraslots/machines/(.+))",
             [this](const httplib::Request& req, httplib::Response& res) { machineFile(req, res); });
    http.Get("/plumoraslots/req/logDataSync.php",
             [this](const httplib::Request& req, httplib::Response& res) { dataSync(req, res); });
    http.Post("/plumoraslots/req/analytics",
              [this](const httplib::Request& req, httplib::Response& res) { analytics(req, res); });
    http.Post("/plumoraslots/req/pushTags",
              [this](const httplib::Request& req, httplib::Response& res) { pushTags(req, res); });

    if (social) {
      http.Get(R"(/social(/v[0-9.]+)?/me/?)", [this](const httplib::Request& req, httplib::Response& res) {
        if (const auto* account = socialCaller(req, res))
          res.set_content(social->profileJson(*account, req.get_param_value("fields")),
                          "application/json; charset=utf-8");
      });
      http.Get(R"(/social(/v[0-9.]+)?/me/friends/?)", [this](const httplib::Request& req, httplib::Response& res) {
        if (const auto* account = socialCaller(req, res))
          res.set_content(social->friendsJson(*account), "application/json; charset=utf-8");
      });
    }

    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
      if (!res.body.empty()) return;
      const int status = res.status;
      plainError(res, status, status == 413 ? "request too large" : status == 404 ? "not found" : "error");
    });
    http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
      plainError(res, 500, "server error");
    });
    http.set_post_routing_handler(
        [](const httplib::Request&, httplib::Response& res) { res.set_header("X-Content-Type-Options", "nosniff"); });
    http.set_logger([this](const httplib::Request& req, const httplib::Response& res) { logRequest(req, res); });
  }
};

PlumoraServer::PlumoraServer(ServerConfig config) : impl_(std::make_unique<Impl>(std::move(config))) { impl_->setUp(); }

PlumoraServer::~PlumoraServer() { stop(); }

int PlumoraServer::bind() {
  const int port = impl_->config.port == 0
                       ? impl_->http.bind_to_any_port(impl_->config.bind)
                       : (impl_->http.bind_to_port(impl_->config.bind, impl_->config.port) ? impl_->config.port : -1);
  if (port <= 0)
    throw std::runtime_error("cannot listen on " + impl_->config.bind + ":" + std::to_string(impl_->config.port));
  impl_->port = port;
  widenBacklog(port);
  return port;
}

void PlumoraServer::run() {
  impl_->runEntered = true;
  if (!impl_->stopRequested) impl_->http.listen_after_bind();
  impl_->runExited = true;
}

void PlumoraServer::stop() {
  impl_->stopRequested = true;
  if (!impl_->runEntered) {
    return;
  }
  // run() may be between its check and the start of listening; wait until
  // the listener is up (or run has given up) before closing it.
  while (!impl_->runExited) {
    if (impl_->http.is_running()) {
      impl_->http.stop();
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

int PlumoraServer::port() const { return impl_->port; }

std::function<void(std::string_view)> stderrRequestLog() {
  auto mutex = std::make_shared<std::mutex>();
  return [mutex](std::string_view line) {
    std::lock_guard lock(*mutex);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
  };
}

}  // namespace plumora::server
