#include "server/records.h"

#include "server/postgres_db.h"
#include "server/sqlite_db.h"

#include <mutex>

namespace plumora::server {

struct Records::Store {
  virtual ~Store() = default;
  virtual void logDataSync(const DataSync& sync) = 0;
  virtual void addAnalyticsBatch(std::int64_t receivedAt, const std::string& deviceId,
                                 const std::vector<AnalyticsEvent>& events) = 0;
  virtual void addPushTags(std::int64_t receivedAt, const std::string& deviceId, const std::vector<PushTag>& tags) = 0;
};

namespace {

class SqliteStore final : public Records::Store {
public:
  explicit SqliteStore(const std::filesystem::path& file) : db_(file) {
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

  void logDataSync(const DataSync& sync) override {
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

  void addAnalyticsBatch(std::int64_t receivedAt, const std::string& deviceId,
                         const std::vector<AnalyticsEvent>& events) override {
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

  void addPushTags(std::int64_t receivedAt, const std::string& deviceId, const std::vector<PushTag>& tags) override {
    std::lock_guard lock(mutex_);
    Transaction transaction(db_);
    auto insert = db_.prepare("INSERT INTO push_tags(received_at, device_id, tag, value) VALUES(?1, ?2, ?3, ?4)");
    for (const auto& tag : tags) {
      insert.bind(1, receivedAt).bind(2, deviceId).bind(3, tag.tag).bind(4, tag.value).run();
      insert.reset();
    }
    transaction.commit();
  }

private:
  std::mutex mutex_;
  Database db_;
};

// Rows of a batch go in one statement: one round trip, whatever its size.
std::string multiRowInsert(const char* head, std::size_t rows, std::size_t columns, std::size_t firstParam) {
  std::string sql = head;
  std::size_t param = firstParam;
  for (std::size_t row = 0; row < rows; ++row) {
    sql += row ? ",(" : "(";
    for (std::size_t column = 0; column < columns; ++column) {
      if (column) sql += ',';
      sql += '$' + std::to_string(param++);
    }
    sql += ')';
  }
  return sql;
}

class PostgresStore final : public Records::Store {
public:
  explicit PostgresStore(const std::string& address) : db_(address) {
    // Several server processes may start at once; CREATE ... IF NOT EXISTS
    // is not safe against itself, so they take turns.
    db_.exec("BEGIN");
    db_.exec("SELECT pg_advisory_xact_lock(7431201)");
    db_.exec(R"sql(
        CREATE TABLE IF NOT EXISTS data_syncs(
            id BIGSERIAL PRIMARY KEY,
            received_at BIGINT NOT NULL,
            data_name TEXT NOT NULL,
            device_id TEXT NOT NULL,
            openudid TEXT NOT NULL,
            version TEXT NOT NULL,
            grp TEXT NOT NULL);
        CREATE TABLE IF NOT EXISTS analytics_batches(
            id BIGSERIAL PRIMARY KEY,
            received_at BIGINT NOT NULL,
            device_id TEXT NOT NULL);
        CREATE TABLE IF NOT EXISTS analytics_events(
            id BIGSERIAL PRIMARY KEY,
            batch_id BIGINT NOT NULL REFERENCES analytics_batches(id),
            category TEXT NOT NULL,
            event_id TEXT NOT NULL,
            body TEXT NOT NULL);
        CREATE TABLE IF NOT EXISTS push_tags(
            id BIGSERIAL PRIMARY KEY,
            received_at BIGINT NOT NULL,
            device_id TEXT NOT NULL,
            tag TEXT NOT NULL,
            value TEXT NOT NULL);
    )sql");
    db_.exec("COMMIT");
  }

  void logDataSync(const DataSync& sync) override {
    std::lock_guard lock(mutex_);
    db_.query(
        "INSERT INTO data_syncs(received_at, data_name, device_id, openudid, version, grp) "
        "VALUES($1, $2, $3, $4, $5, $6)",
        {std::to_string(sync.receivedAt), sync.dataName, sync.deviceId, sync.openudid, sync.version, sync.group});
  }

  void addAnalyticsBatch(std::int64_t receivedAt, const std::string& deviceId,
                         const std::vector<AnalyticsEvent>& events) override {
    // One statement: the batch row and its events are stored together or
    // not at all.
    std::vector<std::string> params{std::to_string(receivedAt), deviceId};
    for (const auto& event : events) params.insert(params.end(), {event.category, event.id, event.body});
    const std::string sql =
        "WITH batch AS (INSERT INTO analytics_batches(received_at, device_id) VALUES($1, $2) RETURNING id) "
        "INSERT INTO analytics_events(batch_id, category, event_id, body) "
        "SELECT batch.id, e.category, e.event_id, e.body FROM batch, (" +
        multiRowInsert("VALUES", events.size(), 3, 3) + ") AS e(category, event_id, body)";
    std::lock_guard lock(mutex_);
    db_.query(sql, params);
  }

  void addPushTags(std::int64_t receivedAt, const std::string& deviceId, const std::vector<PushTag>& tags) override {
    if (tags.empty()) return;
    std::vector<std::string> params;
    for (const auto& tag : tags)
      params.insert(params.end(), {std::to_string(receivedAt), deviceId, tag.tag, tag.value});
    std::lock_guard lock(mutex_);
    db_.query(multiRowInsert("INSERT INTO push_tags(received_at, device_id, tag, value) VALUES", tags.size(), 4, 1),
              params);
  }

private:
  std::mutex mutex_;
  PgConnection db_;
};

}  // namespace

Records::Records(const std::filesystem::path& where) {
  if (isPostgresAddress(where.string()))
    store_ = std::make_unique<PostgresStore>(where.string());
  else
    store_ = std::make_unique<SqliteStore>(where);
}

Records::~Records() = default;

void Records::logDataSync(const DataSync& sync) { store_->logDataSync(sync); }

void Records::addAnalyticsBatch(std::int64_t receivedAt, const std::string& deviceId,
                                const std::vector<AnalyticsEvent>& events) {
  store_->addAnalyticsBatch(receivedAt, deviceId, events);
}

void Records::addPushTags(std::int64_t receivedAt, const std::string& deviceId, const std::vector<PushTag>& tags) {
  store_->addPushTags(receivedAt, deviceId, tags);
}

}  // namespace plumora::server
