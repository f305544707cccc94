// The run's coin ledger: the balance when the record was taken up, and the sum
// of every change since, by reason. start + the sums = balance, always; a test or
// a long run checks it against the saved record.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "model/reason.h"

namespace plumora {

struct Ledger {
  int64_t start = 0;                        ///< balance when this run took up the record
  std::map<std::string, int64_t> byReason;  ///< reason name -> sum of its changes
  int64_t balance = 0;                      ///< balance now

  void record(Reason reason, int64_t delta);
  /// start + Σ byReason == balance.
  bool balances() const;
  /// {"start": N, "byReason": {"stake": -N, ...}, "balance": N}
  nlohmann::json toJson() const;
};

}  // namespace plumora
