// The operator's summary of the records: data syncs, analytics events and
// push tags, counted.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace plumora::server {

struct ReportLine {
  std::string label;
  std::int64_t count = 0;
};

struct Report {
  std::int64_t dataSyncs = 0;
  std::int64_t syncedDevices = 0;
  std::vector<ReportLine> syncsByData;  ///< "{dataName} {version} group {group}"
  std::int64_t analyticsBatches = 0;
  std::int64_t analyticsEvents = 0;
  std::vector<ReportLine> eventsById;  ///< "{category} {id}"
  std::int64_t pushTags = 0;
  std::vector<ReportLine> tagsByName;  ///< "{tag}", counted per device reporting it
};

/// Reads the counts from the records the server has written (an SQLite
/// file or a "postgresql://" address); throws DbError when they are missing
/// or not ours.
Report readReport(const std::filesystem::path& where);

/// One "label: count" per line, sections in a fixed order.
std::string formatReport(const Report& report);

}  // namespace plumora::server
