/*
 * Counts what the records hold and lays the counts out as text. readReport picks the kind of
 * database from the address, opens it read-only and hands askAll two callbacks, one for a single
 * number and one for labelled counts, so that both kinds answer the same questions. formatReport
 * works from the filled Report alone and needs no connection.
 */
#include "server/report.h"

#include "server/postgres_db.h"
#include "server/printable.h"
#include "server/sqlite_db.h"

#include <sstream>

namespace plumora::server {

namespace {

constexpr std::size_t kMaxLabel = 1024;

std::int64_t single(Database& db, const char* sql) {
  auto statement = db.prepare(sql);
  return statement.step() ? statement.columnInt(0) : 0;
}

// The query must give the label in column 0 and its count in column 1; entries keep the order of
// its ORDER BY.
std::vector<ReportLine> lines(Database& db, const char* sql) {
  std::vector<ReportLine> result;
  auto statement = db.prepare(sql);
  while (statement.step()) result.push_back({statement.columnText(0), statement.columnInt(1)});
  return result;
}

void section(std::ostringstream& out, const std::vector<ReportLine>& entries) {
  // Labels are what clients sent (rows from before the intake checked them
  // too): one line each, whatever they hold.
  for (const auto& entry : entries) {
    std::string label = escapeControls(entry.label);
    // The limit applies to the escaped text, so a label that is 1500 bytes after escaping prints
    // as 1024 bytes plus three dots.
    if (label.size() > kMaxLabel) label = label.substr(0, kMaxLabel) + "...";
    out << "  " << label << ": " << entry.count << '\n';
  }
}

// The same questions for both kinds of database. Sorting is by bytes
// ("C"), as SQLite does, whatever the PostgreSQL server's locale.
template <class Single, class Lines>
Report askAll(Single single, Lines lines, const char* byBytes) {
  // Appended after each sort column: PostgreSQL gets `ORDER BY data_name COLLATE "C", version
  // COLLATE "C", grp COLLATE "C"`, while SQLite's empty suffix leaves its default byte order.
  const std::string c = byBytes;
  Report report;
  report.dataSyncs = single("SELECT COUNT(*) FROM data_syncs");
  report.syncedDevices = single("SELECT COUNT(DISTINCT device_id) FROM data_syncs");
  report.syncsByData = lines(
      "SELECT data_name || ' ' || version || ' group ' || grp, COUNT(*) FROM data_syncs "
      "GROUP BY data_name, version, grp ORDER BY data_name" +
      c + ", version" + c + ", grp" + c);
  report.analyticsBatches = single("SELECT COUNT(*) FROM analytics_batches");
  report.analyticsEvents = single("SELECT COUNT(*) FROM analytics_events");
  report.eventsById = lines(
      "SELECT category || ' ' || event_id, COUNT(*) FROM analytics_events "
      "GROUP BY category, event_id ORDER BY category" +
      c + ", event_id" + c);
  report.pushTags = single("SELECT COUNT(*) FROM push_tags");
  // Counts devices, not rows: one device that sent the same tag five times adds 5 to pushTags but
  // 1 here.
  report.tagsByName = lines("SELECT tag, COUNT(DISTINCT device_id) FROM push_tags GROUP BY tag ORDER BY tag" + c);
  return report;
}

Report readPostgresReport(const std::string& address) {
  PgConnection db(address, PgConnection::Mode::readOnly);
  auto single = [&](const std::string& sql) -> std::int64_t {
    auto result = db.query(sql);
    return result.rows() ? result.integer(0, 0) : 0;
  };
  auto lines = [&](const std::string& sql) {
    std::vector<ReportLine> found;
    auto result = db.query(sql);
    for (int row = 0; row < result.rows(); ++row) found.push_back({result.text(row, 0), result.integer(row, 1)});
    return found;
  };
  return askAll(single, lines, " COLLATE \"C\"");
}

}  // namespace

Report readReport(const std::filesystem::path& where) {
  if (isPostgresAddress(where.string())) return readPostgresReport(where.string());
  // Tested before opening, so a wrong path or a directory gets this message instead of SQLite's
  // own.
  if (!std::filesystem::is_regular_file(where)) throw DbError("no database at " + where.string());
  Database db(where, Database::Mode::readOnly);
  return askAll([&](const std::string& sql) { return single(db, sql.c_str()); },
                [&](const std::string& sql) { return lines(db, sql.c_str()); }, "");
}

std::string formatReport(const Report& report) {
  std::ostringstream out;
  out << "data syncs: " << report.dataSyncs << '\n';
  out << "synced devices: " << report.syncedDevices << '\n';
  section(out, report.syncsByData);
  out << "analytics batches: " << report.analyticsBatches << '\n';
  out << "analytics events: " << report.analyticsEvents << '\n';
  section(out, report.eventsById);
  out << "push tags: " << report.pushTags << '\n';
  out << "push tag devices:\n";
  section(out, report.tagsByName);
  return out.str();
}

}  // namespace plumora::server
