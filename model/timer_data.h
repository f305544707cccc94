// The timer record `timerData` ("timerData.json"): when the first-purchase offer ends, when the lobby bonus
// can be collected and when the daily wheel is offered, in whole seconds.
#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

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

}  // namespace plumora
