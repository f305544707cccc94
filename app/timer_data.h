// The timer record `timerData` ("timerData.json") and the `timers` module that
// reads and writes it: when the first-purchase offer ends, when the lobby bonus
// can be collected and when the daily wheel is offered, in whole seconds.
#pragma once

#include <cstdint>
#include <functional>

#include <nlohmann/json.hpp>

namespace eng {
class Files;
}

namespace plumora {

struct TimerData {
  static constexpr int64_t kFirstPurchaseSeconds = 1800;

  int64_t firstPurchase = 0;                        ///< end of the first-purchase offer
  int64_t mainBonus = 0;                            ///< from then on the lobby bonus can be collected
  int64_t dailyBonus = 0;                           ///< from then on the wheel is offered; 0: due and queued
  nlohmann::json extra = nlohmann::json::object();  ///< keys this version does not know

  /// The record of a new player: the offer runs 30 minutes, the lobby bonus and the wheel are due.
  static TimerData create(int64_t now);
  /// Missing or mistyped fields keep the new-record values of `now`.
  static TimerData fromJson(const nlohmann::json& j, int64_t now);
  nlohmann::json toJson() const;
};

class TimersModule {
public:
  /// `now` gives the wall clock in whole seconds.
  TimersModule(const eng::Files& files, TimerData& data, std::function<int64_t()> now);

  /// Reads "timerData.json" into the record (a new record when there is none), then writes it.
  void load();
  /// Writes the record; false when the write failed (the record stays as it is).
  bool save() const;
  /// Sets dailyBonus to the last second (23:59:59) of the current local day and saves.
  void setDailyReward();

private:
  const eng::Files& files_;
  TimerData& data_;
  std::function<int64_t()> now_;
};

}  // namespace plumora
