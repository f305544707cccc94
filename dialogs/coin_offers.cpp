/*
 * Builds two coin offers into dialog hosts and wires their buttons to purchases, the shop and the
 * piggy bank. install() hands the builders to the dialog queue, which supplies the host; the
 * keepPlaying() without arguments makes its own host and is the one path here that asks offerDue()
 * first. Both builders record their opening time, so either offer holds back the next unqueued
 * one. Prices are filled in later through waitForPrice, and callbacks that run after building hold
 * the host and texts weakly, because the dialog may be gone by then.
 */
#include "dialogs/coin_offers.h"

#include "app/colors.h"
#include "app/display_config.h"
#include "app/helpers.h"
#include "app/pictures.h"
#include "app/registries.h"
#include "app/sound.h"
#include "app/theme.h"
#include "dialogs/coin_shower.h"
#include "dialogs/templates_parts.h"
#include "engine/engine.h"
#include "model/player_settings.h"
#include "model/timer_data.h"
#include "platform/analytics.h"
#include "scenes/piggy_bank.h"
#include "shop/price_wait.h"
#include "shop/purchases.h"
#include "shop/shop.h"

namespace plumora {
namespace {

constexpr const char* kFirst = "ui.dialogs.first";
constexpr const char* kKeep = "ui.dialogs.keepPlaying";
// The trailing space matters: the price is appended straight after it once known.
constexpr const char* kForOnly = "FOR ONLY ";

// Fits the text only when the theme gives a positive width at path.width; a missing entry reads as
// 0 and leaves the text as it was made.
std::shared_ptr<eng::Text> fitted(const DialogServices& d, const eng::GroupRef& parent, const std::string& path,
                                  const std::string& content) {
  auto t = dialogParts::text(d, parent, path, content);
  if (const double w = d.theme.number(path + ".width", 0); w > 0) Helpers::checkWidth(*t, w, 0, true);
  return t;
}

// The offer's panel group and its backdrop (sized by the theme's width and height), which takes
// the taps that miss the offer's buttons.
std::pair<eng::GroupRef, std::shared_ptr<eng::Image>> offerPanel(const DialogServices& d, const eng::GroupRef& g,
                                                                 const std::string& t, const std::string& name) {
  auto panel = d.engine.display().newGroup(g);
  panel->name = name;
  auto bg = dialogParts::picture(
      d, panel,
      ThemePicture{d.theme.string(t + ".bg"), d.theme.number(t + ".width", 0), d.theme.number(t + ".height", 0), 0, 0});
  bg->name = name + ".bg";
  bg->isHitTestable = true;
  return {panel, bg};
}

}  // namespace

void CoinOffers::install() {
  // Returns a function rather than a list, so the theme's pictures are looked up when the queue
  // asks for them. The keys pointer can be kept because both callers pass string constants that
  // live as long as the program.
  const auto pictures = [this](const char* keys) {
    return [this, keys] {
      std::vector<std::string> list = s_.dialog.theme.pictures(keys);
      list.push_back(pictures::coin);  // beside each offer's coins
      return list;
    };
  };
  s_.queue.install(
      DialogType::firstPurchase, [this](const HostRef& host, const DialogEntry& entry) { firstPurchase(host, entry); },
      pictures(kFirst));
  s_.queue.install(
      DialogType::keepPlaying, [this](const HostRef& host, const DialogEntry& entry) { keepPlaying(host, entry); },
      pictures(kKeep));
}

// Due when the spacing is zero or negative, when no offer has opened yet, or when the full spacing
// has passed. With 5 minutes and an offer opened at 100,000 ms, the next is due from 400,000 ms
// on, that moment included. The 60000.0 keeps the product in floating point, so a large setting
// cannot overflow an int.
bool CoinOffers::offerDue() const {
  const int spacing = s_.dialog.playerSettings.get().offerSpacingMinutes;
  return spacing <= 0 || !lastOfferMs_ || s_.dialog.engine.gameMs() - *lastOfferMs_ >= spacing * 60000.0;
}

void CoinOffers::offerOpened() { lastOfferMs_ = s_.dialog.engine.gameMs(); }

void CoinOffers::firstPurchase(const HostRef& host, const DialogEntry&) {
  auto g = host->group();
  if (!g) return;
  // Recorded only once the host is known to have a group, so a dialog that could not be built does
  // not delay the next offer.
  offerOpened();
  const DialogServices& d = s_.dialog;
  const std::string t = kFirst;
  eng::Display& display = d.engine.display();
  std::weak_ptr<DialogHost> weakHost = host;

  auto [panel, bg] = offerPanel(d, g, t, "firstPurchase");
  Sound& sound = d.sound;
  // A tap on the backdrop gives a sound but does not close the offer; closing is left to the close
  // button and the countdown.
  bg->addTapListener([&sound](eng::TapEvent&) {
    sound.playEffect("sfx/slot-press");
    return true;
  });

  const auto packs = s_.packs();
  // Pack numbers start at 1, so pack 4 is at index 3. The index is not checked: packs() must
  // return at least four entries.
  const int64_t was = packs[kOfferPack - 1].amount;
  auto wasText = dialogParts::text(d, panel, t + ".was", Helpers::addThous(was));
  wasText->name = "firstPurchase.was";
  wasText->anchorX = 0;
  if (const double w = d.theme.number(t + ".was.width", 0); w > 0) Helpers::checkWidth(*wasText, w, 0, true);
  // The scale is multiplied in so that the strike follows the text's shown width after the fitting
  // above.
  const double wasWidth = wasText->width() * wasText->xScale;
  // The text is anchored at its left edge while the strike is placed by its centre. For a text at
  // x = 100 and 200 wide, the strike is 250 wide and centred on 100 - 50 + 125 = 175, so it runs
  // from 50 to 300: 50 beyond the text on the left and level with its right end.
  auto strike = display.newRect(panel, wasText->x - kStrikeLeft + (wasWidth + kStrikeWider) / 2, wasText->y,
                                wasWidth + kStrikeWider, kStrikeHeight);
  strike->name = "firstPurchase.strike";
  const Rgb red = Colors{}.red;
  strike->setFillColor(red.r, red.g, red.b);
  auto now = dialogParts::text(d, panel, t + ".now", Helpers::addThous(was * kOfferFactor));
  now->name = "firstPurchase.now";
  now->anchorX = 0;
  if (const double w = d.theme.number(t + ".now.width", 0); w > 0) Helpers::checkWidth(*now, w, 0, true);

  auto price = dialogParts::text(d, panel, t + ".price", kForOnly);
  price->name = "firstPurchase.price";
  const double priceWidth = d.theme.number(t + ".price.width", 0);
  std::weak_ptr<eng::Text> weakPrice = price;
  // The waiting sign sits 30 past the label's right end, measured while the label holds just the
  // prefix. When the price arrives the text gets longer, so it is fitted to the theme's width only
  // then.
  waitForPrice(
      d.engine, s_.purchases, price, panel, price->x + price->width() / 2 + kIconGap, price->y,
      "firstPurchase.activity", [this] { return s_.purchases.packPrice(kOfferPack); },
      [weakPrice, priceWidth](const std::string& p) {
        if (auto l = weakPrice.lock()) {
          l->setText(kForOnly + p);
          if (priceWidth > 0) Helpers::checkWidth(*l, priceWidth, 0, true);
        }
      });

  auto timerIcon =
      dialogParts::picture(d, panel,
                           ThemePicture{d.theme.string(t + ".timer.img"), 0, 0, d.theme.number(t + ".timer.x", 0),
                                        d.theme.number(t + ".timer.y", 0)});
  eng::TextDef def;
  def.font = d.theme.string(t + ".timer.font");
  def.fontSize = d.theme.number(t + ".timer.fontSize", 24);
  auto countdown = display.newText(panel, def);
  countdown->name = "firstPurchase.countdown";
  countdown->setText("00:00");
  countdown->anchorX = 0;
  countdown->x = timerIcon->x + kIconGap;
  countdown->y = timerIcon->y;
  std::weak_ptr<eng::Text> weakCountdown = countdown;
  // The handle exists only after addEnterFrame returns, yet the listener must be able to remove
  // itself; sharing the handle lets the lambda read the value assigned later.
  auto listener = std::make_shared<eng::ListenerHandle>();
  eng::Engine& engine = d.engine;
  Helpers& helpers = s_.helpers;
  const TimerData& timers = s_.timerData;
  *listener = engine.runtime().addEnterFrame(
      [&engine, &helpers, &timers, weakCountdown, weakHost, listener] {
        auto c = weakCountdown.lock();
        auto h = weakHost.lock();
        if (!c || !h || c->isRemoved()) return;
        // firstPurchase is the moment the offer ends, on the engine.now() clock rather than the
        // game time used for offer spacing. Reaching that moment exactly already counts as
        // expired.
        if (timers.firstPurchase > engine.now()) {
          c->setText(helpers.returnTimer(timers.firstPurchase));
          return;
        }
        // Removed before closing, so that expiry is handled once and not again on each following
        // frame. The closing() check leaves a dialog alone that the player is already closing.
        engine.runtime().remove(*listener);
        if (!h->closing()) h->closeDialog(false);
      },
      countdown);

  auto buy = dialogParts::picture(d, panel,
                                  ThemePicture{d.theme.string(t + ".button.bg"), 0, 0,
                                               d.theme.number(t + ".button.x", 0), d.theme.number(t + ".button.y", 0)});
  buy->name = "firstPurchase.buy";
  // The event is logged on each tap, even one that buyFirstPurchase then ignores because a
  // purchase is waiting.
  dialogParts::button(d, buy, [this, weakHost] {
    s_.dialog.analytics.designEvent("Dialogs:first purchase:buy");
    if (auto h = weakHost.lock()) buyFirstPurchase(h);
  });

  auto close = dialogParts::picture(d, panel,
                                    ThemePicture{d.theme.string(t + ".close.bg"), 0, 0,
                                                 d.theme.number(t + ".close.x", 0), d.theme.number(t + ".close.y", 0)});
  close->name = "firstPurchase.close";
  // Gives the close button the cancel key role; the keep-playing offer does the same with its own.
  d.engine.input().keys().add(close, eng::KeyRole::cancel);
  dialogParts::button(d, close, [this, weakHost] {
    s_.dialog.analytics.designEvent("Dialogs:first purchase:closed");
    if (auto h = weakHost.lock())
      if (!h->closing()) h->closeDialog(true);
  });
}

void CoinOffers::buyFirstPurchase(const HostRef& host) {
  // A second tap while this product's purchase is still waiting must not start another one.
  if (s_.purchases.waiting(s_.purchases.packProduct(kOfferPack))) return;
  // Worked out again from the current packs at the tap, with the same factor as the figure shown:
  // a pack of 30,000 becomes 300,000.
  const int64_t offer = s_.packs()[kOfferPack - 1].amount * kOfferFactor;
  std::weak_ptr<DialogHost> weakHost = host;
  s_.purchases.iapPurchase(s_.purchases.packProduct(kOfferPack), offer,
                           lifetime_.guard([this, weakHost](const Bought& b) {
                             // Any other status, or a purchase that brought no coins, shows no
                             // confirmation and leaves the offer open.
                             if (b.status != PurchaseStatus::completed || b.coins <= 0) return;
                             const DialogServices& d = s_.dialog;
                             d.analytics.designEvent("Dialogs:first purchase:bought");
                             d.sound.playEffect("sfx/coin-drop");
                             d.sound.playEffect("sfx/coin-drop1");
                             // The confirmation gets a host of its own, since the offer's host is
                             // still open beneath it until the timer below closes it. It reports
                             // b.coins, the amount from the purchase result, not the amount asked
                             // for.
                             HostRef confirm = s_.queue.createDialog();
                             if (auto g = confirm->group()) {
                               g->x = s_.queue.screen().centerX;
                               g->y = s_.queue.screen().centerY;
                             }
                             s_.templates.purchaseSuccessful(confirm, DialogEntry{PurchaseSuccessfulDialog{b.coins}});
                             CoinShowerDef shower;
                             shower.coins = kShowerCoins;
                             coinShower(d.engine, d.registries, s_.queue.screen(), shower);
                             // During the 200 ms the player or the countdown may have closed the
                             // offer, so the host is checked again. removeLoader stands outside
                             // that check and runs even when the host is gone.
                             d.registries.timer(kCloseAfterMs, lifetime_.guard([this, weakHost](eng::TimerEvent&) {
                               if (auto h = weakHost.lock())
                                 if (!h->closing() && !h->removed()) h->closeDialog(false);
                               s_.purchases.removeLoader();
                             }));
                           }));
}

void CoinOffers::keepPlaying(const HostRef& host, const DialogEntry&) {
  auto g = host->group();
  if (!g) return;
  offerOpened();
  const DialogServices& d = s_.dialog;
  const std::string t = kKeep;
  eng::Display& display = d.engine.display();
  std::weak_ptr<DialogHost> weakHost = host;

  auto [panel, bg] = offerPanel(d, g, t, "keepPlaying");
  bg->addTapListener([](eng::TapEvent&) { return true; });

  const auto packs = s_.packs();
  const auto& slots = d.theme.at(t + ".iaps");
  for (int slot = 1; slot <= kSlots; ++slot) {
    // Slots 1, 2 and 3 give packs 4, 3 and 2, so the largest pack number comes first.
    const int pack = slotPack(slot);
    const PackOffer offer = s_.sales.packOffer(packs, pack);
    const std::string name = "keepPlaying.slot" + std::to_string(slot);
    auto group = display.newGroup(panel);
    group->name = name;
    // A slot for which the theme lists no position stays at the panel's origin.
    if (slots.is_array() && static_cast<size_t>(slot) <= slots.size()) {
      group->x = slots[slot - 1].value("x", 0.0);
      group->y = slots[slot - 1].value("y", 0.0);
    }
    dialogParts::picture(d, group, t + ".badge");
    auto free = dialogParts::text(d, group, t + ".free", Helpers::addThous(offer.bonus) + "% FREE!");
    free->name = name + ".free";
    free->rotation = d.theme.number(t + ".free.angle", 0);
    auto coins = fitted(d, group, t + ".coins", Helpers::addThous(offer.total));
    coins->name = name + ".coins";
    // The icon and the figure 10 px to its right, centred together on the theme's position.
    auto coinIcon = display.newImage(group, pictures::coin);
    coinIcon->xScale = coinIcon->yScale = kCoinScale;
    const double iconWidth = coinIcon->width() * kCoinScale, textWidth = coins->width() * coins->xScale;
    // Icon, gap and figure are treated as one block centred on coins->x. With an icon 30 wide
    // after scaling, a gap of 10 and a text of 160, the block is 200 wide: around x = 0 the icon's
    // centre is at -85 and the text runs from -60 to 100.
    const double left = coins->x - (iconWidth + kCoinGap + textWidth) / 2;
    coinIcon->x = left + iconWidth / 2;
    coinIcon->y = coins->y;
    // Must come after left is computed: until here coins->x is the theme's centre position, from
    // here on it is the text's left edge.
    coins->anchorX = 0;
    coins->x = left + iconWidth + kCoinGap;

    auto button = display.newGroup(group);
    button->name = name + ".buy";
    button->x = d.theme.number(t + ".price.x", 0);
    button->y = d.theme.number(t + ".price.y", 0);
    dialogParts::picture(d, button, ThemePicture{d.theme.string(t + ".price.bg"), 0, 0, 0, 0});
    eng::TextDef def;
    def.font = d.theme.string(t + ".price.font");
    def.fontSize = d.theme.number(t + ".price.fontSize", 26);
    auto label = display.newText(button, def);
    label->name = name + ".price";
    const int64_t total = offer.total;
    // Pack and total are copied, so the tap buys the amount drawn on this slot even if the sale
    // has changed since. Before the price is known a tap is logged but buys nothing.
    dialogParts::button(d, button, [this, pack, total] {
      s_.dialog.analytics.designEvent("Dialogs:keep playing:bought:" + std::to_string(pack));
      if (s_.purchases.packPrice(pack)) s_.shop.buyCoins(pack, total);
    });
    std::weak_ptr<eng::Text> weakLabel = label;
    waitForPrice(
        d.engine, s_.purchases, label, button, 0, 0, name + ".activity",
        [this, pack] { return s_.purchases.packPrice(pack); },
        [weakLabel](const std::string& p) {
          if (auto l = weakLabel.lock()) l->setText(p);
        });
  }

  auto more = dialogParts::picture(d, panel, t + ".more");
  more->name = "keepPlaying.more";
  // The offer is told to close before the shop opens; the shop opens even if the host has already
  // gone.
  dialogParts::button(d, more, [this, weakHost] {
    s_.dialog.analytics.designEvent("Dialogs:keep playing:store");
    if (auto h = weakHost.lock())
      if (!h->closing()) h->closeDialog(false);
    s_.shop.newShop();
  });
  auto close = dialogParts::picture(d, panel,
                                    ThemePicture{d.theme.string(t + ".close.bg"), 0, 0,
                                                 d.theme.number(t + ".close.x", 0), d.theme.number(t + ".close.y", 0)});
  close->name = "keepPlaying.close";
  d.engine.input().keys().add(close, eng::KeyRole::cancel);
  // Turning the offer down leads on to the piggy bank.
  dialogParts::button(d, close, [this, weakHost] {
    s_.dialog.analytics.designEvent("Dialogs:keep playing:closed");
    if (auto h = weakHost.lock())
      if (!h->closing()) h->closeDialog(false);
    s_.piggyBank.open();
  });
}

// Returns nullptr when no offer is due. The spacing is checked before a host is created, so a
// refused call leaves nothing behind.
HostRef CoinOffers::keepPlaying() {
  if (!offerDue()) return nullptr;
  HostRef host = s_.queue.createDialog();
  if (auto g = host->group()) {
    g->x = s_.queue.screen().centerX;
    g->y = s_.queue.screen().centerY;
  }
  keepPlaying(host, DialogEntry{KeepPlayingDialog{}});
  // This host did not come from the queue's own run, so it is stored there by hand as its dialog.
  s_.queue.dialog = host;
  return host;
}

}  // namespace plumora
