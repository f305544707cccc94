/*
 * Turns settled spins into rows kept per machine, saves them as JSON and lays them out as CSV. The
 * constructor's two listeners drive the writing: a spin is appended to its machine's list, and a
 * pick game later completes a row already there. Both, like the readers, first go through a lazy
 * load that reads a machine's file once and merges it into the shared in-memory record. That load
 * must come before a write, because a write replaces the whole file. Rows read back are checked
 * field by field, and each list is cut to its newest entries.
 */
#include "model/spin_history.h"

#include <algorithm>

#include "model/game_save.h"
#include "model/player_model.h"
#include "model/record_fields.h"

namespace plumora {
namespace {

constexpr int kMaxLines = 100;
constexpr int kMaxSymbol = 255;

// Both bounds are included. Conversion comes before the range check, so the text "7" reads as 7
// and 2.6 rounds to 3; a missing, unreadable or outside value gives nothing.
std::optional<int64_t> inRange(const nlohmann::json& j, const char* key, int64_t lo, int64_t hi) {
  const auto it = j.find(key);
  if (it == j.end()) return std::nullopt;
  const auto v = record::integer(*it);
  if (!v || *v < lo || *v > hi) return std::nullopt;
  return v;
}

std::string paidText(const PaidLine& p) {
  return std::to_string(p.line) + ":" + std::to_string(p.amount) + (p.freeSpins ? " free spins" : "");
}

}  // namespace

std::optional<SpinRecord> SpinRecord::fromJson(const nlohmann::json& j) {
  if (!j.is_object()) return std::nullopt;
  constexpr int64_t coins = RecordRanges::kMaxCoins;
  const auto time = inRange(j, "time", 0, RecordRanges::kMaxTime);
  const auto lines = inRange(j, "lines", 1, kMaxLines);
  const auto lineBet = inRange(j, "lineBet", 0, coins);
  const auto totalBet = inRange(j, "totalBet", 0, coins);
  const auto reels = inRange(j, "reels", 1, 5);
  const auto rows = inRange(j, "rows", 1, 3);
  const auto win = inRange(j, "win", 0, coins);
  const auto freeSpins = inRange(j, "freeSpins", 0, RecordRanges::kMaxFreeSpins);
  const auto balance = inRange(j, "balanceAfter", 0, coins);
  // One bad number drops the whole spin, since a row with a default in its place would show a
  // result that never happened.
  if (!time || !lines || !lineBet || !totalBet || !reels || !rows || !win || !freeSpins || !balance)
    return std::nullopt;
  SpinRecord s;
  s.time = *time;
  s.lines = static_cast<int>(*lines);
  s.lineBet = *lineBet;
  s.totalBet = *totalBet;
  s.reels = static_cast<int>(*reels);
  s.rows = static_cast<int>(*rows);
  s.win = *win;
  s.freeSpins = *freeSpins;
  s.balanceAfter = *balance;
  const auto grid = j.find("grid");
  // The CSV export indexes the grid by reel and row, so its length must be exactly their product:
  // 5 reels of 3 rows need 15 ids.
  if (grid == j.end() || !grid->is_array() || grid->size() != static_cast<size_t>(s.reels * s.rows))
    return std::nullopt;
  for (const auto& id : *grid) {
    const auto v = record::integer(id);
    if (!v || *v < 0 || *v > kMaxSymbol) return std::nullopt;
    s.grid.push_back(static_cast<int>(*v));
  }
  // An absent list means no line paid. One that is present must be an array no longer than the
  // lines played, and one bad entry rejects the spin.
  if (const auto paid = j.find("paidLines"); paid != j.end()) {
    if (!paid->is_array() || paid->size() > static_cast<size_t>(s.lines)) return std::nullopt;
    for (const auto& p : *paid) {
      const auto line = p.is_object() ? inRange(p, "line", 1, s.lines) : std::nullopt;
      const auto amount = p.is_object() ? inRange(p, "amount", 0, coins) : std::nullopt;
      if (!line || !amount) return std::nullopt;
      const auto fs = p.find("freeSpins");
      s.paidLines.push_back({static_cast<int>(*line), *amount, fs != p.end() && fs->is_boolean() && fs->get<bool>()});
    }
  }
  // The flags are read leniently: absent or not a boolean leaves them false and the spin is still
  // accepted.
  if (const auto b = j.find("bonusGame"); b != j.end() && b->is_boolean()) s.bonusGame = b->get<bool>();
  if (const auto f = j.find("freeSpin"); f != j.end() && f->is_boolean()) s.freeSpin = f->get<bool>();
  // Absence has a meaning here, a total not yet known, so a present but unreadable total rejects
  // the spin instead of passing for a pending one.
  if (j.contains("bonusTotal")) {
    const auto total = inRange(j, "bonusTotal", 0, coins);
    if (!total) return std::nullopt;
    s.bonusTotal = total;
  }
  return s;
}

nlohmann::json SpinRecord::toJson() const {
  nlohmann::json paid = nlohmann::json::array();
  for (const auto& p : paidLines) {
    nlohmann::json e = {{"line", p.line}, {"amount", p.amount}};
    if (p.freeSpins) e["freeSpins"] = true;
    paid.push_back(std::move(e));
  }
  nlohmann::json j = {{"time", time},           {"lines", lines},         {"lineBet", lineBet},
                      {"totalBet", totalBet},   {"reels", reels},         {"rows", rows},
                      {"grid", grid},           {"paidLines", paid},      {"win", win},
                      {"freeSpins", freeSpins}, {"bonusGame", bonusGame}, {"balanceAfter", balanceAfter}};
  // Written only once known, so that a total of 0 stays distinct from a pick game still to be
  // played.
  if (bonusTotal) j["bonusTotal"] = *bonusTotal;
  if (freeSpin) j["freeSpin"] = true;
  return j;
}

std::vector<SpinRecord> SpinHistoryRecord::readList(const nlohmann::json& j) {
  std::vector<SpinRecord> spins;
  const auto list = j.is_object() ? j.find("spins") : j.end();
  if (list == j.end() || !list->is_array()) return spins;
  // Only the newest are read: a longer list was not written by this game.
  const size_t skip = list->size() > 2 * kPerMachine ? list->size() - 2 * kPerMachine : 0;
  // Of 1000 entries the first 600 are skipped and 400 tried, so up to 200 unreadable ones can drop
  // out and a full list of 200 still remains.
  for (size_t i = skip; i < list->size(); ++i)
    if (auto s = SpinRecord::fromJson((*list)[i])) spins.push_back(std::move(*s));
  if (spins.size() > kPerMachine) spins.erase(spins.begin(), spins.end() - kPerMachine);
  return spins;
}

nlohmann::json SpinHistoryRecord::writeList(const std::vector<SpinRecord>& spins) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& s : spins) list.push_back(s.toJson());
  return {{"spins", std::move(list)}};
}

void SpinHistoryRecord::add(const std::string& machine, SpinRecord spin) {
  // The first spin of a machine creates its list here.
  auto& spins = machines[machine];
  spins.push_back(std::move(spin));
  if (spins.size() > kPerMachine) spins.erase(spins.begin(), spins.end() - kPerMachine);
}

std::string csvField(const std::string& field) {
  if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
  std::string out = "\"";
  for (char c : field) {
    // A quote inside the field is written twice, so a"b comes out as "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string spinHistoryCsv(const std::string& machine, const std::vector<SpinRecord>& spins) {
  std::string out =
      "machine,time,lines,line bet,total bet,paid with,grid,paying lines,win,free spins,bonus game,bonus total,balance "
      "after\r\n";
  for (const auto& s : spins) {
    std::string grid, paid;
    for (int r = 0; r < s.reels; ++r) {
      if (r) grid += ' ';
      for (int row = 0; row < s.rows; ++row) {
        if (row) grid += ',';
        // Ids are stored reel by reel. Two reels of three rows holding 1 to 6 print as "1,2,3
        // 4,5,6", and the commas make csvField quote the cell.
        grid += std::to_string(s.grid[static_cast<size_t>(r * s.rows + row)]);
      }
    }
    for (const auto& p : s.paidLines) paid += (paid.empty() ? "" : "; ") + paidText(p);
    // The order must match the header row's columns. An unknown bonus total is an empty cell, not
    // 0.
    const std::vector<std::string> fields = {machine,
                                             std::to_string(s.time),
                                             std::to_string(s.lines),
                                             std::to_string(s.lineBet),
                                             std::to_string(s.totalBet),
                                             s.freeSpin ? "free spin" : "coins",
                                             grid,
                                             paid,
                                             std::to_string(s.win),
                                             std::to_string(s.freeSpins),
                                             s.bonusGame ? "yes" : "no",
                                             s.bonusTotal ? std::to_string(*s.bonusTotal) : "",
                                             std::to_string(s.balanceAfter)};
    for (size_t i = 0; i < fields.size(); ++i) out += (i ? "," : "") + csvField(fields[i]);
    out += "\r\n";
  }
  return out;
}

// The callbacks capture this, which holds because the object cannot be copied and its
// subscriptions end with it. The store is kept by reference and must outlive the history.
SpinHistory::SpinHistory(const RecordStore& store, PlayerModel& model) : store_(store) {
  spins_ = model.spinSettled.subscribe([this](const SpinSettled& e) {
    const SpinShown& shown = e.outcome.shown;
    // A spin staked without what its reels showed (the model's plain stake) has no row.
    if (e.stake.machine.empty() || shown.grid.empty()) return;
    SpinRecord s;
    s.time = e.time;
    s.lines = shown.lines;
    s.lineBet = e.stake.lineBet;
    s.totalBet = e.stake.totalBet;
    s.freeSpin = e.freeSpin;
    s.reels = shown.reels;
    s.rows = shown.rows;
    s.grid = shown.grid;
    s.paidLines = shown.paidLines;
    s.win = e.outcome.coins;
    s.freeSpins = e.outcome.freeSpins;
    s.bonusGame = e.outcome.bonusGame;
    s.balanceAfter = e.coinsAfter;
    // Checked before anything is read or stored, as a machine without a file name could not be
    // saved.
    if (fileOf(e.stake.machine).empty()) return;
    ensure(e.stake.machine);
    record_.add(e.stake.machine, std::move(s));
    write(e.stake.machine);
  });
  bonuses_ = model.bonusSettled.subscribe([this](const BonusSettled& e) {
    if (fileOf(e.machine).empty()) return;
    // Loading first lets a pick game settled after a restart find its spin in the file.
    ensure(e.machine);
    const auto it = record_.machines.find(e.machine);
    if (it == record_.machines.end()) return;
    // The pick game belongs to the newest spin that opened one and has no total yet.
    for (auto s = it->second.rbegin(); s != it->second.rend(); ++s)
      if (s->bonusGame && !s->bonusTotal) {
        // The balance moves along with the total, so the row shows what the player had after the
        // pick game, not just after the reels stopped.
        s->bonusTotal = e.total;
        s->balanceAfter = e.coinsAfter;
        write(e.machine);
        return;
      }
  });
}

// Accepts 1 to 64 ASCII letters, digits, underscores and hyphens. Dots and slashes are refused, so
// "a/b" gives an empty string and a name cannot lead to another folder.
std::string SpinHistory::fileOf(const std::string& machine) {
  constexpr size_t kMaxName = 64;
  const bool plain = !machine.empty() && machine.size() <= kMaxName && std::ranges::all_of(machine, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
  return plain ? "spinHistory." + machine + ".json" : std::string();
}

// Expects a machine whose name passed fileOf and whose file was already merged by ensure. The
// store's result is not used: after a failed write the rows stay in memory and go out with the
// machine's next write.
void SpinHistory::write(const std::string& machine) {
  store_.write(fileOf(machine), SpinHistoryRecord::writeList(record_.machines[machine]));
}

// Clearing the set of read machines together with the record makes each file be read afresh on its
// next use. The catalogue only decides what record() gathers; spins of other machines are still
// recorded.
void SpinHistory::load(const std::vector<machines::CatalogueEntry>& catalogue) {
  record_ = {};
  read_.clear();
  catalogue_.clear();
  for (const auto& entry : catalogue)
    if (!fileOf(entry.name).empty()) catalogue_.push_back(entry.name);
}

// The machine is marked before its file is read, so a missing or unreadable file is not tried
// again until load. Const because readers trigger it too; the members it fills are mutable.
void SpinHistory::ensure(const std::string& machine) const {
  if (!read_.insert(machine).second) return;
  if (const auto j = store_.read(fileOf(machine)))
    if (auto spins = SpinHistoryRecord::readList(*j); !spins.empty()) {
      auto& kept = record_.machines[machine];
      // Spins in memory are newer and go behind those from the file, keeping oldest first. With
      // 195 from the file and 10 in memory, the 5 oldest are then cut.
      spins.insert(spins.end(), kept.begin(), kept.end());
      kept = std::move(spins);
      if (kept.size() > SpinHistoryRecord::kPerMachine)
        kept.erase(kept.begin(), kept.end() - SpinHistoryRecord::kPerMachine);
    }
}

// The result refers to the live list or to a shared empty one. A later spin changes that list and
// load discards it, so a caller who needs it longer should copy it.
const std::vector<SpinRecord>& SpinHistory::of(const std::string& machine) const {
  static const std::vector<SpinRecord> none;
  if (fileOf(machine).empty()) return none;
  ensure(machine);
  const auto it = record_.machines.find(machine);
  return it == record_.machines.end() ? none : it->second;
}

const SpinHistoryRecord& SpinHistory::record() const {
  // The first call may read one file per catalogue machine; later calls find them marked and
  // return at once.
  for (const auto& machine : catalogue_) ensure(machine);
  return record_;
}

}  // namespace plumora
