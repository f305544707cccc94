#include "server/report.h"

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
    if (label.size() > kMaxLabel) label = label.substr(0, kMaxLabel) + "...";
    out << "  " << label << ": " << entry.count << '\n';
  }
}

}  // namespace

Report readReport(const std::filesystem::path& dbFile) {
  if (!std::filesystem::is_regular_file(dbFile)) throw DbError("no database at " + dbFile.string());
  Database db(dbFile, Database::Mode::readOnly);
  Report report;
  report.dataSyncs = single(db, "SELECT COUNT(*) FROM data_syncs");
  report.syncedDevices = single(db, "SELECT COUNT(DISTINCT device_id) FROM data_syncs");
  report.syncsByData = lines(db,
                             "SELECT data_name || ' ' || version || ' group ' || grp, COUNT(*) FROM data_syncs "
                             "GROUP BY data_name, version, grp ORDER BY data_name, version, grp");
  report.analyticsBatches = single(db, "SELECT COUNT(*) FROM analytics_batches");
  report.analyticsEvents = single(db, "SELECT COUNT(*) FROM analytics_events");
  report.eventsById = lines(db,
                            "SELECT category || ' ' || event_id, COUNT(*) FROM analytics_events "
                            "GROUP BY category, event_id ORDER BY category, event_id");
  report.pushTags = single(db, "SELECT COUNT(*) FROM push_tags");
  report.tagsByName = lines(db, "SELECT tag, COUNT(DISTINCT device_id) FROM push_tags GROUP BY tag ORDER BY tag");
  return report;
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
