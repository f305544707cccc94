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

/// Reads the counts from a database the server has written; throws DbError
/// when the file is missing or not one of ours.
Report readReport(const std::filesystem::path& dbFile);

/// One "label: count" per line, sections in a fixed order.
std::string formatReport(const Report& report);

}  // namespace plumora::server
