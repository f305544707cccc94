// The device store: localised prices, purchases and the transaction reports that
// follow them, on the engine's thread, between frames. Every report goes to the one
// listener; a purchased transaction stays unfinished until finish() is called, and a
// store that is set up again reports its unfinished transactions once more, as a
// device store does at the next launch.
//
// SimulatedStore ends every purchase as the settings say and keeps nothing across
// runs; EmulatedStore (emulated_store.h) behaves like a device store.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/handle.h"

namespace eng {
class Timers;
}

namespace plumora {

enum class PurchaseStatus { completed, restored, cancelled, failed, consumed };

/// One transaction report.
struct PurchaseResult {
  PurchaseStatus status = PurchaseStatus::failed;
  std::string productId;
  std::string transactionId;  ///< the store's id: paid once, ever
  int64_t promised = 0;       ///< what the requester promised, kept by the store with the transaction
};

using PurchaseDone = std::function<void(const PurchaseResult&)>;

/// A product as the store lists it.
struct StoreProduct {
  std::string id, title, price;  ///< price: localised text
  std::optional<double> priceNum;
};

class Store {
public:
  virtual ~Store() = default;
  /// The product's localised price, or nothing while the store has not told it.
  virtual std::optional<std::string> price(const std::string& productId) const = 0;
  /// The product as listed, or nothing.
  virtual std::optional<StoreProduct> product(const std::string& productId) const {
    auto p = price(productId);
    if (!p) return std::nullopt;
    return StoreProduct{productId, "", *p, std::nullopt};
  }
  /// Sets the store up again and asks for these products anew.
  virtual void reload(const std::vector<std::string>& productIds) = 0;
  virtual bool canMakePurchases() const { return true; }
  /// Where every report goes; reports made before it is set wait for it.
  virtual void setListener(PurchaseDone listener) = 0;
  /// Starts buying one product; its report comes in a later frame.
  virtual void purchase(const std::string& productId, int64_t promised) = 0;
  /// Uses a purchased consumable up (Google's consumption); reported as `consumed`.
  virtual void consume(const std::string& /*transactionId*/) {}
  /// The transaction is done with: the store stops reporting it.
  virtual void finish(const std::string& /*transactionId*/) {}
  /// Reports past purchases again, as `restored`.
  virtual void restore() {}
};

/// How the stand-in behaves (the settings `storeSimulation`, `storePrice`, `storePriceReloads`).
struct SimulatedStoreConfig {
  static constexpr double kPurchaseMs = 500;
  PurchaseStatus outcome = PurchaseStatus::completed;
  std::string price = "£SIM";  ///< "" : never known
  int priceAfterReloads = 0;   ///< the price is known once the store has been set up again this often

  /// From the settings' values: "complete", "cancel" or "fail"; an unknown word fails.
  static SimulatedStoreConfig fromSettings(const std::string& outcome, const std::string& price, double reloads);
};

class SimulatedStore final : public Store {
public:
  SimulatedStore(eng::Timers& timers, SimulatedStoreConfig config) : timers_(timers), config_(std::move(config)) {}
  ~SimulatedStore() override;
  SimulatedStore(const SimulatedStore&) = delete;
  SimulatedStore& operator=(const SimulatedStore&) = delete;

  std::optional<std::string> price(const std::string& productId) const override;
  void reload(const std::vector<std::string>& productIds) override {
    ++reloads_;
    requested_ = productIds;
  }
  void setListener(PurchaseDone listener) override { listener_ = std::move(listener); }
  void purchase(const std::string& productId, int64_t promised) override;

  SimulatedStoreConfig& config() { return config_; }
  int reloads() const { return reloads_; }
  int purchases() const { return purchases_; }
  const std::vector<std::string>& requested() const { return requested_; }

private:
  eng::Timers& timers_;
  SimulatedStoreConfig config_;
  PurchaseDone listener_;
  std::vector<std::string> requested_;
  int reloads_ = 0;
  int purchases_ = 0;
  std::vector<eng::TimerHandle> pending_;
};

/// A transaction id that no other run makes.
std::string uniqueTransactionId(const std::string& prefix, int n);

}  // namespace plumora
