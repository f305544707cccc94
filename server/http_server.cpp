/*
 * Serves content files, takes in analytics and push posts and answers an optional social API over
 * HTTP, using Boost.Asio and Beast. The acceptor hands each admitted socket to a session on its
 * own strand, which reads a head, picks a route, reads any body, replies, and then loops or
 * closes. Pending callbacks keep their session alive; when the last one goes, the session
 * unregisters itself. The session list and address counts are shared under a mutex, the acceptor
 * and timers through one strand. bind comes before run, which blocks until stop has let the loop
 * run out of work.
 */
#include "server/http_server.h"

#include "server/content_tree.h"
#include "server/intake.h"
#include "server/printable.h"
#include "server/records.h"
#include "server/social_api.h"

#include <utility>

#define BOOST_BEAST_USE_STD_STRING_VIEW
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <regex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plumora::server {

namespace fs = std::filesystem;
namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

constexpr std::size_t kMaxQueryValue = 256;
constexpr std::size_t kMaxTarget = 8 * 1024;
constexpr std::size_t kMaxHead = 16 * 1024;
// What a refused upload may still send before the socket is closed, so the
// client reads the refusal instead of a reset.
constexpr std::size_t kMaxDrainBytes = 4 * 1024 * 1024;
constexpr auto kDrainTime = std::chrono::milliseconds(1000);
// Machine files change only with a new asset build; remote data and notices
// must be fetched afresh at every launch.
constexpr const char* kMachineCaching = "public, max-age=86400";
constexpr const char* kDataCaching = "no-cache";
constexpr const char* kJson = "application/json; charset=utf-8";
constexpr const char* kText = "text/plain; charset=utf-8";

std::string httpDate(std::time_t time) {
  std::tm utc{};
  // gmtime_r writes to the caller's buffer; gmtime's shared one would be overwritten when several
  // loop threads format dates at once.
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
  // The padding keeps the fraction three digits wide: 7 milliseconds print as ".007".
  std::snprintf(full, sizeof full, "%s.%03dZ", text, static_cast<int>(millis));
  return full;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A "%" without two hex digits stays as it is.
std::string percentDecode(std::string_view text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The bound keeps both digits inside the text, so a trailing "%4" is copied unchanged. "%41"
    // gives 4 * 16 + 1 = 65, "A". Decoded output is not decoded again: "%2541" becomes "%41".
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hexDigit(text[i + 1]);
      const int low = hexDigit(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += plusIsSpace && text[i] == '+' ? ' ' : text[i];
  }
  return out;
}

using Query = std::multimap<std::string, std::string>;

// Splits first and decodes afterwards, so an encoded "%26" or "%3D" stays inside its key or value.
// "a=1&&b" gives a = "1" and b = "": empty pairs are skipped and a key without "=" gets an empty
// value.
Query parseQuery(std::string_view query) {
  Query values;
  while (!query.empty()) {
    const auto amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    if (pair.empty()) continue;
    const auto eq = pair.find('=');
    values.emplace(percentDecode(pair.substr(0, eq), true),
                   eq == std::string_view::npos ? std::string{} : percentDecode(pair.substr(eq + 1), true));
  }
  return values;
}

// A missing key and an empty value look the same to the caller.
std::string queryValue(const Query& query, const std::string& key) {
  const auto it = query.find(key);
  return it == query.end() ? std::string{} : it->second;
}

// An open file that closes itself; replies hold it while they stream.
struct OpenFile {
  int fd = -1;
  explicit OpenFile(int f) : fd(f) {}
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
  // A copy would close the same descriptor a second time, perhaps after the system had given its
  // number to another file.
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
};

// A reply body read from disk piece by piece, so no file is ever held in
// memory whole, whatever its size or the number of downloads.
struct FileSpanBody {
  struct value_type {
    std::shared_ptr<OpenFile> file;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
  };

  static std::uint64_t size(const value_type& body) { return body.length; }

  class writer {
  public:
    using const_buffers_type = net::const_buffer;

    template <bool isRequest, class Fields>
    writer(const http::header<isRequest, Fields>&, const value_type& body) : body_(body) {}

    void init(beast::error_code& ec) {
      ec = {};
      position_ = body_.offset;
      remaining_ = body_.length;
    }

    // The serializer calls this repeatedly. Each piece holds at most 64 KiB, and the flag tells
    // whether more follows: 150000 bytes come as 65536, 65536 and 18928, the last with false. The
    // buffer returned points into this writer and is overwritten by the next call.
    boost::optional<std::pair<const_buffers_type, bool>> get(beast::error_code& ec) {
      ec = {};
      if (remaining_ == 0) return boost::none;
      const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer_, remaining_));
      // pread takes the offset as an argument and leaves the descriptor's own position alone, so
      // position_ is the only record of progress.
      const ssize_t got = ::pread(body_.file->fd, buffer_, wanted, static_cast<off_t>(position_));
      if (got <= 0) {
        // The file shrank under us: end the reply short rather than pad it.
        ec = make_error_code(boost::system::errc::io_error);
        return boost::none;
      }
      position_ += static_cast<std::uint64_t>(got);
      remaining_ -= static_cast<std::uint64_t>(got);
      return {{net::const_buffer(buffer_, static_cast<std::size_t>(got)), remaining_ > 0}};
    }

  private:
    // A reference into the reply, so the reply must outlive the serializer that owns this writer;
    // writeSome holds both for that reason.
    const value_type& body_;
    std::uint64_t position_ = 0;
    std::uint64_t remaining_ = 0;
    char buffer_[64 * 1024];
  };
};

// Both ends are inclusive, as in Content-Range: the length is last - first + 1.
struct ByteSpan {
  std::uint64_t first = 0;
  std::uint64_t last = 0;
};

enum class RangeAnswer { whole, span, unsatisfiable };

// One "bytes=" range is honoured. Anything else (several ranges, another
// unit, a malformed header) is ignored and the whole file sent, which never
// exceeds the file and never lets a cache take a part for the whole.
RangeAnswer parseRange(std::string_view header, std::uint64_t size, ByteSpan& span) {
  auto trim = [](std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
  };
  header = trim(header);
  if (header.rfind("bytes=", 0) != 0) return RangeAnswer::whole;
  const std::string_view wanted = trim(header.substr(6));
  if (wanted.find(',') != std::string_view::npos) return RangeAnswer::whole;
  const auto dash = wanted.find('-');
  if (dash == std::string_view::npos) return RangeAnswer::whole;
  auto number = [](std::string_view text, std::uint64_t& value) {
    // Nineteen digits are at most 9999999999999999999, which still fits an unsigned 64-bit value,
    // so the loop below cannot overflow.
    if (text.empty() || text.size() > 19) return false;
    value = 0;
    for (char c : text) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return true;
  };
  const std::string_view from = trim(wanted.substr(0, dash));
  const std::string_view to = trim(wanted.substr(dash + 1));
  std::uint64_t first = 0, last = 0;
  if (from.empty()) {
    if (!number(to, last)) return RangeAnswer::whole;
    if (last == 0 || size == 0) return RangeAnswer::unsatisfiable;
    // The suffix form counts from the end: "bytes=-500" of a 2000-byte file gives 1500 to 1999,
    // and "-5000" gives 0 to 1999. size is not 0 here, so size - 1 does not wrap.
    span = {size - std::min(last, size), size - 1};
    return RangeAnswer::span;
  }
  if (!number(from, first)) return RangeAnswer::whole;
  if (to.empty()) {
    last = size ? size - 1 : 0;
  } else if (!number(to, last) || last < first) {
    return RangeAnswer::whole;
  }
  // An empty file always stops here, before size - 1 is computed below.
  if (first >= size) return RangeAnswer::unsatisfiable;
  // An end past the file is cut back: "bytes=100-9999" of 2000 bytes gives 100 to 1999.
  span = {first, std::min(last, size - 1)};
  return RangeAnswer::span;
}

constexpr std::size_t kMaxPushField = 256;

enum class Route {
  none,
  remoteData,
  machineFile,
  dataSync,
  analytics,
  pushTags,
  pushRegister,
  pushPoll,
  socialMe,
  socialFriends,
  socialToken
};

// Decides the accepted methods as well: routes listed here take POST alone, the others GET and
// HEAD. A new route that expects a posted body must be added here, or its POST is answered with
// 405.
bool takesBody(Route route) {
  return route == Route::analytics || route == Route::pushTags || route == Route::pushRegister ||
         route == Route::pushPoll || route == Route::socialToken;
}

const char* allowedMethods(Route route) { return takesBody(route) ? "POST" : "GET, HEAD"; }

bool methodAllowed(Route route, http::verb method) {
  if (takesBody(route)) return method == http::verb::post;
  return method == http::verb::get || method == http::verb::head;
}

// The matched route and the rest of the path after its prefix.
Route routeFor(const std::string& path, bool social, std::string& rest) {
  auto prefixed = [&](std::string_view prefix) {
    // At least one character must follow the prefix, so a bare "/plumoraslots/get/" does not
    // match. rest is written only on a match.
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) return false;
    rest = path.substr(prefix.size());
    return true;
  };
  if (prefixed("/plumoraslots/get/")) return Route::remoteData;
  if (prefixed("/plumoraslots/machines/")) return Route::machineFile;
  if (path == "/plumoraslots/req/logDataSync.php") return Route::dataSync;
  if (path == "/plumoraslots/req/analytics") return Route::analytics;
  if (path == "/plumoraslots/req/pushTags") return Route::pushTags;
  if (path == "/plumoraslots/req/pushRegister") return Route::pushRegister;
  if (path == "/plumoraslots/req/pushPoll") return Route::pushPoll;
  // Without loaded accounts the social routes do not exist. The social handlers rely on this and
  // use server_.social without testing it.
  if (social && path.rfind("/social", 0) == 0) {
    // The version part and the final slash are optional: "/social/me" and "/social/v2.0/me/" both
    // match.
    static const std::regex me(R"(/social(/v[0-9.]+)?/me/?)");
    static const std::regex friends(R"(/social(/v[0-9.]+)?/me/friends/?)");
    if (std::regex_match(path, me)) return Route::socialMe;
    if (std::regex_match(path, friends)) return Route::socialFriends;
    if (path == "/social/oauth/access_token") return Route::socialToken;
  }
  return Route::none;
}

using StringReply = http::response<http::string_body>;
using FileReply = http::response<FileSpanBody>;
using Request = http::request<http::string_body>;

StringReply textReply(int status, std::string body, const char* type, const char* caching) {
  // 11 is Beast's notation for HTTP/1.1. The content length is left to send, which sets it from
  // the finished body.
  StringReply reply{static_cast<http::status>(status), 11};
  reply.set(http::field::content_type, type);
  reply.set(http::field::cache_control, caching);
  reply.body() = std::move(body);
  return reply;
}

StringReply plainError(int status, std::string_view message) {
  return textReply(status, std::string(message) + "\n", kText, "no-store");
}

StringReply refusal(LookupStatus status) {
  switch (status) {
    case LookupStatus::badPath: return plainError(400, "bad path");
    case LookupStatus::outside: return plainError(403, "outside the content folder");
    default: return plainError(404, "not found");
  }
}

}  // namespace

// State shared by the sessions and loop threads. Members are destroyed in reverse order, so
// config, content, records and social still exist while io destroys its leftover handlers and the
// sessions they hold.
struct PlumoraServer::Impl {
  ServerConfig config;
  ContentTree content;
  Records records;
  std::optional<SocialAccounts> social;
  // Atomic because stop may set it from one thread while sessions read it on others. It is never
  // cleared, so a stopped server cannot be run again.
  std::atomic<bool> stopping{false};
  // Guarded by sessionsMutex. Tells release not to post work to an event loop that is being
  // destroyed.
  bool destroying = false;
  int port = -1;
  // Declared before the event loop: sessions still queued in it are
  // destroyed with it and unregister themselves here.
  std::mutex sessionsMutex;
  // Weak pointers, so that the list does not keep sessions alive. A list, because each session
  // keeps an iterator to its own entry while others are added and erased.
  std::list<std::weak_ptr<Session>> sessions;
  // Open connections by remote address. An entry is erased when its count falls to 0, so the map
  // does not grow with past visitors.
  std::map<std::string, std::size_t> perAddress;
  net::io_context io;
  // The acceptor and the timers are touched from several loop threads
  // (accepting, stopping); one strand keeps them in turn.
  net::strand<net::io_context::executor_type> control{net::make_strand(io)};
  tcp::acceptor acceptor{control};
  net::steady_timer graceTimer{control};
  net::steady_timer acceptRetry{control};

  explicit Impl(ServerConfig c) : config(std::move(c)), content(config.content), records(config.db) {
    if (!config.socialAccounts.empty()) social = SocialAccounts::load(config.socialAccounts);
    // The thread that calls run is itself a loop thread, so there is at least one.
    if (config.threads == 0) config.threads = 1;
  }
  // This body runs before the members are destroyed, so the flag is set, and the lock free again,
  // by the time sessions dropped with io call release.
  ~Impl() {
    std::lock_guard lock(sessionsMutex);
    destroying = true;
  }

  std::int64_t now() const {
    if (config.clock) return config.clock();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  }

  void accept();
  void admit(tcp::socket socket);
  void release(std::list<std::weak_ptr<Session>>::iterator entry, const std::string& address);
  void beginStop();
  void closeAll(bool idleOnly);
};

// One client connection: reads one request at a time (so pipelined
// requests are answered in order), within one deadline for its head and
// body, and writes the reply in pieces.
class Session : public std::enable_shared_from_this<Session> {
public:
  Session(PlumoraServer::Impl& server, tcp::socket socket, std::string address)
      : server_(server), stream_(std::move(socket)), address_(std::move(address)) {}

  // release erases by entry_, so the iterator must be set before the last reference goes; admit
  // calls start right after creating the session.
  ~Session() { server_.release(entry_, address_); }

  void start(std::list<std::weak_ptr<Session>>::iterator entry) {
    entry_ = entry;
    // The executor is the strand made for this socket in accept, so handlers of one session do not
    // overlap even with several loop threads.
    net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->readHead(); });
  }

  // From any thread: a connection between requests closes now, one with a
  // request under way closes after its reply.
  void stop(bool idleOnly) {
    // Posted because the caller runs on another strand, while the fields tested below belong to
    // this one.
    net::post(stream_.get_executor(), [self = shared_from_this(), idleOnly] {
      if (!idleOnly) return self->closeNow();
      // Bytes may be on their way from the socket into the buffer; the
      // cancelled read tells whether any came.
      if (self->waitingForRequest_ && self->nothingArrived()) {
        self->stopAsked_ = true;
        self->stream_.cancel();
      }
    });
  }

private:
  // Bytes already read or waiting in the socket are a request that has
  // begun; a stopping server still answers it.
  bool nothingArrived() {
    beast::error_code ec;
    // A failing query counts as "something arrived": the pending or next read then meets the error
    // and ends the session in the usual way.
    return buffer_.size() == 0 && stream_.socket().available(ec) == 0 && !ec;
  }

  void readHead() {
    // send chose whether to keep the connection before the reply was written; a stop that came
    // since then is noticed here.
    if (server_.stopping && nothingArrived()) return closeNow();
    // Cleared so that a head that cannot be parsed is not logged with the previous request's
    // method and path.
    method_.clear();
    path_.clear();
    // A Beast parser handles one message, so each request gets a new one and its limits are set
    // again. buffer_ is kept, as it may already hold the start of the next pipelined request.
    parser_.emplace();
    parser_->header_limit(kMaxHead);
    parser_->body_limit(server_.config.maxBodyBytes);
    // True only while no byte of the next request is buffered; stop cancels just such reads.
    waitingForRequest_ = buffer_.size() == 0;
    // Also bounds how long a kept connection may sit idle. It is not renewed before the body is
    // read.
    stream_.expires_after(server_.config.requestTimeout);
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onHead(ec); });
  }

  void onHead(beast::error_code ec) {
    waitingForRequest_ = false;
    if (ec == http::error::header_limit || ec == http::error::buffer_overflow) {
      // Tell a long address from many headers by where the first line ends.
      const auto data = buffer_.cdata();
      const std::string_view head(static_cast<const char*>(data.data()), data.size());
      const auto lineEnd = head.find("\r\n");
      // With kMaxTarget at 8192, a first line ending at byte 9000 gives 414, and so does one whose
      // end was not seen; a line ending at byte 60 followed by too many headers gives 431.
      return refuseAndClose(lineEnd == std::string_view::npos || lineEnd > kMaxTarget
                                ? plainError(414, "request line too long")
                                : plainError(431, "request head too large"));
    }
    // A Content-Length above the limit is already known from the head, before the body is read.
    if (ec == http::error::body_limit) return refuseAndClose(plainError(413, "request too large"));
    // The stream has closed the socket already: no reply on a timeout.
    if (ec == beast::error::timeout) return closeNow();
    // got_some covers bytes that the parser has already taken out of the buffer. The read resumes
    // with the same parser, so they are not lost.
    if (ec == net::error::operation_aborted && stopAsked_ && (buffer_.size() > 0 || parser_->got_some())) {
      // Stopped while a request was arriving: it is answered.
      http::async_read_header(stream_, buffer_, *parser_,
                              [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onHead(ec); });
      return;
    }
    // The client has gone, or the read was cancelled while idle: there is nobody to answer and
    // nothing to log.
    if (ec == http::error::end_of_stream || ec == net::error::eof || ec == net::error::operation_aborted ||
        ec == net::error::connection_reset)
      return closeNow();
    if (ec) return refuseAndClose(plainError(400, "bad request"));

    const auto& head = parser_->get();
    method_ = std::string(head.method_string());
    const std::string_view target = head.target();
    const auto question = target.find('?');
    // The target is cut at "?" before decoding, so "%3F" stays part of the path. "+" is kept,
    // since it stands for a space only in the query. The query is stored undecoded because
    // parseQuery must split it first.
    path_ = percentDecode(target.substr(0, question), false);
    query_ = question == std::string_view::npos ? std::string_view{} : target.substr(question + 1);
    keepAlive_ = head.keep_alive();
    // Catches a target between kMaxTarget and the head limit. It comes after method_ and path_ are
    // set, so the log can show them.
    if (target.size() > kMaxTarget) return refuseAndClose(plainError(414, "request line too long"));

    route_ = routeFor(path_, server_.social.has_value(), rest_);
    // For a request without a body the parser is already done once the head is read.
    const bool bodyPending = !parser_->is_done();
    if (route_ == Route::none) return earlyReply(plainError(404, "not found"), bodyPending);
    if (!methodAllowed(route_, head.method())) {
      auto reply = plainError(405, "method not allowed");
      reply.set(http::field::allow, allowedMethods(route_));
      return earlyReply(std::move(reply), bodyPending);
    }
    if (!bodyPending) return handle();

    if (beast::iequals(head[http::field::expect], "100-continue")) {
      // Static, because the asynchronous write needs the text to stay in place after this function
      // returns. A client that asked to wait gets this only once route and method are accepted;
      // otherwise it has had its refusal above and need not send the body.
      static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
      net::async_write(stream_, net::buffer(kContinue), [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (ec) return self->closeNow();
        self->readBody();
      });
      return;
    }
    // The body is read to its end even on routes that ignore it, such as a GET that carries one:
    // the next request's head begins right after it.
    readBody();
  }

  void readBody() {
    http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      // Reached by chunked bodies, whose total size the head does not tell.
      if (ec == http::error::body_limit) return self->refuseAndClose(plainError(413, "request too large"));
      if (ec == beast::error::timeout) return self->closeNow();
      if (ec) return self->refuseAndClose(plainError(400, "bad request"));
      self->handle();
    });
  }

  // A reply before the body was read: the connection cannot be reused.
  void earlyReply(StringReply reply, bool bodyPending) {
    if (bodyPending) return refuseAndClose(std::move(reply));
    send(std::move(reply));
  }

  void refuseAndClose(StringReply reply) {
    // Must be set before send, which turns it into "Connection: close". drainAfter_ then makes
    // afterReply discard the unread input before closing.
    keepAlive_ = false;
    drainAfter_ = true;
    if (method_.empty()) method_ = "-";
    send(std::move(reply));
  }

  void handle() {
    const Request& req = parser_->get();
    // An exception leaving a handler would pass through io.run and, on a helper thread, end the
    // process. Here it costs one request, answered with 500.
    try {
      switch (route_) {
        case Route::remoteData: {
          const Lookup found = server_.content.resolveFirst(remoteDataCandidates(rest_));
          if (found.status != LookupStatus::found) return send(refusal(found.status));
          return serveFile(req, found, kDataCaching);
        }
        case Route::machineFile: {
          // rest_ is appended as plain text; resolve checks each segment, so a ".." in it is
          // answered as a bad path.
          const Lookup found = server_.content.resolve("plumoraslots/machines/" + rest_);
          if (found.status != LookupStatus::found) return send(refusal(found.status));
          return serveFile(req, found, kMachineCaching);
        }
        case Route::dataSync: return send(dataSync());
        case Route::analytics: return send(analytics(req.body()));
        case Route::pushTags: return send(pushTags(req.body()));
        // Both push routes share one handler, which tells them apart by route_.
        case Route::pushRegister:
        case Route::pushPoll: return send(pushDevice(req.body()));
        case Route::socialMe:
        case Route::socialFriends: return send(socialReply(req));
        case Route::socialToken: return send(socialToken(req.body()));
        case Route::none: break;
      }
      send(plainError(404, "not found"));
    } catch (const std::exception&) {
      send(plainError(500, "server error"));
    }
  }

  StringReply dataSync() {
    const Query query = parseQuery(query_);
    DataSync sync;
    sync.dataName = queryValue(query, "dataName");
    sync.deviceId = queryValue(query, "deviceID");
    sync.openudid = queryValue(query, "openudid");
    sync.version = queryValue(query, "version");
    sync.group = queryValue(query, "group");
    sync.receivedAt = server_.now();
    // The one value that must be present; a missing one elsewhere arrives below as an empty
    // string.
    if (sync.dataName.empty()) return plainError(400, "dataName missing");
    for (const auto* value : {&sync.dataName, &sync.deviceId, &sync.openudid, &sync.version, &sync.group}) {
      // Measured after decoding, so "%41" counts as one byte.
      if (value->size() > kMaxQueryValue) return plainError(400, "value too long");
      if (!isPrintableText(*value)) return plainError(400, "values must be printable text");
    }
    server_.records.logDataSync(sync);
    return textReply(200, "OK\n", kText, "no-store");
  }

  static StringReply stored(std::size_t count) {
    return textReply(200, nlohmann::json{{"stored", count}}.dump(), kJson, "no-store");
  }

  StringReply analytics(const std::string& body) {
    auto parsed = parseAnalyticsBatch(body);
    if (auto* error = std::get_if<IntakeError>(&parsed)) return plainError(400, error->message);
    const auto& batch = std::get<AnalyticsBatch>(parsed);
    // An empty batch is answered with "stored": 0 and writes nothing.
    if (!batch.events.empty()) server_.records.addAnalyticsBatch(server_.now(), batch.deviceId, batch.events);
    return stored(batch.events.size());
  }

  StringReply pushTags(const std::string& body) {
    auto parsed = parsePushTags(body);
    if (auto* error = std::get_if<IntakeError>(&parsed)) return plainError(400, error->message);
    const auto& post = std::get<PushTagPost>(parsed);
    server_.records.addPushTags(server_.now(), post.deviceId, post.tags);
    return stored(post.tags.size());
  }

  StringReply socialReply(const Request& req) {
    const Query query = parseQuery(query_);
    std::string token = queryValue(query, "access_token");
    const std::string_view authorization = req[http::field::authorization];
    // A token in the query wins; the header is read only when that is missing or empty. "Bearer "
    // is 7 characters long, so the token starts at 7.
    if (token.empty() && authorization.rfind("Bearer ", 0) == 0) token = std::string(authorization.substr(7));
    const SocialAccount* account = server_.social->byToken(token);
    if (!account)
      return textReply(401, R"({"error":{"message":"Invalid OAuth access token.","type":"OAuthException","code":190}})",
                       kJson, "no-store");
    if (route_ == Route::socialMe)
      return textReply(200, server_.social->profileJson(*account, queryValue(query, "fields")), kJson, "no-store");
    return textReply(200, server_.social->friendsJson(*account), kJson, "no-store");
  }

  // {"deviceID", "token"}: a registration keeps the token's digest; a poll with the same
  // token takes the notifications queued for the device.
  StringReply pushDevice(const std::string& body) {
    // With these arguments parse returns a discarded value instead of throwing. That value, like
    // the empty one used for a body nested too deeply, is not an object, so both fields come out
    // empty and the reply is 400.
    const auto request = jsonDepthWithin(body, 4) ? nlohmann::json::parse(body, nullptr, false) : nlohmann::json{};
    auto field = [&](const char* key) -> std::string {
      if (!request.is_object() || !request.contains(key) || !request[key].is_string()) return {};
      return request[key];
    };
    const std::string device = field("deviceID"), token = field("token");
    if (device.empty() || token.empty() || device.size() > kMaxPushField || token.size() > kMaxPushField ||
        !isPrintableText(device))
      return plainError(400, "deviceID and token needed");
    // Only the digest goes to the records, for registering and polling alike, so the two are
    // matched without handing over the token itself.
    const std::string digest = sha256Hex(token);
    if (route_ == Route::pushRegister) {
      server_.records.registerPushDevice(server_.now(), device, digest);
      return textReply(200, R"({"registered":true})", kJson, "no-store");
    }
    const auto bodies = server_.records.takePushes(server_.now(), device, digest);
    // No result means the device and token were not accepted. A known device with nothing queued
    // gets 200 and an empty array.
    if (!bodies) return textReply(401, R"({"error":"unknown device or token"})", kJson, "no-store");
    nlohmann::json list = nlohmann::json::array();
    // The queued texts are JSON themselves; parsing them puts them into the reply as values rather
    // than as quoted strings.
    for (const auto& text : *bodies) list.push_back(nlohmann::json::parse(text, nullptr, false));
    return textReply(200, nlohmann::json{{"notifications", list}}.dump(), kJson, "no-store");
  }

  // The emulated login sheet's "allow": {"account": id} gets a token for that account.
  StringReply socialToken(const std::string& body) {
    const auto request = jsonDepthWithin(body, 4) ? nlohmann::json::parse(body, nullptr, false) : nlohmann::json{};
    // A missing or non-text account becomes an empty id. Whatever the id, an empty token from
    // issue is answered as an unknown account.
    const std::string id =
        request.is_object() && request.contains("account") && request["account"].is_string() ? request["account"] : "";
    const std::string token = server_.social->issue(id);
    if (token.empty())
      return textReply(400, R"({"error":{"message":"Unknown account.","type":"OAuthException","code":100}})", kJson,
                       "no-store");
    return textReply(200, nlohmann::json{{"access_token", token}, {"token_type", "bearer"}}.dump(), kJson, "no-store");
  }

  void serveFile(const Request& req, const Lookup& found, const char* caching) {
    const int fd = ::open(found.file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return send(plainError(404, "not found"));
    // From here on the descriptor is closed on each way out, by the last holder of this pointer.
    auto file = std::make_shared<OpenFile>(fd);
    struct stat info {};
    // Type, size and time come from the open descriptor, not from the path, so the headers
    // describe the very file that is streamed even if the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return send(plainError(404, "not found"));
    const auto size = static_cast<std::uint64_t>(info.st_size);
    char etag[64];
    // Size and modification time in nanoseconds, both in hex: 255 bytes changed at second 1 give
    // "ff-3b9aca00". The quotes belong to the tag and take part in the comparisons below.
    std::snprintf(etag, sizeof etag, "\"%jx-%jx\"", static_cast<std::uintmax_t>(size),
                  static_cast<std::uintmax_t>(info.st_mtim.tv_sec) * 1000000000u +
                      static_cast<std::uintmax_t>(info.st_mtim.tv_nsec));

    auto common = [&](auto& reply) {
      reply.set(http::field::cache_control, caching);
      reply.set(http::field::etag, etag);
      reply.set(http::field::last_modified, httpDate(info.st_mtim.tv_sec));
      reply.set(http::field::accept_ranges, "bytes");
    };
    // Tested before the range, so an unchanged file gives 304 even when a part was asked for. The
    // header must equal this one tag; a list or a weak tag leads to an ordinary reply.
    if (req[http::field::if_none_match] == etag) {
      http::response<http::empty_body> reply{http::status::not_modified, 11};
      common(reply);
      return send(std::move(reply));
    }

    ByteSpan span{0, size ? size - 1 : 0};
    RangeAnswer answer = RangeAnswer::whole;
    const std::string_view range = req[http::field::range];
    const std::string_view ifRange = req[http::field::if_range];
    // If-Range names the version of which the client already holds a part. If the file has changed
    // since, the range is ignored and the whole file is sent, so old and new bytes are not joined.
    if (!range.empty() && (ifRange.empty() || ifRange == etag)) answer = parseRange(range, size, span);
    if (answer == RangeAnswer::unsatisfiable) {
      auto reply = plainError(416, "range not satisfiable");
      reply.set(http::field::content_range, "bytes */" + std::to_string(size));
      reply.set(http::field::accept_ranges, "bytes");
      return send(std::move(reply));
    }

    FileReply reply{answer == RangeAnswer::span ? http::status::partial_content : http::status::ok, 11};
    common(reply);
    reply.set(http::field::content_type, contentTypeFor(found.file));
    // "bytes=100-199" gives 199 - 100 + 1 = 100.
    const std::uint64_t length = answer == RangeAnswer::span ? span.last - span.first + 1 : size;
    if (answer == RangeAnswer::span)
      reply.set(http::field::content_range,
                "bytes " + std::to_string(span.first) + "-" + std::to_string(span.last) + "/" + std::to_string(size));
    reply.body().file = std::move(file);
    reply.body().offset = answer == RangeAnswer::span ? span.first : 0;
    // A HEAD reply streams nothing, while the Content-Length set next still announces what a GET
    // would send.
    reply.body().length = req.method() == http::verb::head ? 0 : length;
    reply.content_length(length);
    send(std::move(reply));
  }

  template <class Body>
  void send(http::response<Body> reply) {
    // A refused head may be incomplete, and the parser's message is only asked for its method once
    // the head is done.
    const bool head = parser_ && parser_->is_header_done() && parser_->get().method() == http::verb::head;
    reply.set("X-Content-Type-Options", "nosniff");
    // During a stop the reply under way is the connection's last.
    const bool close = !keepAlive_ || server_.stopping;
    reply.keep_alive(!close);
    if constexpr (std::is_same_v<Body, http::string_body>) {
      // Must come before the body is cleared, since it takes the Content-Length from the body.
      reply.prepare_payload();
      if (head) reply.body().clear();  // the length stays that of the GET
    } else if constexpr (std::is_same_v<Body, http::empty_body>) {
      reply.erase(http::field::content_length);
    }
    if (!reply.keep_alive()) reply.set(http::field::connection, "close");
    std::uint64_t bodySize = 0;
    if constexpr (std::is_same_v<Body, http::string_body>) bodySize = reply.body().size();
    if constexpr (std::is_same_v<Body, FileSpanBody>) bodySize = reply.body().length;
    // Logged before writing, so the size is what is about to be sent, not what reached the client;
    // for HEAD it is 0.
    logRequest(reply.result_int(), bodySize);

    closeAfter_ = close;
    // The serializer refers to the reply rather than copying it. Both live on the heap and are
    // captured by each write, as the chain of writes outlasts this call.
    auto owned = std::make_shared<http::response<Body>>(std::move(reply));
    writeSome(owned, std::make_shared<http::response_serializer<Body>>(*owned));
  }

  // Piece by piece, so the send deadline is renewed by progress: a slow but
  // steady download is not cut, a reader that stops is.
  template <class Body>
  void writeSome(std::shared_ptr<http::response<Body>> reply, std::shared_ptr<http::response_serializer<Body>> out) {
    stream_.expires_after(server_.config.sendTimeout);
    http::async_write_some(stream_, *out, [self = shared_from_this(), reply, out](beast::error_code ec, std::size_t) {
      // A failed file read in FileSpanBody ends here too: the client sees the connection close
      // before Content-Length bytes have come.
      if (ec) return self->closeNow();
      if (out->is_done()) return self->afterReply();
      self->writeSome(reply, out);
    });
  }

  void afterReply() {
    if (drainAfter_) return drainAndClose();
    if (closeAfter_) {
      beast::error_code ignored;
      stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
      return closeNow();
    }
    // The next pipelined request may already be in buffer_, so this read can finish without
    // waiting for the socket.
    readHead();
  }

  // Closing with unread input makes the kernel send a reset, which can
  // destroy the reply before the client reads it; read and drop a bounded
  // amount first.
  void drainAndClose() {
    beast::error_code ignored;
    // Marks the end of the reply for the client, which can then close its side and so end the
    // drain early.
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    drained_ = 0;
    // A limit for the whole drain, as drain does not renew it.
    stream_.expires_after(kDrainTime);
    drain();
  }

  void drain() {
    // Allocated on first use, since only refused connections need it. The bytes are overwritten,
    // never looked at.
    if (!scratch_) scratch_ = std::make_unique<std::array<char, 16 * 1024>>();
    stream_.async_read_some(net::buffer(*scratch_), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
      self->drained_ += n;
      // Ends on the client's close, on the deadline, or once more than 4 MiB have been dropped.
      if (ec || self->drained_ > kMaxDrainBytes) return self->closeNow();
      self->drain();
    });
  }

  // Operations still pending on the socket end with an error; the session itself is destroyed when
  // the last handler holding it is gone.
  void closeNow() {
    beast::error_code ignored;
    stream_.socket().close(ignored);
  }

  void logRequest(int status, std::uint64_t bodySize) const {
    if (!server_.config.log) return;
    std::string line = isoNow();
    line += ' ';
    line += address_.empty() ? "-" : address_;
    line += ' ';
    line += method_.empty() ? "-" : escapeControls(method_);
    line += ' ';
    // A decoded path may contain a line break, from "%0A" for example; escaping keeps one request
    // on one log line.
    line += path_.empty() ? "-" : escapeControls(path_);  // the query stays out: it may carry tokens
    line += ' ';
    line += std::to_string(status);
    line += ' ';
    line += std::to_string(bodySize);
    server_.config.log(line);
  }

  PlumoraServer::Impl& server_;
  beast::tcp_stream stream_;
  std::string address_;
  std::list<std::weak_ptr<Session>>::iterator entry_;
  // Limits what one connection buffers ahead. A body may be larger, as it moves on into the
  // parser's own string.
  beast::flat_buffer buffer_{2 * kMaxHead};
  std::optional<http::request_parser<http::string_body>> parser_;
  std::unique_ptr<std::array<char, 16 * 1024>> scratch_;
  bool waitingForRequest_ = false;
  // Lets onHead tell a read cancelled by stop from one aborted for another reason.
  bool stopAsked_ = false;
  bool keepAlive_ = true;
  bool closeAfter_ = false;
  bool drainAfter_ = false;
  std::size_t drained_ = 0;
  std::string method_;
  std::string path_;
  std::string query_;
  std::string rest_;
  Route route_ = Route::none;
};

void PlumoraServer::Impl::accept() {
  // The new socket gets its own strand, while this handler runs on the acceptor's. One accept is
  // pending at a time; the handler starts the next.
  acceptor.async_accept(net::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
    // Returning without another accept takes away the loop's standing work, which lets run end
    // after a stop.
    if (stopping || !acceptor.is_open()) return;
    if (ec) {
      // Out of descriptors and the like: retry shortly instead of spinning.
      acceptRetry.expires_after(std::chrono::milliseconds(50));
      acceptRetry.async_wait([this](beast::error_code waitError) {
        if (!waitError) accept();
      });
      return;
    }
    admit(std::move(socket));
    accept();
  });
}

void PlumoraServer::Impl::admit(tcp::socket socket) {
  beast::error_code ec;
  const auto remote = socket.remote_endpoint(ec);
  // The client has already gone; the socket closes as it goes out of scope.
  if (ec) return;
  std::string address = remote.address().to_string();
  socket.set_option(tcp::no_delay(true), ec);  // small replies must not wait for a delayed ACK

  std::list<std::weak_ptr<Session>>::iterator entry;
  {
    std::lock_guard lock(sessionsMutex);
    // Creates a count of 0 for a new address, which the refusal below has to remove again.
    auto& mine = perAddress[address];
    if (sessions.size() >= config.maxConnections || mine >= config.maxConnectionsPerAddress) {
      if (mine == 0) perAddress.erase(address);
      // The Content-Length of 18 counts "too many requests" with its line break and must change
      // with that text.
      static const std::string kBusy =
          "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: "
          "18\r\nRetry-After: 5\r\nCache-Control: no-store\r\nConnection: close\r\n\r\ntoo many requests\n";
      // One attempt without waiting: the mutex is held and accepting stands still meanwhile, so a
      // slow client must not block here.
      socket.non_blocking(true, ec);
      socket.write_some(net::buffer(kBusy), ec);
      socket.shutdown(tcp::socket::shutdown_send, ec);
      socket.close(ec);
      return;
    }
    // Counted and listed under the same lock as the check, so the limits hold from the moment of
    // admission. The entry stays empty until the session exists, and closeAll skips it.
    ++mine;
    entry = sessions.emplace(sessions.end());
  }
  auto session = std::make_shared<Session>(*this, std::move(socket), std::move(address));
  {
    std::lock_guard lock(sessionsMutex);
    *entry = session;
  }
  // Comes last, once the entry is filled in, so a stop can find the session as soon as it reads.
  session->start(entry);
}

// Undoes what admit entered, called from the session's destructor on whichever thread dropped the
// last reference. The caller must not hold sessionsMutex.
void PlumoraServer::Impl::release(std::list<std::weak_ptr<Session>>::iterator entry, const std::string& address) {
  std::lock_guard lock(sessionsMutex);
  sessions.erase(entry);
  if (auto it = perAddress.find(address); it != perAddress.end() && --it->second == 0) perAddress.erase(it);
  // The last session to end during a stop cancels the grace timer, whose wait would otherwise keep
  // run going for the full stopGrace. Posted, because the timer belongs to the control strand.
  if (stopping && !destroying && sessions.empty()) net::post(control, [this] { graceTimer.cancel(); });
}

void PlumoraServer::Impl::closeAll(bool idleOnly) {
  // References are gathered under the lock but used and dropped after it. Dropping the last one
  // under the lock would run the session's destructor, and release would wait for the mutex its
  // own thread holds.
  std::vector<std::shared_ptr<Session>> open;
  {
    std::lock_guard lock(sessionsMutex);
    for (auto& weak : sessions)
      if (auto session = weak.lock()) open.push_back(std::move(session));
  }
  for (auto& session : open) session->stop(idleOnly);
}

// Runs once, on the control strand. New connections end first, then idle ones; busy ones get
// stopGrace to finish their reply before closeAll(false) cuts them off.
void PlumoraServer::Impl::beginStop() {
  beast::error_code ignored;
  acceptor.close(ignored);
  acceptRetry.cancel();
  bool anyOpen = false;
  {
    std::lock_guard lock(sessionsMutex);
    anyOpen = !sessions.empty();
  }
  // Without sessions no timer is started, so the loop runs out of work at once.
  if (!anyOpen) return;
  closeAll(true);
  graceTimer.expires_after(config.stopGrace);
  graceTimer.async_wait([this](beast::error_code ec) {
    // An error means release cancelled the timer because no session was left.
    if (!ec) closeAll(false);
  });
}

PlumoraServer::PlumoraServer(ServerConfig config) : impl_(std::make_unique<Impl>(std::move(config))) {}

PlumoraServer::~PlumoraServer() = default;

int PlumoraServer::bind() {
  auto& acceptor = impl_->acceptor;
  beast::error_code ec;
  const auto address = net::ip::make_address(impl_->config.bind, ec);
  const std::string where = impl_->config.bind + ":" + std::to_string(impl_->config.port);
  if (ec) throw std::runtime_error("cannot listen on " + where + ": not an address");
  const tcp::endpoint endpoint(address, static_cast<unsigned short>(impl_->config.port));
  acceptor.open(endpoint.protocol(), ec);
  // No SO_REUSEPORT: a second server must not start on a port in use.
  if (!ec) acceptor.set_option(net::socket_base::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(net::socket_base::max_listen_connections, ec);
  if (ec) {
    acceptor.close(ec);
    throw std::runtime_error("cannot listen on " + where);
  }
  // Asked of the socket rather than the settings, since with port 0 the system picks a free one.
  impl_->port = acceptor.local_endpoint().port();
  return impl_->port;
}

void PlumoraServer::run() {
  if (impl_->stopping) return;
  // Must come before the loop starts: io.run returns at once when no work is pending.
  impl_->accept();
  std::vector<std::thread> helpers;
  // Counts from 1 because the calling thread is a loop thread too: 4 threads means 3 helpers.
  for (std::size_t i = 1; i < impl_->config.threads; ++i) helpers.emplace_back([this] { impl_->io.run(); });
  impl_->io.run();
  for (auto& helper : helpers) helper.join();
}

void PlumoraServer::stop() {
  // A second call does nothing. A stop before run also holds, as run then returns without
  // accepting.
  if (impl_->stopping.exchange(true)) return;
  net::post(impl_->control, [impl = impl_.get()] { impl->beginStop(); });
}

int PlumoraServer::port() const { return impl_->port; }

std::function<void(std::string_view)> stderrRequestLog() {
  // Shared so that copies of the returned function lock the same mutex, which keeps a line and its
  // line break together when several threads log.
  auto mutex = std::make_shared<std::mutex>();
  return [mutex](std::string_view line) {
    std::lock_guard lock(*mutex);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
  };
}

}  // namespace plumora::server
