// Http: asynchronous GET, POST and downloads on libcurl's multi interface.
// Nothing runs on its own: pump() (once per frame, from the engine) moves the
// transfers on and then delivers the finished ones, so every callback runs on
// the game's thread, between frames, never inside another callback. A pump
// takes in at most kBytesPerPump of bodies across all transfers; the rest
// waits in the sockets for the next one, so a fast or endless reply cannot
// stretch a frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct HttpOptions {
  long connectTimeoutMs = 10000;  ///< wall ms to establish the connection
  /// Wall ms for the whole transfer; 0 for none. A slow link that keeps moving must not fail
  /// for its length alone: the low-speed limit below is what ends a dead transfer.
  long timeoutMs = 0;
  long lowSpeedBytesPerSecond = 512;  ///< a transfer slower than this ...
  long lowSpeedTimeMs = 20000;        ///< ... for this long fails as timed out (whole seconds)
  size_t maxBytes = 4 * 1024 * 1024;  ///< a longer body fails the request
  /// GET and POST: accept gzip or deflate; the decoded size counts against maxBytes.
  /// Downloads never ask for an encoding (pictures and sounds are compressed already, and
  /// a range of an encoded body cannot be appended).
  bool decode = true;
  /// Downloads: a failed transfer keeps what arrived beside `dest`, and the next download to
  /// the same `dest` asks for the rest with a Range request (a server that sends the whole
  /// file again is taken from the start).
  bool resume = false;
  size_t expectBytes = 0;              ///< downloads: the exact size, when known (also caps the body)
  std::string expectSha256{};          ///< downloads: lowercase hex digest the file must have, when known
  std::vector<std::string> headers{};  ///< extra request headers, "Name: value"
  /// https: a PEM bundle of authorities trusted instead of the system's (a test's own). The
  /// server's certificate and host name are always checked.
  std::string caFile{};
};

struct HttpResult {
  bool ok = false;        ///< complete, and the status is 2xx
  bool complete = false;  ///< the server answered and the whole body arrived (any status)
  int status = 0;         ///< HTTP status; 0 when no reply came
  bool timedOut = false;
  std::string body;   ///< the reply body (empty for downloads)
  std::string error;  ///< empty unless the transfer failed
  std::string url;
  std::filesystem::path path;  ///< a download's destination
  size_t bytes = 0;            ///< body bytes taken in by this transfer (not counting a resumed start)
  size_t resumedFrom = 0;      ///< a download that continued a partial file: where it continued
};

using HttpCallback = std::function<void(const HttpResult&)>;

/// Id of a request in flight; stale ids are harmless.
struct RequestId {
  uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const RequestId&) const = default;
};

class Http {
public:
  explicit Http(HttpOptions defaults = {});
  ~Http();  ///< aborts what is in flight without calling back
  Http(const Http&) = delete;
  Http& operator=(const Http&) = delete;

  const HttpOptions& defaults() const { return defaults_; }

  /// Only http and https URLs are fetched; any other fails at the next pump().
  RequestId get(const std::string& url, HttpCallback done);
  RequestId get(const std::string& url, HttpCallback done, const HttpOptions& options);
  /// The body goes to a temporary file beside `dest`, renamed over `dest` only when
  /// whole and 2xx; otherwise `dest` is left as it was.
  RequestId download(const std::string& url, const std::filesystem::path& dest, HttpCallback done);
  RequestId download(const std::string& url, const std::filesystem::path& dest, HttpCallback done,
                     const HttpOptions& options);
  RequestId post(const std::string& url, std::string body, const std::string& contentType, HttpCallback done);
  RequestId post(const std::string& url, std::string body, const std::string& contentType, HttpCallback done,
                 const HttpOptions& options);

  /// Drops a request; its callback never runs. False when it is already delivered.
  bool cancel(RequestId id);

  /// Moves transfers on without blocking and delivers every finished one, in finishing order.
  /// Re-entrant calls (from a callback) do nothing.
  void pump();

  /// Requests started and not yet delivered.
  size_t inFlight() const;

  /// Body bytes a pump takes in before the transfers wait for the next one.
  static constexpr size_t kBytesPerPump = 256 * 1024;
  /// Body bytes the latest pump took in, across all transfers.
  size_t lastPumpBytes() const;

private:
  struct Impl;
  RequestId start(const std::string& url, std::string postBody, const std::string& contentType, bool isPost,
                  const std::filesystem::path& dest, HttpCallback done, const HttpOptions& options);

  HttpOptions defaults_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
