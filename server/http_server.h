// The maker's web server: remote data, update notices and machine files
// from the content folder, and the intake of data syncs, analytics batches
// and push tags into the records.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace plumora::server {

struct ServerConfig {
  std::filesystem::path content;  ///< folder holding plumoraslots/get and plumoraslots/machines
  std::string bind = "127.0.0.1";
  int port = 0;                            ///< 0 picks a free port
  std::filesystem::path db;                ///< SQLite file of the records
  std::size_t threads = 2;                 ///< event-loop threads; connections do not hold one each
  std::size_t maxBodyBytes = 1024 * 1024;  ///< counted as read, whatever the transfer coding
  std::size_t maxConnections = 4096;
  /// A proxy in front shows up as one address: raise this behind one.
  std::size_t maxConnectionsPerAddress = 128;
  /// From the end of the last reply (or the accept) to the whole next
  /// request, head and body; a client trickling bytes does not renew it.
  std::chrono::milliseconds requestTimeout{10000};
  /// Longest wait for a reply to make progress towards a slow reader.
  std::chrono::milliseconds sendTimeout{30000};
  /// After stop(), how long running requests may take before they are cut.
  std::chrono::milliseconds stopGrace{1500};
  /// Accounts for the social API under /social/; empty = no social API.
  std::filesystem::path socialAccounts;
  /// Receives one line per request (no trailing newline); empty = no log.
  std::function<void(std::string_view)> log;
  /// Seconds since the epoch for the records; empty = the system clock.
  std::function<std::int64_t()> clock;
};

class Session;

class PlumoraServer {
public:
  /// Opens the content folder and the records; throws std::runtime_error
  /// (or DbError) when either cannot be used.
  explicit PlumoraServer(ServerConfig config);
  ~PlumoraServer();
  PlumoraServer(const PlumoraServer&) = delete;
  PlumoraServer& operator=(const PlumoraServer&) = delete;

  /// Binds the listening socket and returns the port; throws on failure.
  int bind();
  /// Serves until stop(); call after bind(). Returns when every
  /// connection is closed.
  void run();
  /// Safe from any thread, also before run() has started. Stops accepting,
  /// closes connections waiting for a request and lets running ones finish.
  void stop();

  int port() const;

private:
  friend class Session;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// Writes each line to stderr whole, so that lines of parallel requests
/// never interleave.
std::function<void(std::string_view)> stderrRequestLog();

}  // namespace plumora::server
