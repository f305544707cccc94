// The device store: localised prices and purchases of the game's products. A
// purchase ends later, on the engine's thread, completed, cancelled or failed.
// Until the device stores are part of the game, SimulatedStore stands in for them,
// ending every purchase as the settings say, so the selling screens run headless.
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

enum class PurchaseStatus { completed, cancelled, failed };

struct PurchaseResult {
  PurchaseStatus status = PurchaseStatus::failed;
  std::string productId;
  std::string transactionId;  ///< set when completed; the store's id, paid once
};

using PurchaseDone = std::function<void(const PurchaseResult&)>;

class Store {
public:
  virtual ~Store() = default;
  /// The product's localised price, or nothing while the store has not told it.
  virtual std::optional<std::string> price(const std::string& productId) const = 0;
  /// Sets the store up again and looks the products up anew.
  virtual void reload() = 0;
  /// Starts buying one product; `done` is called once, in a later frame.
  virtual void purchase(const std::string& productId, PurchaseDone done) = 0;
};

/// How the stand-in behaves (the settings `storeSimulation`, `storePrice`, `storePriceReloads`).
struct SimulatedStoreConfig {
  static constexpr double kPurchaseMs = 500;
  PurchaseStatus outcome = PurchaseStatus::completed;
  std::string price = "$4.99";  ///< "" : never known
  int priceAfterReloads = 0;    ///< the price is known once the store has been set up again this often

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
  void reload() override { ++reloads_; }
  void purchase(const std::string& productId, PurchaseDone done) override;

  SimulatedStoreConfig& config() { return config_; }
  int reloads() const { return reloads_; }
  int purchases() const { return purchases_; }

private:
  eng::Timers& timers_;
  SimulatedStoreConfig config_;
  int reloads_ = 0;
  int purchases_ = 0;
  std::vector<eng::TimerHandle> pending_;
};

}  // namespace plumora
