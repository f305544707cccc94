/*
 * Creates the player's save record and converts it from and to JSON. Reading takes the known keys
 * one by one out of a copy of the input, brings the numbers into range, and hands what is left of
 * the copy to `kept` together with values that could not be read. Writing puts the fields into a
 * new object and lets `kept` add its share at the end. Optional fields stay absent through both
 * directions, so a missing balance is never confused with a balance of zero.
 */
#include "model/game_save.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace plumora {
namespace {

using nlohmann::json;

// A whole number is written as a JSON integer, anything else as a double.
json number(double d) {
  // The bound stays below the int64_t limit of about 9.22e18, so the cast cannot overflow;
  // levelAmount may reach 2e19 and is then written as a double.
  if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.2e18) return static_cast<int64_t>(d);
  return d;
}

// Each known key read is taken out of `rest`, which ends up holding what this version
// does not know. A value that cannot be read leaves its field as it was and is noted in
// `kept`, to be written back while the field keeps that value.
struct Reader {
  const json& j;
  json& rest;
  record::Kept& kept;
  // Looks up in `j` but erases from `rest`, so the returned pointer stays valid while the copy
  // shrinks.
  const json* take(const char* key) {
    auto it = j.find(key);
    if (it == j.end()) return nullptr;
    rest.erase(key);
    return &*it;
  }
  template <class T, class Read>
  void field(const char* key, T& out, Read read) {
    const json* v = take(key);
    if (!v) return;
    if (auto got = read(*v)) {
      out = *got;
      return;
    }
    // `out` still holds its default here; it is stored beside the raw value so that a later change
    // of the field can be noticed.
    kept.addUnread(key, *v, json(out));
  }
  template <class T, class Read>
  void field(const char* key, std::optional<T>& out, Read read) {
    const json* v = take(key);
    if (!v) return;
    // Unlike the overload above, a failed read clears the field, and null stands for that absence.
    out = read(*v);
    if (!out) kept.addUnread(key, *v, nullptr);
  }
  void integer(const char* key, int64_t& out) { field(key, out, record::integer); }
  void integer(const char* key, std::optional<int64_t>& out) { field(key, out, record::integer); }
  void real(const char* key, double& out) { field(key, out, record::number); }
  void text(const char* key, std::string& out) { field(key, out, record::text); }
  void text(const char* key, std::optional<std::string>& out) { field(key, out, record::text); }
  void any(const char* key, std::optional<json>& out) {
    if (auto v = take(key)) out = *v;
  }
};

template <class T>
void put(json& j, const char* key, const std::optional<T>& v) {
  // An empty optional writes no key at all, which is how absence survives a save and reload.
  if (v) j[key] = *v;
}

}  // namespace

std::string encodeModelName(const std::string& model) {
  std::string out;
  // Taken as unsigned because isspace is undefined for negative char values, which UTF-8 bytes can
  // be.
  for (unsigned char c : model) {
    if (std::isspace(c))
      out += "%20";
    else
      out += static_cast<char>(c);
  }
  return out;
}

std::string localeCountry(const std::string& locale) {
  // language[_TERRITORY][.codeset][@modifier]
  const auto underscore = locale.find('_');
  if (underscore == std::string::npos) return "US";
  // For "en_GB.UTF-8" the underscore is at 2 and the dot at 5, so two characters from 3 on are
  // taken: "GB".
  const auto end = locale.find_first_of(".@", underscore);
  const std::string country =
      locale.substr(underscore + 1, end == std::string::npos ? std::string::npos : end - underscore - 1);
  // Only two letters pass, so a numeric region such as "es_419" also falls back to "US".
  if (country.size() != 2 || !std::isalpha(static_cast<unsigned char>(country[0])) ||
      !std::isalpha(static_cast<unsigned char>(country[1])))
    return "US";
  return {static_cast<char>(std::toupper(static_cast<unsigned char>(country[0]))),
          static_cast<char>(std::toupper(static_cast<unsigned char>(country[1])))};
}

// Any draw other than 2 falls into group "A".
std::string groupOf(int draw) { return draw == 2 ? "B" : "A"; }

std::optional<int64_t> RecordRanges::base(double value) {
  // The range is tested before rounding, so 0.6 is refused rather than rounded up to 1, and
  // llround only sees values that fit.
  if (!std::isfinite(value) || value < 1 || value > static_cast<double>(kMaxBase)) return std::nullopt;
  return std::llround(value);
}

std::optional<int64_t> RecordRanges::time(double value) {
  if (!std::isfinite(value) || value < 0 || value > static_cast<double>(kMaxTime)) return std::nullopt;
  // Fractions of a second are dropped: 12.9 becomes 12.
  return static_cast<int64_t>(value);
}

GameSave GameSave::create(const NewPlayer& p) {
  GameSave s;
  s.level = 1;
  s.levelAmount = 0;
  s.coins = p.base;
  s.freeSpins = 0;
  s.piggyBank = std::llround(0.5 * static_cast<double>(p.base));
  // The first day counts at once, so a new player starts with a streak of one mark.
  s.days = {p.todayMark};
  s.group = groupOf(p.groupDraw);
  s.rated = "N";
  s.lastBonus = p.now;
  s.deviceID = p.deviceID;
  s.phoneModel = encodeModelName(p.deviceModel);
  s.location = p.country;
  s.base = p.base;
  return s;
}

std::optional<GameSave> GameSave::fromJson(const json& j) {
  if (!j.is_object()) return std::nullopt;
  GameSave s;
  json rest = j;
  Reader r{j, rest, s.kept};
  r.integer("level", s.level);
  r.real("levelAmount", s.levelAmount);
  r.integer("coins", s.coins);
  r.integer("freeSpins", s.freeSpins);
  r.integer("piggyBank", s.piggyBank);
  if (auto v = r.take("days"); v && v->is_array())
    for (const auto& d : *v)
      if (d.is_string()) s.days.push_back(d.get<std::string>());
  if (auto v = r.take("machines"); v && v->is_object())
    for (auto it = v->begin(); it != v->end(); ++it) {
      MachineRecord m;
      // An entry without a readable "downloaded" text keeps its name and the default "N".
      if (it->is_object())
        if (auto d = it->find("downloaded"); d != it->end() && d->is_string()) m.downloaded = d->get<std::string>();
      s.machines[it.key()] = m;
    }
  r.text("group", s.group);
  if (auto v = r.take("get"); v && v->is_object())
    for (auto it = v->begin(); it != v->end(); ++it)
      if (auto version = record::number(*it)) s.get[it.key()] = *version;
  r.text("rated", s.rated);
  r.integer("lastBonus", s.lastBonus);
  r.text("deviceID", s.deviceID);
  r.text("phoneModel", s.phoneModel);
  r.text("location", s.location);
  r.integer("base", s.base);
  r.text("pushToken", s.pushToken);
  r.text("fbLoggedIn", s.fbLoggedIn);
  r.text("fbToken", s.fbToken);
  r.text("facebookID", s.facebookID);
  r.text("fbConnected", s.fbConnected);
  r.text("first_name", s.first_name);
  r.text("last_name", s.last_name);
  r.text("email", s.email);
  r.any("fbFriends", s.fbFriends);
  r.integer("lastSpin", s.lastSpin);
  r.any("invitesSent", s.invitesSent);
  r.text("openudid", s.openudid);
  // Covers only the fields read so far; the pending prizes, reward levels and wheel time below are
  // checked as they are read.
  s.clampToRanges();
  if (auto v = r.take("creditedPurchases"); v && v->is_array())
    for (const auto& id : *v)
      if (id.is_string()) s.creditedPurchases.push_back(id.get<std::string>());
  if (auto v = r.take("pendingBonus"); v && v->is_object()) {
    PendingBonus b;
    const auto machine = v->find("machine");
    const auto lineBet = v->find("lineBet");
    const auto totalBet = v->find("totalBet");
    if (machine != v->end() && machine->is_string()) b.machine = machine->get<std::string>();
    if (lineBet != v->end())
      b.lineBet = std::clamp<int64_t>(record::integer(*lineBet).value_or(0), 0, RecordRanges::kMaxCoins);
    if (totalBet != v->end())
      b.totalBet = std::clamp<int64_t>(record::integer(*totalBet).value_or(0), 0, RecordRanges::kMaxCoins);
    // Prizes are multiples of the line bet, so a game without a machine or with a zero line bet is
    // dropped; a total bet of 0 is accepted.
    if (!b.machine.empty() && b.lineBet > 0) s.pendingBonus = b;
  }
  if (auto v = r.take("pendingLevelRewards"); v && v->is_array())
    for (const auto& level : *v)
      if (auto n = record::integer(level); n && *n >= 2 && *n <= RecordRanges::kMaxLevel)
        s.pendingLevelRewards.push_back(*n);
  if (auto v = r.take("pendingWheel"); v && v->is_object()) {
    const auto section = v->contains("section") ? record::integer(v->at("section")) : std::nullopt;
    const auto total = v->contains("total") ? record::integer(v->at("total")) : std::nullopt;
    // One bad half discards both, which keeps the pair set together or not at all; a total that is
    // merely too large is lowered to the limit instead.
    if (section && total && *section >= 1 && *section <= 10 && *total >= 0) {
      s.pendingWheelSection = section;
      s.pendingWheelTotal = std::min(*total, RecordRanges::kMaxCoins);
    }
  }
  if (auto v = r.take("dailyWheelNext"))
    if (auto t = record::integer(*v)) s.dailyWheelNext = RecordRanges::time(static_cast<double>(*t));
  // Has to follow the last take(): a known key still in `rest` would be stored as unknown.
  s.kept.addUnknown(rest);
  return s;
}

// Amounts are pulled to the nearest limit, while a bad `base` or `lastSpin` becomes absent.
// `lastBonus` cannot be absent, so it falls back to 0.
void GameSave::clampToRanges() {
  using R = RecordRanges;
  if (coins) coins = std::clamp<int64_t>(*coins, 0, R::kMaxCoins);
  if (piggyBank) piggyBank = std::clamp<int64_t>(*piggyBank, 0, R::kMaxCoins);
  freeSpins = std::clamp<int64_t>(freeSpins, 0, R::kMaxFreeSpins);
  level = std::clamp<int64_t>(level, 1, R::kMaxLevel);
  // The finite test comes first because clamp would pass NaN through; infinity therefore gives 0,
  // not the maximum.
  levelAmount = std::isfinite(levelAmount) ? std::clamp(levelAmount, 0.0, R::kMaxLevelAmount) : 0;
  if (base && !R::base(static_cast<double>(*base))) base.reset();
  lastBonus = R::time(static_cast<double>(lastBonus)).value_or(0);
  if (lastSpin && !R::time(static_cast<double>(*lastSpin))) lastSpin.reset();
}

json GameSave::toJson() const {
  json j = json::object();
  j["level"] = level;
  j["levelAmount"] = number(levelAmount);
  put(j, "coins", coins);
  j["freeSpins"] = freeSpins;
  put(j, "piggyBank", piggyBank);
  j["days"] = days;
  json m = json::object();
  for (const auto& [name, rec] : machines) m[name] = {{"downloaded", rec.downloaded}};
  j["machines"] = std::move(m);
  j["group"] = group;
  json g = json::object();
  for (const auto& [name, version] : get) g[name] = number(version);
  j["get"] = std::move(g);
  j["rated"] = rated;
  j["lastBonus"] = lastBonus;
  j["deviceID"] = deviceID;
  j["phoneModel"] = phoneModel;
  j["location"] = location;
  put(j, "base", base);
  put(j, "pushToken", pushToken);
  put(j, "fbLoggedIn", fbLoggedIn);
  put(j, "fbToken", fbToken);
  put(j, "facebookID", facebookID);
  put(j, "fbConnected", fbConnected);
  put(j, "first_name", first_name);
  put(j, "last_name", last_name);
  put(j, "email", email);
  put(j, "fbFriends", fbFriends);
  put(j, "lastSpin", lastSpin);
  put(j, "invitesSent", invitesSent);
  put(j, "openudid", openudid);
  // Written only when there is something in it; on reading, a missing key gives the same empty
  // list.
  if (!creditedPurchases.empty()) j["creditedPurchases"] = creditedPurchases;
  if (pendingBonus)
    j["pendingBonus"] = {
        {"machine", pendingBonus->machine}, {"lineBet", pendingBonus->lineBet}, {"totalBet", pendingBonus->totalBet}};
  if (!pendingLevelRewards.empty()) j["pendingLevelRewards"] = pendingLevelRewards;
  if (pendingWheelSection && pendingWheelTotal)
    j["pendingWheel"] = {{"section", *pendingWheelSection}, {"total", *pendingWheelTotal}};
  put(j, "dailyWheelNext", dailyWheelNext);
  // Comes last because an unreadable value is put back only while its field is unchanged, which
  // can be judged only once the fields are in `j`.
  return kept.write(std::move(j));
}

}  // namespace plumora
