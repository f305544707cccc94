#include "model/timer_data.h"

#include "model/game_save.h"

namespace plumora {
namespace {

// A time in range, or the field keeps its new-record value (and a value that is no number
// at all is written back as it was).
void readTime(const nlohmann::json& j, const char* key, int64_t& out, nlohmann::json& rest, record::Kept& kept) {
  auto it = j.find(key);
  if (it == j.end()) return;
  rest.erase(key);
  if (const auto v = record::number(*it)) {
    if (auto t = RecordRanges::time(*v)) out = *t;
    return;
  }
  kept.addUnread(key, *it, out);
}

}  // namespace

TimerData TimerData::create(int64_t now) {
  TimerData t;
  t.firstPurchase = now + kFirstPurchaseSeconds;
  t.mainBonus = now;
  t.dailyBonus = now - 100;
  return t;
}

TimerData TimerData::fromJson(const nlohmann::json& j, int64_t now) {
  TimerData t = create(now);
  if (!j.is_object()) return t;
  nlohmann::json rest = j;
  readTime(j, "firstPurchase", t.firstPurchase, rest, t.kept);
  readTime(j, "mainBonus", t.mainBonus, rest, t.kept);
  readTime(j, "dailyBonus", t.dailyBonus, rest, t.kept);
  t.kept.addUnknown(rest);
  return t;
}

nlohmann::json TimerData::toJson() const {
  nlohmann::json j = nlohmann::json::object();
  j["firstPurchase"] = firstPurchase;
  j["mainBonus"] = mainBonus;
  j["dailyBonus"] = dailyBonus;
  return kept.write(std::move(j));
}

}  // namespace plumora
