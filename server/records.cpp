#include "server/records.h"

namespace plumora::server {

Records::Records(const std::filesystem::path& file) : db_(file) {
  db_.exec(R"sql(
        CREATE TABLE IF NOT EXISTS data_syncs(
            id INTEGER PRIMARY KEY,
            received_at INTEGER NOT NULL,
            data_name TEXT NOT NULL,
            device_id TEXT NOT NULL,
            openudid TEXT NOT NULL,
            version TEXT NOT NULL,
            grp TEXT NOT NULL);
        CREATE TABLE IF NOT EXISTS analytics_batches(
            id INTEGER PRIMARY KEY,
            received_at INTEGER NOT NULL,
            device_id TEXT NOT NULL);
        CREATE TABLE IF NOT EXISTS analytics_events(
            id INTEGER PRIMARY KEY,
            batch_id INTEGER NOT NULL REFERENCES analytics_batches(id),
            category TEXT NOT NULL,
            event_id TEXT NOT NULL,
            body TEXT NOT NULL);
        CREATE TABLE IF NOT EXISTS push_tags(
            id INTEGER PRIMARY KEY,
            received_at INTEGER NOT NULL,
            device_id TEXT NOT NULL,
            tag TEXT NOT NULL,
            value TEXT NOT NULL);
    )sql");
}

void Records::logDataSync(const DataSync& sync) {
  std::lock_guard lock(mutex_);
  db_.prepare(
         "INSERT INTO data_syncs(received_at, data_name, device_id, openudid, version, grp) "
         "VALUES(?1, ?2, ?3, ?4, ?5, ?6)")
      .bind(1, sync.receivedAt)
      .bind(2, sync.dataName)
      .bind(3, sync.deviceId)
      .bind(4, sync.openudid)
      .bind(5, sync.version)
      .bind(6, sync.group)
      .run();
}

void Records::addAnalyticsBatch(std::int64_t receivedAt, const std::string& deviceId,
                                const std::vector<AnalyticsEvent>& events) {
  std::lock_guard lock(mutex_);
  Transaction transaction(db_);
  db_.prepare("INSERT INTO analytics_batches(received_at, device_id) VALUES(?1, ?2)")
      .bind(1, receivedAt)
      .bind(2, deviceId)
      .run();
  const std::int64_t batch = db_.lastInsertId();
  auto insert = db_.prepare(
      "INSERT INTO analytics_events(batch_id, category, event_id, body) "
      "VALUES(?1, ?2, ?3, ?4)");
  for (const auto& event : events) {
    insert.bind(1, batch).bind(2, event.category).bind(3, event.id).bind(4, event.body).run();
    insert.reset();
  }
  transaction.commit();
}

void Records::addPushTags(std::int64_t receivedAt, const std::string& deviceId, const std::vector<PushTag>& tags) {
  std::lock_guard lock(mutex_);
  Transaction transaction(db_);
  auto insert = db_.prepare("INSERT INTO push_tags(received_at, device_id, tag, value) VALUES(?1, ?2, ?3, ?4)");
  for (const auto& tag : tags) {
    insert.bind(1, receivedAt).bind(2, deviceId).bind(3, tag.tag).bind(4, tag.value).run();
    insert.reset();
  }
  transaction.commit();
}

}  // namespace plumora::server
