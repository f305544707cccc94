// The spin history ("spinHistory.<machine>.json"): the last spins of each machine as the
// player saw them (the grid, the lines that paid, free spins, the pick game's total and
// the balance after), for the pay table's history list and its CSV export. Records of
// their own, one per machine, written atomically after each settled spin, bounded and
// range-checked on read; nothing in them is read back by the economy.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "machines/catalogue.h"
#include "model/record_store.h"
#include "model/signal.h"
#include "model/spin_outcome.h"

namespace plumora {

class PlayerModel;

struct SpinRecord {
  int64_t time = 0;  ///< wall clock, whole seconds
  int lines = 0;
  int64_t lineBet = 0, totalBet = 0;
  bool freeSpin = false;  ///< staked with a free spin
  int reels = 0, rows = 0;
  std::vector<int> grid;  ///< reel by reel, rows top to bottom
  std::vector<PaidLine> paidLines;
  int64_t win = 0;        ///< coins the lines paid
  int64_t freeSpins = 0;  ///< awarded
  bool bonusGame = false;
  std::optional<int64_t> bonusTotal;  ///< the pick game's total once it was played
  int64_t balanceAfter = 0;
  bool operator==(const SpinRecord&) const = default;

  /// Nothing when a field is missing or out of range.
  static std::optional<SpinRecord> fromJson(const nlohmann::json& j);
  nlohmann::json toJson() const;
};

struct SpinHistoryRecord {
  static constexpr size_t kPerMachine = 200;
  std::map<std::string, std::vector<SpinRecord>> machines;  ///< oldest first

  /// One machine's record ({"spins": [...]}): entries that do not read are dropped, and only
  /// the newest kPerMachine are kept.
  static std::vector<SpinRecord> readList(const nlohmann::json& j);
  static nlohmann::json writeList(const std::vector<SpinRecord>& spins);
  /// Adds at the end, dropping the oldest beyond kPerMachine.
  void add(const std::string& machine, SpinRecord spin);
};

/// One row per spin after a header row, oldest first; fields quoted where they need it.
std::string spinHistoryCsv(const std::string& machine, const std::vector<SpinRecord>& spins);
/// A CSV field: as it is, or in double quotes with its quotes doubled when it holds a comma,
/// a quote or a line break.
std::string csvField(const std::string& field);

/// The record's one owner: it takes each settled spin and pick game from the model's events.
/// Each machine's spins are a file of their own, so a spin writes only its machine's.
class SpinHistory {
public:
  /// "spinHistory.<machine>.json"; empty for a name that cannot name a file.
  static std::string fileOf(const std::string& machine);

  SpinHistory(const RecordStore& store, PlayerModel& model);
  SpinHistory(const SpinHistory&) = delete;
  SpinHistory& operator=(const SpinHistory&) = delete;

  /// Starts over with the catalogue's machines. A machine's file is read the first time its
  /// spins are asked for or added to, so start-up reads none of them.
  void load(const std::vector<machines::CatalogueEntry>& catalogue);
  const std::vector<SpinRecord>& of(const std::string& machine) const;
  /// Every catalogue machine's spins (each file read if it was not yet).
  const SpinHistoryRecord& record() const;

private:
  /// Reads the machine's file once; what it held comes before any spin added after.
  void ensure(const std::string& machine) const;
  void write(const std::string& machine);

  const RecordStore& store_;
  std::vector<std::string> catalogue_;
  mutable SpinHistoryRecord record_;
  mutable std::set<std::string> read_;
  Subscription spins_, bonuses_;
};

}  // namespace plumora
