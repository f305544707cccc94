/*
 * Builds the shop screen, runs its sale countdown and presents a finished pack purchase. newShop()
 * updates the sale first and then builds the rows and the banner from it. A tap on a row goes
 * through buyCoins() to Purchases, which credits the coins and calls back; bought() then plays the
 * effects and, after a short delay, swaps the shop for the confirmation dialog. The shop and its
 * blackout are held weakly, so the display decides how long they live.
 */
#include "shop/shop.h"

#include "app/display_config.h"
#include "app/helpers.h"
#include "app/registries.h"
#include "app/sound.h"
#include "app/theme.h"
#include "dialogs/coin_shower.h"
#include "dialogs/dialog_queue.h"
#include "dialogs/templates_parts.h"
#include "engine/engine.h"
#include "scenes/piggy_bank.h"
#include "shop/price_wait.h"
#include "shop/purchases.h"

namespace plumora {
namespace {

constexpr const char* kStore = "store";

}  // namespace

eng::GroupRef Shop::newShop(const eng::GroupRef& parent) {
  // Only one shop is open at a time: a second call returns the first one and ignores `parent`.
  if (auto open = theShop()) return open;
  const DialogServices& d = s_.dialog;
  const ScreenMetrics& screen = s_.queue.screen();
  eng::Display& display = d.engine.display();
  // Must come before the rows and the banner, which read the current sale as they are built.
  s_.sales.checkSales(s_.remoteSale());

  auto blackout = display.newImageRect(parent, "images/dialogs/blackout.png", screen.w, screen.h);
  blackout->name = "shop.blackout";
  blackout->x = screen.centerX;
  blackout->y = screen.centerY;
  blackout->alpha = 0;
  blackout->isHitTestable = true;
  // Returning true consumes the event, so the scene below the blackout does not get it.
  blackout->addTapListener([](eng::TapEvent&) { return true; });
  blackout->addTouchListener([](eng::TouchEvent&) { return true; });
  eng::TweenDef in;
  in.time = kBlackoutInMs;
  in.alpha = 1;
  d.registries.transition(blackout, in);
  blackout_ = blackout;

  auto shop = display.newGroup(parent);
  shop->name = "shop";
  shop_ = shop;
  auto bg = dialogParts::picture(d, shop, d.theme.picture(std::string(kStore) + ".bg"));
  bg->name = "shop.bg";
  bg->isHitTestable = true;
  bg->addTapListener([](eng::TapEvent&) { return true; });
  for (int i = 1; i <= 5; ++i) buildRow(shop, i);
  buildBanner(shop);

  auto close = dialogParts::picture(d, shop, std::string(kStore) + ".closeBtn");
  close->name = "shop.close";
  d.engine.input().keys().add(close, eng::KeyRole::cancel);
  dialogParts::button(d, close, [this] { closeShop(true); });

  shop->x = screen.centerX;
  shop->y = screen.centerY;
  // The shop starts transparent at a tenth of its size. Its delay of 200 ms equals the blackout's
  // fade, so it grows once the background is dark.
  shop->xScale = shop->yScale = 0.1;
  shop->alpha = 0;
  eng::TweenDef grow;
  grow.time = kGrowMs;
  grow.delay = kGrowDelayMs;
  grow.xScale = grow.yScale = 1;
  grow.alpha = 1;
  grow.ease = eng::easing::outBack;
  d.registries.transition(shop, grow);
  return shop;
}

void Shop::buildRow(const eng::GroupRef& shop, int pack) {
  const DialogServices& d = s_.dialog;
  const Theme& theme = d.theme;
  const std::string t = kStore;
  const std::string name = "shop.row" + std::to_string(pack);
  const PackOffer offer = s_.sales.shopOffer(s_.packs(), pack);

  auto row = d.engine.display().newGroup(shop);
  row->name = name;
  // Rows are evenly spaced: with a firstRowY of -200 and a margin of 90, pack 3 lies at -200 + 2 *
  // 90 = -20.
  row->y = theme.number(t + ".firstRowY", 0) + (pack - 1) * theme.number(t + ".margin", 0);
  dialogParts::text(d, row, t + ".amount", Helpers::addThous(offer.amount))->name = name + ".amount";
  auto bonus = dialogParts::text(d, row, t + ".bonus", Helpers::addThous(offer.bonus) + "%");
  bonus->name = name + ".bonus";
  if (const double w = theme.number(t + ".bonus.width", 0); w > 0) Helpers::checkWidth(*bonus, w, 0, true);
  dialogParts::text(d, row, t + ".total", Helpers::addThous(offer.total))->name = name + ".total";

  auto button = d.engine.display().newGroup(row);
  button->name = name + ".buy";
  button->x = theme.number(t + ".button.x", 0);
  button->y = theme.number(t + ".button.y", 0);
  dialogParts::picture(d, button, ThemePicture{theme.string(t + ".button.img"), 0, 0, 0, 0});
  auto label = d.engine.display().newText(button, theme.text(t + ".button").textDef());
  label->name = name + ".price";
  label->x = label->y = 0;
  // The total is fixed when the row is built, so the purchase promises the number the player sees
  // even if the sale changes while the shop is open.
  const int64_t total = offer.total;
  dialogParts::button(d, button, [this, pack, total] {
    // Until the store has given a price for the pack, a tap does nothing.
    if (s_.purchases.packPrice(pack)) buyCoins(pack, total);
  });
  // Held weakly so that waiting for the price does not keep the label of a closed shop alive.
  std::weak_ptr<eng::Text> weakLabel = label;
  waitForPrice(
      d.engine, s_.purchases, label, button, 0, 0, name + ".activity",
      [this, pack] { return s_.purchases.packPrice(pack); },
      [weakLabel](const std::string& price) {
        if (auto l = weakLabel.lock()) l->setText(price);
      });
}

// An ended sale gets no banner, one without an end time gets its text only, and a timed one also
// gets the timer icon and the countdown.
void Shop::buildBanner(const eng::GroupRef& shop) {
  const DialogServices& d = s_.dialog;
  const Sale& sale = s_.sales.current();
  const int64_t now = d.engine.now();
  if (sale.time && *sale.time < now) return;
  const std::string t = kStore;
  auto banner = d.engine.display().newGroup(shop);
  banner->name = "shop.sale";
  auto text = dialogParts::text(d, banner, t + ".sale", sale.text);
  text->name = "shop.sale.text";
  if (!sale.time) return;
  auto icon = d.engine.display().newImage(banner, "images/icons/timer.png");
  icon->name = "shop.sale.timer";
  icon->alpha = kBannerAlpha;
  // Items are laid out left to right by half widths: with the text at 0 and 400 wide and an icon
  // 40 wide, the icon's centre is at 200 + 30 + 20 = 250 and the countdown starts at 250 + 20 + 20
  // = 290.
  icon->x = text->x + text->width() / 2 + kTimerGap + icon->width() / 2;
  icon->y = text->y;
  eng::TextDef def = d.theme.text(t + ".sale").textDef(eng::TextAlign::left);
  auto countdown = d.engine.display().newText(banner, def);
  countdown->name = "shop.sale.countdown";
  countdown->setText("00:00:00");
  countdown->anchorX = 0;
  countdown->alpha = kBannerAlpha;
  countdown->x = icon->x + icon->width() / 2 + kCountdownGap;
  countdown->y = text->y;
  s_.sales.markOld();
  // Copied because `sale` refers to the current sale inside Sales, which may be replaced while the
  // banner is still counting.
  const int64_t end = *sale.time;
  std::weak_ptr<eng::Group> weakBanner = banner;
  std::weak_ptr<eng::Text> weakCountdown = countdown;
  // The handle exists only after addEnterFrame() has returned, so the callback shares a holder
  // that is filled then and uses it to remove itself at the end.
  auto listener = std::make_shared<eng::ListenerHandle>();
  eng::Engine& engine = d.engine;
  Helpers& helpers = s_.helpers;
  *listener = engine.runtime().addEnterFrame(
      [&engine, &helpers, weakBanner, weakCountdown, end, listener] {
        auto b = weakBanner.lock();
        auto c = weakCountdown.lock();
        if (!b || !c || b->isRemoved()) return;
        if (end <= engine.now()) {
          b->removeSelf();
          engine.runtime().remove(*listener);
          return;
        }
        c->setText(helpers.returnTimer(end));
      },
      banner);
}

void Shop::closeShop(bool piggy) {
  auto shop = theShop();
  if (!shop) return;
  // Cleared before the animation: from here the shop counts as closed, a second close does
  // nothing, and newShop() can build a new one while this one shrinks.
  shop_.reset();
  const DialogServices& d = s_.dialog;
  eng::TweenDef fade;
  fade.time = kCloseMs;
  fade.alpha = 0;
  if (auto b = blackout_.lock()) d.registries.transition(b, fade);
  eng::TweenDef shrink;
  shrink.time = kCloseMs;
  shrink.alpha = 0;
  shrink.xScale = shrink.yScale = 0.1;
  shrink.ease = eng::easing::inBack;
  // The animation keeps its own references, so a shop opened in the meantime does not lose its
  // blackout when this one is removed.
  std::weak_ptr<eng::DisplayObject> weakBlackout = blackout_;
  eng::WeakObj weakShop = shop;
  shrink.onComplete = [weakBlackout, weakShop] {
    if (auto b = weakBlackout.lock()) b->removeSelf();
    if (auto s = weakShop.lock()) s->removeSelf();
  };
  d.registries.transition(shop, shrink);
  // Nothing in the closing shop answers taps any more.
  shop->isHitTestable = false;
  if (auto b = blackout_.lock()) b->isHitTestable = false;
  // The offer is asked for at once, not when the shrinking has finished.
  if (piggy) s_.piggyBank.open();
}

void Shop::buyCoins(int pack, int64_t coins) {
  s_.purchases.iapPurchase(s_.purchases.packProduct(pack), coins, lifetime_.guard([this](const Bought& b) {
    // Purchases has already credited the coins, so this only presents them. It passes on the
    // credited number, not the promised one, and shows nothing when that is 0.
    if (b.status == PurchaseStatus::completed && b.coins > 0) bought(b.coins);
  }));
}

void Shop::bought(int64_t coins) {
  const DialogServices& d = s_.dialog;
  d.sound.playEffect("sfx/coin-drop");
  d.sound.playEffect("sfx/coin-drop1");
  CoinShowerDef shower;
  shower.coins = kShowerCoins;
  coinShower(d.engine, d.registries, s_.queue.screen(), shower);
  d.registries.timer(kAfterPurchaseMs, lifetime_.guard([this, coins](eng::TimerEvent&) {
    // Does nothing when no shop is open, as with a pack bought from an offer dialog. That dialog
    // is closed next, before the confirmation takes its place in the queue.
    closeShop(false);
    if (auto open = s_.queue.dialog.lock())
      if (!open->closing() && !open->removed()) open->closeDialog(false);
    s_.purchases.removeLoader();
    HostRef host = s_.queue.createDialog();
    if (auto g = host->group()) {
      g->x = s_.queue.screen().centerX;
      g->y = s_.queue.screen().centerY;
    }
    s_.templates.purchaseSuccessful(host, DialogEntry{PurchaseSuccessfulDialog{coins}});
    s_.queue.dialog = host;
  }));
}

}  // namespace plumora
