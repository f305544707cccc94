/*
 * Works out what a coin pack gives under the current sale and keeps that sale on disk. load() must
 * run first to set the current sale; checkSales() then moves it on, from a running remote sale, to
 * the default one after an end time, or to the player's new level. shopOffer() and packOffer()
 * combine the packs passed in with the sale's bonuses. Tables from outside go through packFrom()
 * and Sale::fromJson(), which drop or zero values they cannot use.
 */
#include "shop/sales.h"

#include <cmath>

#include "engine/files.h"

namespace plumora {
namespace {

// A key of a downloaded table, which may lack it: the const operator[] must not be asked
// for a key that is not there.
const nlohmann::json* member(const nlohmann::json& j, const char* key) {
  // The returned pointer refers into `j` and is valid only as long as `j` lives and is not
  // changed.
  if (!j.is_object()) return nullptr;
  const auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}

// Rounds to the nearest whole number, halves away from zero, so 2.5 becomes 3.
int64_t whole(const nlohmann::json& j, int64_t otherwise = 0) {
  return j.is_number() ? std::llround(j.get<double>()) : otherwise;
}

// Far above any pack or sale, and low enough that a total worked out from them still fits
// in a coin count: a table beyond them is damaged.
constexpr double kMaxAmount = 1e12;
// Bonuses are percentages. The largest total is 1e12 * 1e6 / 100 + 1e12, about 1e16, while an
// int64_t holds about 9.2e18.
constexpr double kMaxBonus = 1e6;

// A value that is not a number passes here, because whole() turns it into its fallback afterwards.
bool within(const nlohmann::json& j, double max) { return !j.is_number() || std::fabs(j.get<double>()) <= max; }

// A pack needs an "amount"; an amount or bonus beyond its limit rejects the whole pack, while a
// missing id or bonus becomes 0.
std::optional<CoinPack> packFrom(const nlohmann::json& j) {
  if (!j.is_object() || !j.contains("amount")) return std::nullopt;
  const nlohmann::json bonus = j.value("bonus", nlohmann::json());
  if (!within(j["amount"], kMaxAmount) || !within(bonus, kMaxBonus)) return std::nullopt;
  CoinPack p;
  p.id = static_cast<int>(whole(j.value("id", nlohmann::json()), 0));
  p.amount = whole(j["amount"]);
  p.bonus = whole(bonus, 0);
  if (j.contains("name") && j["name"].is_string()) p.name = j["name"];
  return p;
}

nlohmann::json packJson(const CoinPack& p) {
  return {{"id", p.id}, {"amount", p.amount}, {"bonus", p.bonus}, {"name", p.name}};
}

// The bonus is a percentage on top of the amount: 20000 at 1000% gives 200000 + 20000 = 220000.
int64_t totalOf(int64_t amount, int64_t bonus) {
  return std::llround(static_cast<double>(bonus) / 100.0 * static_cast<double>(amount)) + amount;
}

}  // namespace

nlohmann::json Sale::toJson() const {
  nlohmann::json j{{"type", type}, {"text", text}, {"status", status}, {"bonuses", bonuses}};
  // The end time and the packs are written only when present; fromJson() reads a missing key as no
  // end time or no packs.
  if (time) j["time"] = *time;
  if (!coins.empty()) {
    j["coins"] = nlohmann::json::array();
    for (const auto& p : coins) j["coins"].push_back(packJson(p));
  }
  return j;
}

std::optional<Sale> Sale::fromJson(const nlohmann::json& j) {
  if (!j.is_object() || !j.contains("bonuses") || !j["bonuses"].is_array()) return std::nullopt;
  Sale s;
  if (j.contains("type") && j["type"].is_string()) s.type = j["type"];
  if (j.contains("text") && j["text"].is_string()) s.text = j["text"];
  if (j.contains("status") && j["status"].is_string()) s.status = j["status"];
  if (j.contains("time") && j["time"].is_number()) s.time = whole(j["time"]);
  // An unusable bonus becomes 0 instead of being skipped, since the position in the list is the
  // pack number.
  for (const auto& b : j["bonuses"]) s.bonuses.push_back(within(b, kMaxBonus) ? whole(b) : 0);
  if (j.contains("coins") && j["coins"].is_array())
    for (const auto& c : j["coins"])
      if (auto p = packFrom(c)) s.coins.push_back(*p);
  return s;
}

std::vector<CoinPack> coinPacks(int64_t base, const std::optional<nlohmann::json>& catalogue) {
  std::vector<CoinPack> packs;
  if (const nlohmann::json* coins = catalogue ? member(*catalogue, "coins") : nullptr; coins && coins->is_array())
    for (const auto& c : *coins)
      if (auto p = packFrom(c)) packs.push_back(*p);
  // The catalogue counts only if it yields exactly five usable packs; otherwise it is dropped as a
  // whole. With a base of 1000 the built-in packs are 25000, 10000, 2000, 500 and 100.
  if (packs.size() == 5) return packs;
  const double factors[] = {25, 10, 2, 0.5, 0.1};
  packs.clear();
  for (int i = 0; i < 5; ++i) packs.push_back({i + 1, std::llround(factors[i] * static_cast<double>(base)), 0, ""});
  return packs;
}

void Sales::load() {
  auto list = files_.readJson(kFile);
  std::optional<Sale> sale;
  if (list && list->is_array() && !list->empty()) sale = Sale::fromJson((*list)[0]);
  if (!sale) {
    sale = Sale{"first", kFirstText, now_() + kFirstSaleSeconds, "new", {500, 400, 300, 200, 100}, {}};
  }
  current_ = *sale;
  save();
}

void Sales::save() const { files_.writeRecord(kFile, nlohmann::json::array({current_.toJson()})); }

Sale Sales::defaultSale() const {
  const int64_t l = level_();
  Sale s{"default", kDefaultText, std::nullopt, "new", {}, {}};
  // Each pack gets 25 points less than the one before, plus 5 per level: at level 3 the bonuses
  // are 115, 90, 65, 40 and 15.
  for (int i = 0; i < 5; ++i) s.bonuses.push_back(100 - 25 * i + 5 * l);
  return s;
}

void Sales::replaceSale(const Sale& sale) {
  current_ = sale;
  current_.coins.clear();
  save();
  load();
}

void Sales::checkSales(const std::optional<nlohmann::json>& remoteSale) {
  const int64_t now = now_();
  const nlohmann::json* time = remoteSale ? member(*remoteSale, "time") : nullptr;
  // A running remote sale wins over whatever is current. Once taken over, it stays until its own
  // end time, even if later calls bring no remote sale.
  if (time && time->is_number() && whole(*time) > now) {
    const nlohmann::json* text = member(*remoteSale, "text");
    Sale s{"remote", text && text->is_string() ? text->get<std::string>() : "", whole(*time), "new", {}, {}};
    if (const nlohmann::json* coins = member(*remoteSale, "coins"); coins && coins->is_array())
      for (const auto& c : *coins)
        if (auto p = packFrom(c)) s.coins.push_back(*p);
    // The packs' own bonuses become the sale's list, because bonusFor() looks there first.
    for (const auto& p : s.coins) s.bonuses.push_back(p.bonus);
    current_ = s;
    save();
    load();
  } else if (current_.time && *current_.time < now) {
    replaceSale(defaultSale());
  } else if (current_.type == "default") {
    current_.bonuses = defaultSale().bonuses;
    save();
    load();
  }
}

void Sales::markOld() {
  // Only the first call changes the status and writes the file.
  if (current_.status != "new") return;
  current_.status = "old";
  save();
}

// Packs count from 1. The sale's entry wins even when it is 0; the pack's own bonus is used only
// where the sale's list is too short.
int64_t Sales::bonusFor(const std::vector<CoinPack>& packs, int i) const {
  if (i >= 1 && static_cast<size_t>(i) <= current_.bonuses.size()) return current_.bonuses[i - 1];
  return i >= 1 && static_cast<size_t>(i) <= packs.size() ? packs[i - 1].bonus : 0;
}

PackOffer Sales::shopOffer(const std::vector<CoinPack>& packs, int i) const {
  PackOffer o;
  o.bonus = bonusFor(packs, i);
  o.amount = i >= 1 && static_cast<size_t>(i) <= packs.size() ? packs[i - 1].amount : 0;
  // The end time is checked again here, so the replacement amounts stop counting when the sale
  // ends, even before checkSales() has replaced it.
  if (static_cast<size_t>(i) <= current_.coins.size() && current_.time && *current_.time > now_())
    o.amount = current_.coins[i - 1].amount;
  o.total = totalOf(o.amount, o.bonus);
  return o;
}

PackOffer Sales::packOffer(const std::vector<CoinPack>& packs, int i) const {
  PackOffer o;
  o.bonus = bonusFor(packs, i);
  o.amount = i >= 1 && static_cast<size_t>(i) <= packs.size() ? packs[i - 1].amount : 0;
  o.total = totalOf(o.amount, o.bonus);
  return o;
}

// Has the shape checkSales() reads. Its first pack gives 234000 + 2000% = 4914000 coins.
nlohmann::json remoteSaleSample(int64_t now, int64_t seconds) {
  const int64_t amounts[] = {234000, 123000, 20000, 5000, 1000};
  const int64_t bonuses[] = {2000, 1500, 1000, 750, 500};
  nlohmann::json coins = nlohmann::json::array();
  for (int i = 0; i < 5; ++i)
    coins.push_back({{"id", i + 1}, {"amount", amounts[i]}, {"bonus", bonuses[i]}, {"name", ""}});
  return {{"text", "Halloween SPECIAL - MASSIVE SALE!"}, {"time", now + seconds}, {"coins", coins}};
}

}  // namespace plumora
