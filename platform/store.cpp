/*
 * Ends each simulated purchase with the configured outcome after a fixed delay, and quotes one
 * price for all products. purchase() builds the result at once and a timer hands it to the
 * listener, while price() depends on how often reload() has run.
 */
#include "platform/store.h"

#include <cstdio>
#include <random>
#include <stdexcept>

#include "engine/timer.h"

namespace plumora {

std::string uniqueTransactionId(const std::string& prefix, int n) {
  // Unique across runs too: the model pays each transaction id once, ever.
  std::random_device device;
  // Two 8-digit hex numbers, a dash, at most 11 characters of int and the terminator make 29, so
  // 40 is enough.
  char token[40];
  std::snprintf(token, sizeof token, "%08x%08x-%d", device(), device(), n);
  return prefix + token;
}

SimulatedStoreConfig SimulatedStoreConfig::fromSettings(const std::string& outcome, const std::string& price,
                                                        double reloads) {
  SimulatedStoreConfig c;
  if (outcome == "complete")
    c.outcome = PurchaseStatus::completed;
  else if (outcome == "cancel")
    c.outcome = PurchaseStatus::cancelled;
  else if (outcome == "fail")
    c.outcome = PurchaseStatus::failed;
  else
    throw std::invalid_argument("storeSimulation is \"complete\", \"cancel\" or \"fail\"");
  c.price = price;
  // Zero, negative or NaN gives 0, a price known from the start; fractions are cut, so 2.7 becomes
  // 2.
  c.priceAfterReloads = reloads > 0 ? static_cast<int>(reloads) : 0;
  return c;
}

SimulatedStore::~SimulatedStore() {
  for (auto h : pending_) timers_.cancel(h);
}

std::optional<std::string> SimulatedStore::price(const std::string&) const {
  if (config_.price.empty() || reloads_ < config_.priceAfterReloads) return std::nullopt;
  return config_.price;
}

void SimulatedStore::purchase(const std::string& productId, int64_t promised) {
  const int n = ++purchases_;
  // The outcome is fixed here, so changing config() later doesn't alter a purchase under way. The
  // listener is looked up only when the timer fires.
  PurchaseResult result{config_.outcome, productId, "", promised};
  if (result.status == PurchaseStatus::completed)
    result.transactionId = uniqueTransactionId("simulated-" + productId + "-", n);
  pending_.push_back(timers_.performWithDelay(SimulatedStoreConfig::kPurchaseMs, [this, result](eng::TimerEvent&) {
    if (listener_) listener_(result);
  }));
}

}  // namespace plumora
