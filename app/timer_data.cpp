/*
 * Keeps three times in a JSON file and carries unknown keys of that file through unchanged.
 * TimersModule works on a TimerData owned by its caller: load() must run before the stored times
 * are valid there, and setDailyReward() changes one of them and saves. Times are whole seconds.
 */
#include "app/timer_data.h"

#include "app/calendar.h"
#include "engine/files.h"

namespace plumora {
namespace {

constexpr const char* kFile = "timerData.json";

// The key leaves `rest` even when its value is not a number; `out` then keeps its default.
// Fractions are cut off, so 12.9 becomes 12.
void readTime(const nlohmann::json& j, const char* key, int64_t& out, nlohmann::json& rest) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (it->is_number()) out = static_cast<int64_t>(it->get<double>());
  rest.erase(key);
}

}  // namespace

TimerData TimerData::create(int64_t now) {
  TimerData t;
  t.firstPurchase = now + kFirstPurchaseSeconds;
  t.mainBonus = now;
  // The main bonus is due from now and the daily one lies 100 seconds in the past.
  t.dailyBonus = now - 100;
  return t;
}

TimerData TimerData::fromJson(const nlohmann::json& j, int64_t now) {
  // Starting from fresh timers gives each missing key a usable value.
  TimerData t = create(now);
  if (!j.is_object()) return t;
  t.extra = j;
  readTime(j, "firstPurchase", t.firstPurchase, t.extra);
  readTime(j, "mainBonus", t.mainBonus, t.extra);
  readTime(j, "dailyBonus", t.dailyBonus, t.extra);
  return t;
}

nlohmann::json TimerData::toJson() const {
  // The extra keys go in first, so the three known times win over them.
  nlohmann::json j = extra.is_object() ? extra : nlohmann::json::object();
  j["firstPurchase"] = firstPurchase;
  j["mainBonus"] = mainBonus;
  j["dailyBonus"] = dailyBonus;
  return j;
}

TimersModule::TimersModule(const eng::Files& files, TimerData& data, std::function<int64_t()> now)
    : files_(files), data_(data), now_(std::move(now)) {}

void TimersModule::load() {
  if (auto j = files_.readJson(kFile); j && j->is_object())
    data_ = TimerData::fromJson(*j, now_());
  else
    data_ = TimerData::create(now_());
  // Writes at once, so a missing or unreadable file is replaced by fresh timers.
  save();
}

bool TimersModule::save() const { return files_.writeJsonAtomic(kFile, data_.toJson()); }

void TimersModule::setDailyReward() {
  data_.dailyBonus = lastSecondOfDay(now_());
  save();
}

}  // namespace plumora
