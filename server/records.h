// The server's records in SQLite: data syncs reported by the game, analytics
// batches and push tags. Safe to call from the HTTP worker threads.
#pragma once

#include "server/sqlite_db.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace plumora::server {

struct DataSync {
  std::string dataName;
  std::string deviceId;
  std::string openudid;
  std::string version;
  std::string group;
  std::int64_t receivedAt = 0;  ///< seconds since the epoch, server clock
};

struct AnalyticsEvent {
  std::string category;  ///< "design", "business", ...
  std::string id;        ///< e.g. "slots:bet"; may be empty for business events
  std::string body;      ///< the event as received, compact JSON
};

struct PushTag {
  std::string tag;
  std::string value;
};

class Records {
public:
  /// Opens or creates the database and its tables.
  explicit Records(const std::filesystem::path& file);

  void logDataSync(const DataSync& sync);
  /// Stores a whole batch or nothing.
  void addAnalyticsBatch(std::int64_t receivedAt, const std::string& deviceId,
                         const std::vector<AnalyticsEvent>& events);
  void addPushTags(std::int64_t receivedAt, const std::string& deviceId, const std::vector<PushTag>& tags);

private:
  std::mutex mutex_;
  Database db_;
};

}  // namespace plumora::server
