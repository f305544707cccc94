// The timer record `timerData` ("timerData.json"): when the first-purchase offer ends, when the lobby bonus
// can be collected and when the daily wheel is offered, in whole seconds.
#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "model/record_fields.h"

namespace plumora {

struct TimerData {
  static constexpr int64_t kFirstPurchaseSeconds = 1800;

  int64_t firstPurchase = 0;  ///< end of the first-purchase offer
  int64_t mainBonus = 0;      ///< from then on the lobby bonus can be collected
  int64_t dailyBonus = 0;     ///< from then on the wheel is offered; 0: due and queued
  record::Kept kept;          ///< keys this version does not know, values it could not read

  /// The record of a new player: the offer runs 30 minutes, the lobby bonus and the wheel are due.
  static TimerData create(int64_t now);
  /// Missing, unreadable or out-of-range fields keep the new-record values of `now`; times are
  /// also read from numeric text.
  static TimerData fromJson(const nlohmann::json& j, int64_t now);
  nlohmann::json toJson() const;
};

}  // namespace plumora
