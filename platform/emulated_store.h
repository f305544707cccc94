// A store that behaves like a device store, for runs on this machine: the product
// list arrives after a delay (or never, or without some products); a purchase shows
// a store sheet that the player, a script step or a test answers with buy, cancel or
// fail; a bought transaction is kept in the store's own file until it is finished, so
// one left unfinished by a kill is reported again when the next run sets the store up.
// Consumption is reported as `consumed`; restore reports every finished purchase as
// `restored`.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/alert.h"
#include "engine/handle.h"
#include "platform/store.h"

namespace eng {
class Files;
class Timers;
}  // namespace eng

namespace plumora {

struct EmulatedStoreConfig {
  static constexpr const char* kFile = "emulatedStore.json";
  /// Product list delay; below 0 the list never arrives.
  double productsMs = 1000;
  /// Products the store does not know (their ids, or endings such as ".piggy").
  std::vector<std::string> missing;
  /// Prices by the ending of the product id (".01" ... ".05", ".piggy").
  std::map<std::string, double> prices{{".01", 49.99}, {".02", 19.99}, {".03", 4.99},
                                       {".04", 0.99},  {".05", 0.49},  {".piggy", 2.99}};
  std::string currency = "$";
  /// Report delay after an answer or a set-up.
  double reportMs = 100;
};

enum class SheetAnswer { buy, cancel, fail };

class EmulatedStore final : public Store {
public:
  static constexpr const char* kSheetTitle = "Confirm Your In-App Purchase";

  EmulatedStore(eng::Timers& timers, eng::Files& files, eng::Alerts& alerts, EmulatedStoreConfig config);
  ~EmulatedStore() override;
  EmulatedStore(const EmulatedStore&) = delete;
  EmulatedStore& operator=(const EmulatedStore&) = delete;

  std::optional<std::string> price(const std::string& productId) const override;
  std::optional<StoreProduct> product(const std::string& productId) const override;
  void reload(const std::vector<std::string>& productIds) override;
  void setListener(PurchaseDone listener) override;
  void purchase(const std::string& productId, int64_t promised) override;
  void consume(const std::string& transactionId) override;
  void finish(const std::string& transactionId) override;
  void restore() override;

  /// Answers the open sheet; false when none is open.
  bool answer(SheetAnswer answer);
  bool sheetOpen() const { return sheet_.has_value(); }
  /// Transactions bought and not finished, as the store's file has them.
  std::vector<std::string> unfinished() const;
  int reloads() const { return reloads_; }
  const std::vector<std::string>& requested() const { return requested_; }
  EmulatedStoreConfig& config() { return config_; }

private:
  struct Sheet {
    std::string productId;
    int64_t promised = 0;
    eng::AlertHandle alert;
  };
  bool known(const std::string& productId) const;
  void report(PurchaseResult result);
  void deliver();
  nlohmann::json readState() const;
  void writeState(const nlohmann::json& state) const;

  eng::Timers& timers_;
  eng::Files& files_;
  eng::Alerts& alerts_;
  EmulatedStoreConfig config_;
  PurchaseDone listener_;
  std::vector<std::string> requested_;
  std::vector<StoreProduct> listed_;
  std::optional<Sheet> sheet_;
  std::vector<PurchaseResult> outbox_;
  std::vector<eng::TimerHandle> timers_held_;
  int reloads_ = 0;
};

}  // namespace plumora
