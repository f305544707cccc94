// The statistics modules `publicStats` ("gameStats.json") and `privateStats`
// ("gameStatsPrivate.json"): named entries of value, suffix and order, each
// change written to the file at once.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "model/record_fields.h"

namespace eng {
class Files;
}

namespace plumora {

struct StatEntry {
  double value = 0;
  std::optional<std::string> suffix;
  double order = 100;
  bool operator==(const StatEntry&) const = default;
};

/// Optional arguments of Stats::add.
struct StatOptions {
  std::optional<std::string> suffix{};
  std::optional<double> order{};
  std::optional<double> average{};  ///< the new value of an "average" statistic
};

class Stats {
public:
  static constexpr double kDefaultOrder = 100;

  /// `afterWrite` runs after each add has written the file (the public statistics save the
  /// save record there). `createOnGet`: get() on a missing table makes it empty.
  Stats(const eng::Files& files, std::string fileName, bool createOnGet, std::function<void()> afterWrite = {});

  /// Updates the entry `name`: kind "dynamic" adds amount to an existing value, "average"
  /// takes options.average, any other kind takes amount; a missing entry (or one without a
  /// value) starts at amount. The entry is replaced whole, so a suffix or order not passed now
  /// is dropped. Then the file is written, afterWrite runs, and the table is read back.
  void add(const std::string& name, double amount, const std::string& kind, const StatOptions& options = {});
  /// The entry, or nothing.
  std::optional<StatEntry> get(const std::string& name);

  /// Writes the table (nothing when there is none yet); false when the write failed.
  bool save() const;
  /// Reads the file; a missing or unreadable one leaves no table. Values are also read from
  /// numeric text; an entry that still cannot be read is missing, and written back as it was
  /// until an add replaces it.
  void load();

  /// False until the file was read or the first add made the table.
  bool hasTable() const { return table_.has_value(); }
  const std::string& fileName() const { return fileName_; }

private:
  const eng::Files& files_;
  std::string fileName_;
  bool createOnGet_;
  std::function<void()> afterWrite_;
  std::optional<std::map<std::string, StatEntry>> table_;
  record::Kept kept_;  ///< entries of the file that could not be read
};

}  // namespace plumora
