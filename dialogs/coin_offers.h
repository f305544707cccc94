// The coin offers outside the shop: the first-purchase offer (ten times pack 4 for
// pack 4's price while its countdown runs) and the keep-playing offer (packs 4, 3
// and 2 at the current sale's bonus, with ways on to the shop and the piggy bank).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "dialogs/dialog_queue.h"
#include "dialogs/templates.h"
#include "model/signal.h"
#include "shop/sales.h"

namespace plumora {

class Helpers;
class PiggyBank;
class Purchases;
class Shop;
struct TimerData;

struct OfferServices {
  const DialogServices& dialog;
  DialogQueue& queue;
  DialogTemplates& templates;
  Helpers& helpers;
  Purchases& purchases;
  Sales& sales;
  Shop& shop;
  PiggyBank& piggyBank;
  const TimerData& timerData;
  std::function<std::vector<CoinPack>()> packs;
};

class CoinOffers {
public:
  static constexpr int kOfferPack = 4;
  static constexpr int64_t kOfferFactor = 10;
  static constexpr int kSlots = 3;
  static constexpr double kStrikeHeight = 6, kStrikeWider = 50, kStrikeLeft = 50;
  static constexpr double kIconGap = 30;
  static constexpr double kCoinScale = 0.6, kCoinGap = 10;
  static constexpr double kCloseAfterMs = 200;
  static constexpr int kShowerCoins = 120;

  explicit CoinOffers(OfferServices services) : s_(std::move(services)) {}

  void install();
  void firstPurchase(const HostRef& host, const DialogEntry& entry);
  void keepPlaying(const HostRef& host, const DialogEntry& entry);
  /// The global `keepPlaying()`: the offer in a host of its own, outside the queue; nothing
  /// while the last offer opened less than the player's offer spacing ago.
  HostRef keepPlaying();
  /// An offer may open: none has within the player's offer spacing (game time).
  bool offerDue() const;
  /// The pack slot `slot` (1 to 3) offers.
  static int slotPack(int slot) { return 5 - slot; }

private:
  void buyFirstPurchase(const HostRef& host);

  void offerOpened();

  OfferServices s_;
  Lifetime lifetime_;
  std::optional<double> lastOfferMs_;
};

}  // namespace plumora
