/*
 * Stores sync logs, analytics, push tags and queued pushes in either SQLite or PostgreSQL, chosen
 * once from the address given to the constructor. Records forwards each call to a store behind a
 * common interface; taking pushes is the exception, as it checks the device's token first. Each
 * store guards its single connection with a mutex, so threads of one process take turns. A push is
 * marked as delivered in the same transaction or statement that picks it, so later calls do not
 * return it again. Both stores share the query for due pushes and must keep the same rules.
 */
#include "server/records.h"

#include "server/postgres_db.h"
#include "server/sqlite_db.h"

#include <mutex>

namespace plumora::server {

// Pure interface, so a new operation has to be written for both databases. Reading the token is
// separate from taking pushes, which lets Records compare it in one place for either store.
struct Records::Store {
  virtual ~Store() = default;
  virtual void logDataSync(const DataSync& sync) = 0;
  virtual void addAnalyticsBatch(std::int64_t receivedAt, const std::string& deviceId,
                                 const std::vector<AnalyticsEvent>& events) = 0;
  virtual void addPushTags(std::int64_t receivedAt, const std::string& deviceId, const std::vector<PushTag>& tags) = 0;
  virtual void registerPushDevice(std::int64_t at, const std::string& deviceId, const std::string& tokenSha256) = 0;
  virtual std::int64_t queuePush(std::int64_t at, const std::string& targetKind, const std::string& target,
                                 const std::string& body) = 0;
  virtual std::optional<std::string> pushTokenOf(const std::string& deviceId) = 0;
  virtual std::vector<std::string> takePushes(std::int64_t at, const std::string& deviceId) = 0;
};

// What is due to a device: queued for it by name, or for its group after it registered.
// Parameters: ?1/$1 the device id. The same text serves SQLite and PostgreSQL.
constexpr const char* kDuePushes =
    "SELECT q.id, q.body FROM push_queue q, push_devices dev "
    "WHERE dev.device_id = %1 "
    "AND NOT EXISTS (SELECT 1 FROM push_deliveries d WHERE d.queue_id = q.id AND d.device_id = %1) "
    "AND ((q.target_kind = 'device' AND q.target = %1) OR (q.target_kind = 'group' AND q.queued_at >= "
    "dev.registered_at AND q.target = (SELECT t.value FROM push_tags t WHERE t.device_id = %1 AND t.tag = 'Group' "
    "ORDER BY t.id DESC LIMIT 1))) ORDER BY q.id LIMIT 20";

// Fills in the placeholder style of the database: "?1" for SQLite, "$1" for PostgreSQL. Both let
// one numbered parameter appear several times, so the device id is bound once. The search restarts
// at the beginning after each replacement, so a parameter that itself held "%1" would loop
// forever.
static std::string withParameter(const char* sql, const char* parameter) {
  std::string out = sql;
  for (std::size_t at; (at = out.find("%1")) != std::string::npos;) out.replace(at, 2, parameter);
  return out;
}

// These statements use only types that both databases accept and no self-numbering ids, which is
// why they can be shared. The key on device_id is what the upsert in registerPushDevice conflicts
// on, and the pair key in push_deliveries allows one delivery per push and device.
constexpr const char* kPushTables = R"sql(
        CREATE TABLE IF NOT EXISTS push_devices(
            device_id TEXT PRIMARY KEY,
            token_sha256 TEXT NOT NULL,
            registered_at BIGINT NOT NULL);
        CREATE TABLE IF NOT EXISTS push_deliveries(
            queue_id BIGINT NOT NULL,
            device_id TEXT NOT NULL,
            delivered_at BIGINT NOT NULL,
            PRIMARY KEY(queue_id, device_id));
)sql";

namespace {

class SqliteStore final : public Records::Store {
public:
  // Creates what is missing on every start. A table that already exists is left as it is, so a
  // column added to this text does not reach an existing database file.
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
        CREATE TABLE IF NOT EXISTS push_queue(
            id INTEGER PRIMARY KEY,
            queued_at INTEGER NOT NULL,
            target_kind TEXT NOT NULL,
            target TEXT NOT NULL,
            body TEXT NOT NULL);
    )sql");
    db_.exec(kPushTables);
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

  // Stores one batch row and then its events, which point to it by id. An empty event list still
  // leaves a batch row.
  void addAnalyticsBatch(std::int64_t receivedAt, const std::string& deviceId,
                         const std::vector<AnalyticsEvent>& events) override {
    std::lock_guard lock(mutex_);
    Transaction transaction(db_);
    db_.prepare("INSERT INTO analytics_batches(received_at, device_id) VALUES(?1, ?2)")
        .bind(1, receivedAt)
        .bind(2, deviceId)
        .run();
    // Has to be read before the events go in, because each insert replaces the connection's last
    // id with its own.
    const std::int64_t batch = db_.lastInsertId();
    auto insert = db_.prepare(
        "INSERT INTO analytics_events(batch_id, category, event_id, body) "
        "VALUES(?1, ?2, ?3, ?4)");
    for (const auto& event : events) {
      insert.bind(1, batch).bind(2, event.category).bind(3, event.id).bind(4, event.body).run();
      // SQLite refuses new bindings on a statement that has run until it is reset, so the next
      // turn of the loop depends on this.
      insert.reset();
    }
    transaction.commit();
  }

  // Tags are appended, never overwritten. The query for due pushes takes the "Group" row with the
  // highest id, so the tag stored last decides a device's group, and within one call the order of
  // the vector counts.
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

  // A repeated registration replaces the token but keeps the first registered_at. A device
  // registered at 1000 and again at 2000 therefore still gets a group push queued at 1500.
  void registerPushDevice(std::int64_t at, const std::string& deviceId, const std::string& tokenSha256) override {
    std::lock_guard lock(mutex_);
    db_.prepare(
           "INSERT INTO push_devices(device_id, token_sha256, registered_at) VALUES(?1, ?2, ?3) "
           "ON CONFLICT(device_id) DO UPDATE SET token_sha256 = excluded.token_sha256")
        .bind(1, deviceId)
        .bind(2, tokenSha256)
        .bind(3, at)
        .run();
  }

  std::int64_t queuePush(std::int64_t at, const std::string& targetKind, const std::string& target,
                         const std::string& body) override {
    std::lock_guard lock(mutex_);
    db_.prepare("INSERT INTO push_queue(queued_at, target_kind, target, body) VALUES(?1, ?2, ?3, ?4)")
        .bind(1, at)
        .bind(2, targetKind)
        .bind(3, target)
        .bind(4, body)
        .run();
    // Read under the same lock as the insert; otherwise another thread's insert could slip in
    // between and its id would be returned.
    return db_.lastInsertId();
  }

  // An unknown device gives nullopt, which is distinct from a token that is stored but empty.
  std::optional<std::string> pushTokenOf(const std::string& deviceId) override {
    std::lock_guard lock(mutex_);
    auto select = db_.prepare("SELECT token_sha256 FROM push_devices WHERE device_id = ?1");
    select.bind(1, deviceId);
    if (!select.step()) return std::nullopt;
    return select.columnText(0);
  }

  std::vector<std::string> takePushes(std::int64_t at, const std::string& deviceId) override {
    std::lock_guard lock(mutex_);
    Transaction transaction(db_);
    // The due rows are collected in full before the first one is marked, because the query reads
    // push_deliveries, the table that marking changes. The inner block ends the select before the
    // inserts begin.
    std::vector<std::pair<std::int64_t, std::string>> due;
    {
      // The query returns at most 20 pushes, lowest queue id first. With 25 due, this call takes
      // 20 and the other 5 stay unmarked for a later one.
      auto select = db_.prepare(withParameter(kDuePushes, "?1"));
      select.bind(1, deviceId);
      while (select.step()) due.emplace_back(select.columnInt(0), select.columnText(1));
    }
    auto mark = db_.prepare("INSERT INTO push_deliveries(queue_id, device_id, delivered_at) VALUES(?1, ?2, ?3)");
    std::vector<std::string> bodies;
    for (auto& [id, body] : due) {
      mark.bind(1, id).bind(2, deviceId).bind(3, at).run();
      mark.reset();
      bodies.push_back(std::move(body));
    }
    // Committed before the bodies are handed out, so a caller receives only pushes whose marks are
    // stored.
    transaction.commit();
    return bodies;
  }

private:
  // Taken by each operation for its full length. The connection is shared, and steps such as
  // insert and lastInsertId belong together.
  std::mutex mutex_;
  Database db_;
};

// Rows of a batch go in one statement: one round trip, whatever its size.
std::string multiRowInsert(const char* head, std::size_t rows, std::size_t columns, std::size_t firstParam) {
  // Two rows of three columns starting at 3 give "VALUES($3,$4,$5),($6,$7,$8)" for the head
  // "VALUES". The caller's parameter list must follow the same order, row by row. Zero rows return
  // the head alone, which is not a complete statement.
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

// Follows the same rules as the SQLite store, but leans on single statements instead of explicit
// transactions, since other server processes may work on the same tables at the same time. New ids
// come back through RETURNING.
class PostgresStore final : public Records::Store {
public:
  explicit PostgresStore(const std::string& address) : db_(address) {
    // Several server processes may start at once; CREATE ... IF NOT EXISTS
    // is not safe against itself, so they take turns.
    db_.exec("BEGIN");
    // The lock belongs to the transaction, so the COMMIT below releases it and lets the next
    // waiting process continue. The number is only a key: processes exclude each other only while
    // they use the same one.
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
        CREATE TABLE IF NOT EXISTS push_queue(
            id BIGSERIAL PRIMARY KEY,
            queued_at BIGINT NOT NULL,
            target_kind TEXT NOT NULL,
            target TEXT NOT NULL,
            body TEXT NOT NULL);
    )sql");
    db_.exec(kPushTables);
    db_.exec("COMMIT");
  }

  void logDataSync(const DataSync& sync) override {
    std::lock_guard lock(mutex_);
    // Parameters travel as text, so the time is converted here and PostgreSQL turns it back into a
    // number to fit the BIGINT column.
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
    // Three values per event, in the column order named in the statement below. They follow the
    // two batch values, so the first event starts at $3; two events make eight parameters.
    for (const auto& event : events) params.insert(params.end(), {event.category, event.id, event.body});
    // The first part inserts the batch and yields its new id as a single row. Joining that row
    // with the list of events repeats the id for each event, so no second round trip is needed to
    // learn it.
    const std::string sql =
        "WITH batch AS (INSERT INTO analytics_batches(received_at, device_id) VALUES($1, $2) RETURNING id) "
        "INSERT INTO analytics_events(batch_id, category, event_id, body) "
        "SELECT batch.id, e.category, e.event_id, e.body FROM batch, (" +
        multiRowInsert("VALUES", events.size(), 3, 3) + ") AS e(category, event_id, body)";
    std::lock_guard lock(mutex_);
    db_.query(sql, params);
  }

  void addPushTags(std::int64_t receivedAt, const std::string& deviceId, const std::vector<PushTag>& tags) override {
    // Without tags the generated statement would end at "VALUES" and be invalid, so nothing is
    // sent.
    if (tags.empty()) return;
    std::vector<std::string> params;
    // Each row carries its own copy of the time and the device id. That makes four parameters per
    // tag: $1 to $4 for the first, $5 to $8 for the second.
    for (const auto& tag : tags)
      params.insert(params.end(), {std::to_string(receivedAt), deviceId, tag.tag, tag.value});
    std::lock_guard lock(mutex_);
    db_.query(multiRowInsert("INSERT INTO push_tags(received_at, device_id, tag, value) VALUES", tags.size(), 4, 1),
              params);
  }

  // As in SQLite, only the token changes on a conflict. Updating registered_at as well would drop
  // group pushes queued between the two registrations.
  void registerPushDevice(std::int64_t at, const std::string& deviceId, const std::string& tokenSha256) override {
    std::lock_guard lock(mutex_);
    db_.query(
        "INSERT INTO push_devices(device_id, token_sha256, registered_at) VALUES($1, $2, $3) "
        "ON CONFLICT(device_id) DO UPDATE SET token_sha256 = excluded.token_sha256",
        {deviceId, tokenSha256, std::to_string(at)});
  }

  std::int64_t queuePush(std::int64_t at, const std::string& targetKind, const std::string& target,
                         const std::string& body) override {
    std::lock_guard lock(mutex_);
    // The id comes from the insert itself, so inserts by other processes cannot affect which one
    // is returned.
    auto result =
        db_.query("INSERT INTO push_queue(queued_at, target_kind, target, body) VALUES($1, $2, $3, $4) RETURNING id",
                  {std::to_string(at), targetKind, target, body});
    return result.integer(0, 0);
  }

  std::optional<std::string> pushTokenOf(const std::string& deviceId) override {
    std::lock_guard lock(mutex_);
    auto result = db_.query("SELECT token_sha256 FROM push_devices WHERE device_id = $1", {deviceId});
    if (result.rows() == 0) return std::nullopt;
    return result.text(0, 0);
  }

  // Two processes may find the same pushes due, say 7 and 8. The first insert wins; for the other,
  // ON CONFLICT DO NOTHING skips both rows and RETURNING leaves them out, so its join yields an
  // empty list. The final ORDER BY keeps the queue order.
  std::vector<std::string> takePushes(std::int64_t at, const std::string& deviceId) override {
    // One statement: what is marked delivered is what is returned, even with several
    // server processes polling for the same device.
    const std::string sql = "WITH due AS (" + withParameter(kDuePushes, "$1") +
                            "), marked AS (INSERT INTO push_deliveries(queue_id, device_id, delivered_at) "
                            "SELECT id, $1, $2 FROM due ON CONFLICT DO NOTHING RETURNING queue_id) "
                            "SELECT due.body FROM due JOIN marked ON marked.queue_id = due.id ORDER BY due.id";
    std::lock_guard lock(mutex_);
    auto result = db_.query(sql, {deviceId, std::to_string(at)});
    std::vector<std::string> bodies;
    for (int row = 0; row < result.rows(); ++row) bodies.push_back(result.text(row, 0));
    return bodies;
  }

private:
  // A libpq connection must not be used by two threads at once, so each query runs under this
  // mutex. It covers this process only; between processes the statements themselves have to hold.
  std::mutex mutex_;
  PgConnection db_;
};

}  // namespace

// The path type keeps the text as given, so the double slash of a PostgreSQL address survives
// until it is tested. Anything else is opened as an SQLite file.
Records::Records(const std::filesystem::path& where) {
  if (isPostgresAddress(where.string()))
    store_ = std::make_unique<PostgresStore>(where.string());
  else
    store_ = std::make_unique<SqliteStore>(where);
}

// Defined here because deleting the store needs the complete Store type, which exists only in this
// source file.
Records::~Records() = default;

void Records::logDataSync(const DataSync& sync) { store_->logDataSync(sync); }

void Records::addAnalyticsBatch(std::int64_t receivedAt, const std::string& deviceId,
                                const std::vector<AnalyticsEvent>& events) {
  store_->addAnalyticsBatch(receivedAt, deviceId, events);
}

void Records::addPushTags(std::int64_t receivedAt, const std::string& deviceId, const std::vector<PushTag>& tags) {
  store_->addPushTags(receivedAt, deviceId, tags);
}

void Records::registerPushDevice(std::int64_t at, const std::string& deviceId, const std::string& tokenSha256) {
  store_->registerPushDevice(at, deviceId, tokenSha256);
}

std::int64_t Records::queuePush(std::int64_t at, const std::string& targetKind, const std::string& target,
                                const std::string& body) {
  return store_->queuePush(at, targetKind, target, body);
}

// Gives nullopt when the device is unknown or the token does not match, and an empty vector when
// the token is right but nothing is due. Nothing is marked as delivered until the token has
// matched.
std::optional<std::vector<std::string>> Records::takePushes(std::int64_t at, const std::string& deviceId,
                                                            const std::string& tokenSha256) {
  const auto kept = store_->pushTokenOf(deviceId);
  // Equal lengths are required first, because the loop below indexes both strings by the length of
  // the stored one.
  if (!kept || kept->size() != tokenSha256.size()) return std::nullopt;
  unsigned char difference = 0;
  // Differences are collected over the full length instead of stopping at the first, so the
  // running time does not tell where the strings part. "ab" against "ad" leaves 0x62 ^ 0x64 =
  // 0x06, which is not zero and is refused.
  for (std::size_t i = 0; i < kept->size(); ++i) difference |= static_cast<unsigned char>((*kept)[i] ^ tokenSha256[i]);
  if (difference) return std::nullopt;
  return store_->takePushes(at, deviceId);
}

}  // namespace plumora::server
