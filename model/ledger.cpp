/*
 * Moves the running balance and the sum for its reason by the same delta, so balances() can
 * rebuild the balance from start and the sums and compare.
 */
#include "model/ledger.h"

namespace plumora {

void Ledger::record(Reason reason, int64_t delta) {
  byReason[reasonName(reason)] += delta;
  balance += delta;
}

bool Ledger::balances() const {
  int64_t sum = start;
  for (const auto& [reason, delta] : byReason) sum += delta;
  return sum == balance;
}

nlohmann::json Ledger::toJson() const {
  nlohmann::json reasons = nlohmann::json::object();
  for (const auto& [reason, delta] : byReason) reasons[reason] = delta;
  return {{"start", start}, {"byReason", reasons}, {"balance", balance}};
}

}  // namespace plumora
