// The shop screen `shop`: the five packs with amount, bonus, total and store price,
// the current sale's banner with its countdown, and the pack purchase `buyCoins`.
// Leaving by the close button leads to the piggy bank offer; a purchase closes the
// shop (and an offer it was bought from) and shows the purchase confirmation.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "dialogs/templates.h"
#include "engine/group.h"
#include "model/signal.h"
#include "shop/sales.h"

namespace plumora {

class DialogQueue;
class Helpers;
class PiggyBank;
class Purchases;

struct ShopServices {
  const DialogServices& dialog;
  DialogQueue& queue;
  DialogTemplates& templates;
  Helpers& helpers;
  Purchases& purchases;
  Sales& sales;
  PiggyBank& piggyBank;
  std::function<std::vector<CoinPack>()> packs;
  std::function<const std::optional<nlohmann::json>&()> remoteSale;
};

class Shop {
public:
  static constexpr double kBlackoutInMs = 200, kGrowMs = 300, kGrowDelayMs = 200, kCloseMs = 300;
  static constexpr double kAfterPurchaseMs = 200;
  static constexpr int kShowerCoins = 120;
  static constexpr double kTimerGap = 30, kCountdownGap = 20, kBannerAlpha = 0.5;

  explicit Shop(ShopServices services) : s_(std::move(services)) {}

  /// `newShop`: brings the sale up to date, builds the shop in `parent` (null: above the
  /// scenes) and keeps it as `theShop`.
  eng::GroupRef newShop(const eng::GroupRef& parent = nullptr);
  /// `closeShop`: with `piggy` the piggy bank offer opens afterwards.
  void closeShop(bool piggy);
  /// `buyCoins`: buys pack `pack` and, once the store reports it bought, `coins` are paid.
  void buyCoins(int pack, int64_t coins);
  /// `theShop`, while it is open.
  eng::GroupRef theShop() const { return shop_.lock(); }
  bool isOpen() const { return static_cast<bool>(theShop()); }

private:
  void buildRow(const eng::GroupRef& shop, int pack);
  void buildBanner(const eng::GroupRef& shop);
  void bought(int64_t coins);

  ShopServices s_;
  std::weak_ptr<eng::Group> shop_;
  std::weak_ptr<eng::DisplayObject> blackout_;
  Lifetime lifetime_;
};

}  // namespace plumora
