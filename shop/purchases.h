// The purchase module `transaction`: the six store products, their prices, the
// purchases the selling screens ask for, and the one listener for the store's
// reports. A bought transaction is credited here, once per transaction id, in the
// write that records the id with the balance; it is finished only after that write
// is on disk. So a report the store repeats (after a kill, a crash or at the next
// launch) is finished without paying again, and one that arrives with no screen
// waiting is still paid. The screen that asked is told afterwards and presents it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/signal.h"
#include "platform/store.h"

namespace eng {
class Engine;
}

namespace plumora {

class Analytics;
class Helpers;
class PlayerModel;
class Sales;
class Spinner;
class Stats;
struct CoinPack;
struct Device;

/// What the screen that asked for a purchase hears.
struct Bought {
  PurchaseStatus status = PurchaseStatus::failed;
  std::string productId;
  int64_t coins = 0;  ///< what was credited (0 when nothing was)
};
using BoughtFn = std::function<void(const Bought&)>;

struct PurchaseServices {
  eng::Engine& engine;
  Store& store;
  PlayerModel& model;
  Helpers& helpers;
  Stats& privateStats;
  Sales& sales;
  Analytics& analytics;
  const Device& device;
  const std::string& bundleID;
  std::string supportEmail;
  /// The coin packs in use (for a report that comes without its promise).
  std::function<std::vector<CoinPack>()> packs;
  /// The selected machine's name, or "".
  std::function<std::string()> machine;
};

class Purchases {
public:
  static constexpr const char* kPurchasesStat = "Purchases";
  static constexpr const char* kCancelledTitle = "Purchase Cancelled";
  static constexpr const char* kCancelledText =
      "Your purchase has been cancelled, no money has been taken from your account.";
  static constexpr const char* kFailedTitle = "Error";
  static constexpr const char* kFailedText =
      "Sorry, your purchase seems to have failed. Please try again later. If this happens frequently please send an "
      "email to ";

  explicit Purchases(PurchaseServices services);
  ~Purchases();
  Purchases(const Purchases&) = delete;
  Purchases& operator=(const Purchases&) = delete;

  /// Takes the store's reports from now on; the store repeats what it has not had finished.
  void connect();
  /// `createStore`: asks the store for the six products again.
  void createStore();
  /// `iapProducts`: packs 1 to 5, then the piggy bank.
  std::vector<std::string> iapProducts() const;
  std::string packProduct(int pack) const;
  std::string piggyProduct() const;
  std::optional<std::string> price(const std::string& productId) const { return services_.store.price(productId); }
  std::optional<std::string> packPrice(int pack) const { return price(packProduct(pack)); }

  /// `iapPurchase`: shows the loading overlay and starts buying `productId` for `promised`
  /// coins (the piggy bank: its content); `done` hears how it ended. False when the device
  /// cannot make purchases (nothing is shown).
  bool iapPurchase(const std::string& productId, int64_t promised, BoughtFn done);
  bool waiting(const std::string& productId) const { return waiters_.count(productId) > 0; }
  /// Removes the loading overlay if it is shown.
  void removeLoader();
  /// "Restore purchases".
  void restore() { services_.store.restore(); }

  /// `logPurchaseAmount`: "purchase:{kind}" and, with a machine selected, its "purchased".
  void logPurchaseAmount(const std::string& kind, int64_t amount);
  /// `logSpend`'s amount for a product in the player's country: nothing off Apple devices,
  /// without a numeric price or outside the table's countries.
  std::optional<double> spendAmount(const StoreProduct& product) const;

private:
  void onReport(const PurchaseResult& r);
  /// Pays a bought transaction; the coins, or nothing when its id was paid before.
  std::optional<int64_t> credit(const PurchaseResult& r);
  void countPurchase();
  void tell(const std::string& productId, const Bought& bought);

  PurchaseServices services_;
  std::map<std::string, BoughtFn> waiters_;
  std::shared_ptr<Spinner> loader_;
  Lifetime lifetime_;
};

}  // namespace plumora
