// The server's records: data syncs reported by the game, analytics batches
// and push tags, in SQLite for one machine or in PostgreSQL for many server
// processes. Safe to call from the HTTP worker threads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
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
  /// Opens or creates the database and its tables: `where` is an SQLite
  /// file or a "postgresql://" address. Throws DbError.
  explicit Records(const std::filesystem::path& where);
  ~Records();
  Records(const Records&) = delete;
  Records& operator=(const Records&) = delete;

  void logDataSync(const DataSync& sync);
  /// Stores a whole batch or nothing.
  void addAnalyticsBatch(std::int64_t receivedAt, const std::string& deviceId,
                         const std::vector<AnalyticsEvent>& events);
  void addPushTags(std::int64_t receivedAt, const std::string& deviceId, const std::vector<PushTag>& tags);

  /// Keeps the device's push token (as its SHA-256 digest); a device registers again at
  /// every launch, keeping the time it first did.
  void registerPushDevice(std::int64_t at, const std::string& deviceId, const std::string& tokenSha256);
  /// Queues a notification (its JSON body) for one device ("device") or for every device
  /// whose latest "Group" tag is `target` and that registered before it was queued ("group").
  std::int64_t queuePush(std::int64_t at, const std::string& targetKind, const std::string& target,
                         const std::string& body);
  /// The notifications due to the device, oldest first and each once; nothing when the
  /// device is not registered with this token.
  std::optional<std::vector<std::string>> takePushes(std::int64_t at, const std::string& deviceId,
                                                     const std::string& tokenSha256);

  struct Store;

private:
  std::unique_ptr<Store> store_;
};

}  // namespace plumora::server
