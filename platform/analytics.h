// Analytics layer: design and business events, queued on disk in segments of one
// batch each (under "analytics/" in the documents directory) and, once the service
// is started with an intake address, posted to the maker's server oldest first,
// with retries. Memory holds one batch in the making and a few recent events; the
// queue on disk is bounded, dropping the oldest segments first, so a day offline
// loses nothing and a full disk costs only the oldest events.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/handle.h"
#include "engine/http.h"

namespace eng {
class Engine;
}

namespace plumora {

struct AnalyticsLimits {
  size_t batchSize = 50;           ///< events per segment and per POST
  size_t maxSegments = 4000;       ///< queue on disk: 200,000 events at most
  double flushIntervalMs = 20000;  ///< a partial batch goes after this long
  double retryMs = 30000;          ///< first wait after a failed post; doubles up to maxRetryMs
  double maxRetryMs = 600000;
  uintmax_t minFreeBytes = 16 * 1024 * 1024;  ///< below this much free space the oldest segments go
  size_t recentEvents = 64;                   ///< kept in memory for tests and the demo
};

class Analytics {
public:
  static constexpr const char* kQueueDir = "analytics";
  static constexpr const char* kOldLogFile = "analytics.jsonl";

  explicit Analytics(eng::Engine& engine, AnalyticsLimits limits = {});
  /// Writes the batch in the making to the queue.
  ~Analytics();
  Analytics(const Analytics&) = delete;
  Analytics& operator=(const Analytics&) = delete;

  /// Starts the service: build name (e.g. "1.09A"), device id, and the intake URL
  /// (empty: events stay queued on the device). Events sent before start() carry the build too.
  void start(std::string build, std::string deviceID, std::string intakeURL);
  bool started() const { return started_; }

  /// A design event such as "slots:bet", with an optional value.
  void designEvent(const std::string& id, std::optional<double> value = std::nullopt);
  /// A business (purchase) event.
  void businessEvent(const std::string& currency, int64_t amount, const std::string& itemType,
                     const std::string& itemId, const std::string& cartType = "");

  /// The most recent events of this run, oldest first (at most limits.recentEvents).
  const std::deque<nlohmann::json>& events() const { return recent_; }
  /// Every event recorded in this run.
  int64_t recorded() const { return recorded_; }
  /// How many design events with this id were sent in this run.
  int count(const std::string& id) const;
  /// Writes the batch in the making to the queue and posts the oldest segment (no post
  /// without an intake address, while one is running or while waiting to retry).
  void flush();
  /// Writes the batch in the making to the queue, as on suspend and exit.
  void persist();
  /// True while a batch is on its way to the server.
  bool posting() const { return posting_; }
  /// Segments waiting on disk.
  size_t queuedSegments() const { return segments_.size(); }

private:
  void record(nlohmann::json event);
  std::string segmentName(uint64_t seq) const;
  void postOldest();
  void dropOldest();
  void retryLater();

  eng::Engine& engine_;
  AnalyticsLimits limits_;
  std::string build_, deviceID_, intakeURL_;
  bool started_ = false;
  std::vector<nlohmann::json> pending_;  ///< the batch in the making
  std::deque<uint64_t> segments_;        ///< queued segment numbers, oldest first
  uint64_t nextSegment_ = 0;
  std::deque<nlohmann::json> recent_;
  std::map<std::string, int> counts_;
  int64_t recorded_ = 0;
  bool posting_ = false;
  double retryWaitMs_ = 0;
  eng::RequestId postId_{};
  eng::TimerHandle flushTimer_, retryTimer_;
};

}  // namespace plumora
