// Analytics layer: design and business events, kept in memory for the run,
// appended as JSON Lines to "analytics.jsonl" in the documents directory and,
// when an intake address is configured, posted in batches to the maker's server.
#pragma once

#include <cstdint>
#include <fstream>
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

class Analytics {
public:
  static constexpr const char* kLogFile = "analytics.jsonl";
  static constexpr size_t kBatchSize = 50;  ///< events per POST
  /// A long run keeps only the latest events in memory (kKeptEvents to twice that; the log on
  /// the device has them all), and about kMaxPending wait to be posted, the oldest dropped.
  static constexpr size_t kKeptEvents = 256;
  static constexpr size_t kMaxPending = 20 * kBatchSize;
  static constexpr double kFlushIntervalMs = 20000;  ///< a partial batch goes after this long

  explicit Analytics(eng::Engine& engine);
  ~Analytics();
  Analytics(const Analytics&) = delete;
  Analytics& operator=(const Analytics&) = delete;

  /// Starts the service: build name (e.g. "1.09A"), device id, and the intake URL
  /// (empty: events stay on the device). Events sent before start() are kept and flushed.
  void start(std::string build, std::string deviceID, std::string intakeURL);
  bool started() const { return started_; }

  /// A design event such as "slots:bet", with an optional value.
  void designEvent(const std::string& id, std::optional<double> value = std::nullopt);
  /// A business (purchase) event.
  void businessEvent(const std::string& currency, int64_t amount, const std::string& itemType,
                     const std::string& itemId, const std::string& cartType = "");

  /// The run's latest events (at least the last kKeptEvents), oldest first.
  const std::vector<nlohmann::json>& events() const { return events_; }
  /// How many design events with this id were sent in this run.
  int count(const std::string& id) const;
  /// Posts the waiting events now (no-op without an intake address or while a post is running).
  void flush();

private:
  void record(nlohmann::json event);

  eng::Engine& engine_;
  std::string build_, deviceID_, intakeURL_;
  bool started_ = false;
  std::ofstream log_;  ///< opened once; appends one line per event
  std::vector<nlohmann::json> events_;
  std::map<std::string, int> designCounts_;
  std::vector<nlohmann::json> pending_;
  bool posting_ = false;
  eng::RequestId postId_{};
  eng::TimerHandle flushTimer_;
};

}  // namespace plumora
