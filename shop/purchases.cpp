/*
 * Sells the coin packs and the piggy bank through the platform store and credits what was bought.
 * iapPurchase() keeps the caller's callback under the product id and starts the purchase; the
 * outcome comes back through the listener set by connect() and lands in onReport(). For a new
 * completed purchase, that method credits the coins, flushes the files, consumes or finishes the
 * transaction and then tells the caller, in that order. Crediting does not depend on a waiting
 * caller, so a late report still pays.
 */
#include "shop/purchases.h"

#include "app/device.h"
#include "app/helpers.h"
#include "app/spinner.h"
#include "app/stats.h"
#include "engine/alert.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "model/player_model.h"
#include "platform/analytics.h"
#include "shop/sales.h"

namespace plumora {
namespace {

/// The store country's price factor into pounds.
std::optional<double> countryFactor(const std::string& country) {
  static constexpr std::pair<const char*, double> kFactors[] = {
      {"GB", 1}, {"US", 0.67}, {"AU", 0.51}, {"CA", 0.53}, {"NZ", 0.51}};
  for (const auto& [code, factor] : kFactors)
    if (country == code) return factor;
  // An unlisted country has no factor, so spendAmount() gives nothing rather than an amount in the
  // wrong currency.
  return std::nullopt;
}

}  // namespace

// The services are mostly references: the objects behind them must outlive this one, whose
// destructor still calls the store.
Purchases::Purchases(PurchaseServices services) : services_(std::move(services)) {}

Purchases::~Purchases() {
  services_.store.setListener({});
  removeLoader();
}

// The handler reads the model, the packs and the current sale as soon as a report comes, so these
// must be ready before this call.
void Purchases::connect() {
  services_.store.setListener(lifetime_.guard([this](const PurchaseResult& r) { onReport(r); }));
}

std::string Purchases::packProduct(int pack) const { return services_.bundleID + ".0" + std::to_string(pack); }
std::string Purchases::piggyProduct() const { return services_.bundleID + ".piggy"; }

std::vector<std::string> Purchases::iapProducts() const {
  std::vector<std::string> ids;
  for (int i = 1; i <= 5; ++i) ids.push_back(packProduct(i));
  ids.push_back(piggyProduct());
  return ids;
}

void Purchases::createStore() { services_.store.reload(iapProducts()); }

bool Purchases::iapPurchase(const std::string& productId, int64_t promised, BoughtFn done) {
  if (!services_.store.canMakePurchases()) return false;
  if (!loader_) {
    loader_ = services_.helpers.loader();
    loader_->group()->name = "purchaseLoader";
  }
  // Stored before the purchase starts, so a report that comes during the call finds it. There is
  // one callback per product: a second request for the same product replaces the first one's.
  waiters_[productId] = std::move(done);
  services_.store.purchase(productId, promised);
  return true;
}

void Purchases::removeLoader() {
  if (loader_) loader_->remove();
  loader_.reset();
}

void Purchases::tell(const std::string& productId, const Bought& bought) {
  auto it = waiters_.find(productId);
  if (it == waiters_.end()) return;
  // The callback is moved out and its entry erased before it runs, so it may start another
  // purchase of the same product without losing the new entry.
  BoughtFn fn = std::move(it->second);
  waiters_.erase(it);
  if (fn) fn(bought);
}

std::optional<int64_t> Purchases::credit(const PurchaseResult& r) {
  PlayerModel& model = services_.model;
  if (r.productId == piggyProduct()) return model.breakPiggy(r.transactionId);
  int64_t coins = r.promised;
  if (coins <= 0) {
    // A report without its promise: what the shop gives for that pack now.
    const auto packs = services_.packs();
    for (int i = 1; i <= static_cast<int>(packs.size()); ++i)
      if (packProduct(i) == r.productId) coins = services_.sales.shopOffer(packs, i).total;
  }
  if (coins <= 0 || !model.creditPurchase(r.transactionId, coins)) return std::nullopt;
  return coins;
}

void Purchases::countPurchase() {
  if (services_.privateStats.get(kPurchasesStat)) {
    services_.privateStats.add(kPurchasesStat, 1, "dynamic");
    return;
  }
  services_.model.endFirstPurchaseOffer();
  if (services_.sales.current().type == "first") services_.sales.replaceSale(services_.sales.defaultSale());
  services_.privateStats.add(kPurchasesStat, 1, "dynamic");
}

void Purchases::onReport(const PurchaseResult& r) {
  Store& store = services_.store;
  switch (r.status) {
    case PurchaseStatus::completed: {
      if (r.transactionId.empty() || services_.model.purchaseCredited(r.transactionId)) {
        // Paid before (a repeated report): finish it, pay nothing.
        store.finish(r.transactionId);
        return;
      }
      // Credit comes before countPurchase(), which may end the "first" sale: a report without its
      // promise is priced at the current sale. A pack of 25000 gives 150000 at the first sale's
      // 500%, but only 53750 at the default 115% of level 3.
      const auto coins = credit(r);
      if (coins) {
        countPurchase();
        if (auto product = store.product(r.productId))
          if (auto amount = spendAmount(*product))
            services_.analytics.businessEvent("GBP", *amount, "iap", r.productId);
        logPurchaseAmount("coins", *coins);
      }
      // The store forgets the transaction only once its credit is on disk.
      services_.engine.files().flush();
      // A consumed transaction is finished later, when the store reports it as consumed.
      if (services_.device.isAndroid || services_.device.isGoogle)
        store.consume(r.transactionId);
      else
        store.finish(r.transactionId);
      // Asked before tell(), which erases the entry. A late report for a product nobody waits for
      // leaves the overlay of another running purchase in place.
      if (waiting(r.productId)) removeLoader();
      tell(r.productId, {PurchaseStatus::completed, r.productId, coins.value_or(0)});
      return;
    }
    case PurchaseStatus::restored:
      // Every product is a consumable: a restored one was paid when it was bought.
      store.finish(r.transactionId);
      return;
    case PurchaseStatus::cancelled:
    case PurchaseStatus::failed: {
      removeLoader();
      const bool cancelled = r.status == PurchaseStatus::cancelled;
      services_.engine.alerts().showAlert(
          cancelled ? kCancelledTitle : kFailedTitle,
          cancelled ? std::string(kCancelledText) : kFailedText + services_.supportEmail + ".", {"OK"});
      store.finish(r.transactionId);
      tell(r.productId, {r.status, r.productId, 0});
      return;
    }
    case PurchaseStatus::consumed: store.finish(r.transactionId); return;
  }
}

void Purchases::logPurchaseAmount(const std::string& kind, int64_t amount) {
  services_.analytics.designEvent("purchase:" + kind, static_cast<double>(amount));
  const std::string machine = services_.machine();
  if (!machine.empty())
    services_.analytics.designEvent("Machines:" + machine + ":purchased", static_cast<double>(amount));
}

std::optional<double> Purchases::spendAmount(const StoreProduct& product) const {
  if (!services_.device.isApple || !product.priceNum) return std::nullopt;
  const auto factor = countryFactor(services_.model.record().location);
  if (!factor) return std::nullopt;
  // Pounds times 100 gives pence: a price of 9.99 in the US becomes 9.99 * 0.67 * 100 = 669.33.
  return *product.priceNum * *factor * 100;
}

}  // namespace plumora
