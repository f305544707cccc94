#include "model/timer_data.h"

#include "model/game_save.h"

namespace plumora {
namespace {

void readTime(const nlohmann::json& j, const char* key, int64_t& out, nlohmann::json& rest) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (it->is_number())
    if (auto t = RecordRanges::time(it->get<double>())) out = *t;
  rest.erase(key);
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
  t.extra = j;
  readTime(j, "firstPurchase", t.firstPurchase, t.extra);
  readTime(j, "mainBonus", t.mainBonus, t.extra);
  readTime(j, "dailyBonus", t.dailyBonus, t.extra);
  return t;
}

nlohmann::json TimerData::toJson() const {
  nlohmann::json j = extra.is_object() ? extra : nlohmann::json::object();
  j["firstPurchase"] = firstPurchase;
  j["mainBonus"] = mainBonus;
  j["dailyBonus"] = dailyBonus;
  return j;
}

}  // namespace plumora
