// The lobby's background and top bar: the coin balance, the level bar, the piggy
// icon, the menu button and the first-purchase banner with its countdown.

#include "app/button_feedback.h"
#include "app/colors.h"
#include "app/device.h"
#include "app/display_config.h"
#include "app/helpers.h"
#include "app/registries.h"
#include "app/settings.h"
#include "app/sound.h"
#include "app/stats.h"
#include "app/theme.h"
#include "dialogs/dialog_queue.h"
#include "dialogs/popup_menu.h"
#include "engine/display.h"
#include "engine/engine.h"
#include "model/player_model.h"
#include "platform/social.h"
#include "scenes/coin_balance.h"
#include "scenes/level_bar.h"
#include "scenes/lobby.h"
#include "scenes/lobby_parts.h"
#include "scenes/lobby_services.h"
#include "scenes/machine_download.h"
#include "scenes/piggy_bank.h"
#include "scenes/play_selection.h"
#include "shop/shop.h"
#include "slots/jackpots.h"

namespace plumora::lobby {
namespace {

constexpr double kTimerIconScale = 0.7;
constexpr double kTimerTextGap = 20;  // the countdown starts this far right of the icon's centre

// The handler goes on the whole group that CoinBalance::build returns, so a tap anywhere on the
// balance opens the shop, not just one on its buy button.
void buildCoinGroup(LobbyServices& services, const eng::GroupRef& topBar) {
  onTap(CoinBalance::build(services.engine, services.theme, services.buttonFeedback, services.helpers, services.model,
                           topBar)
            .group,
        [&services] {
          press(services);
          services.shop.newShop();
        });
}

// Shows the first-purchase offer while its end time lies ahead and the "Purchases" stat is still
// zero. Otherwise it builds nothing and menu.firstBonus stays as it was. Once built, the banner
// watches the clock through its frame listener and removes itself when the time is up.
void buildFirstPurchaseBanner(LobbyServices& services, const eng::GroupRef& topBar) {
  if (services.timerData.firstPurchase <= services.engine.now() || services.privateStats.get("Purchases")) return;
  auto& d = services.engine.display();
  const Theme& theme = services.theme;
  auto banner = d.newGroup(topBar);
  banner->name = "firstBonus";
  const ThemePicture img = theme.picture("ui.menu.firstBonus");
  banner->x = img.x;
  banner->y = img.y;
  // The group already stands at the theme's position, so the picture goes in at 0, 0. Passing
  // `img` as it is would apply the offset twice: an entry at x 300 would land at 600.
  picture(d, banner, ThemePicture{img.img, img.width, img.height, 0, 0}, "firstBonus.bg");
  const ThemeText timer = theme.text("ui.menu.firstBonus.timer");
  auto icon = d.newImage(banner, theme.string("ui.menu.firstBonus.timer.img"));
  icon->name = "firstBonus.icon";
  icon->xScale = icon->yScale = kTimerIconScale;
  auto countdown = text(d, banner, timer, "00:00", "firstBonus.text");
  // With its left edge as anchor the countdown grows to the right when the digits change width,
  // and its start stays put beside the icon.
  countdown->anchorX = 0;
  // The icon and the countdown sit together, centred on the banner's strip.
  const double pairWidth = kTimerTextGap + countdown->width();
  // The pair runs from the icon's centre to the countdown's right edge. With a text 60 wide it
  // measures 80, so the icon lands 40 left of timer.x and the text spans from 20 left to 40 right
  // of it. The width is that of "00:00", measured once.
  icon->x = timer.x - pairWidth / 2;
  icon->y = timer.y;
  countdown->x = icon->x + kTimerTextGap;
  services.menu.firstBonus = banner;

  eng::WeakObj weakBanner = banner;
  std::weak_ptr<eng::Text> weakText = countdown;
  services.engine.runtime().addEnterFrame(
      [&services, weakBanner, weakText] {
        auto b = weakBanner.lock();
        auto t = weakText.lock();
        if (!b || !t) return;
        // Expiry is tested before the text is written, so a countdown that has run out is never
        // shown.
        if (services.timerData.firstPurchase <= services.engine.now()) {
          b->removeSelf();
          return;
        }
        t->setText(services.helpers.returnTimer(services.timerData.firstPurchase));
      },
      banner);

  services.buttonFeedback.attach(banner);
  onTap(banner, [&services] {
    press(services);
    // The offer takes the queue over.
    if (!services.dialogs.hasTemplate(DialogType::firstPurchase)) return;
    // The template is looked up first because replaceAll discards what is waiting: without a
    // template the queue keeps its entries.
    services.dialogs.replaceAll({FirstPurchaseDialog{}});
    services.dialogs.processDialogs();
  });
}

}  // namespace

// Needs menu.bg and menu.ui to be set beforehand and builds nothing when either is gone. Parts are
// added from back to front, so the bar's picture comes before the icons that lie on it.
void buildTopBar(LobbyServices& services) {
  auto& d = services.engine.display();
  const Theme& theme = services.theme;
  const ScreenMetrics& s = services.screen;
  auto bgLayer = services.menu.bg.lock();
  auto ui = services.menu.ui.lock();
  if (!bgLayer || !ui) return;

  const ThemePicture bg = theme.picture("ui.menu.bg");
  auto background = d.newImageRect(bgLayer, bg.img, bg.width, bg.height);
  background->name = "menu.background";
  background->x = s.centerX;
  background->y = s.centerY;

  // The bar and everything in it scale together to the screen's width.
  const ThemePicture bar = theme.picture("ui.menu.topBar");
  // A bar 1000 wide and 100 high on a screen 1500 wide gets scale 1.5. Its centre then sits 75
  // below the screen's top, which puts its upper edge exactly on that top.
  const double scale = s.w / bar.width;
  auto topBar = d.newGroup(ui);
  topBar->name = "menu.topBar";
  topBar->xScale = topBar->yScale = scale;
  topBar->x = s.centerX;
  topBar->y = s.top + bar.height * scale / 2;
  auto barImg = d.newImageRect(topBar, bar.img, bar.width, bar.height);
  barImg->name = "menu.topBar.bg";
  // Taps on bare parts of the bar end here instead of reaching what lies beneath it.
  barImg->addTapListener([](eng::TapEvent&) { return true; });

  buildCoinGroup(services, topBar);
  services.levelGroup = LevelBar::newLevelBar(services.engine, services.registries, services.model, topBar, theme);

  const ThemePicture pig = theme.picture("ui.piggy.bg");
  auto piggy = d.newImageRect(topBar, pig.img, pig.width, pig.height);
  piggy->name = "piggy";
  // Positions inside the bar are in its own unscaled units, counted from its centre.
  piggy->x = theme.number("ui.piggy.x", 0);
  piggy->y = theme.number("ui.piggy.y", 0);
  services.buttonFeedback.attach(piggy);
  onTap(piggy, [&services] {
    press(services);
    services.piggyBank.open();
  });

  const ThemePicture btn = theme.picture("ui.menuBtn.bg");
  auto menuBtn = d.newImageRect(topBar, btn.img, btn.width, btn.height);
  menuBtn->name = "menuBtn";
  menuBtn->x = theme.number("ui.menuBtn.x", 0);
  menuBtn->y = theme.number("ui.menuBtn.y", 0);
  services.buttonFeedback.attach(menuBtn);
  // A shared pointer to the button inside the button's own listener would keep it alive, hence the
  // weak one.
  eng::WeakObj weakBtn = menuBtn;
  onTap(menuBtn, [&services, weakBtn] {
    if (auto b = weakBtn.lock()) openMenu(services, b);
  });

  std::weak_ptr<eng::Group> weakBar = topBar;
  // The lobby may be left before the delay is over, so the bar is checked again when the timer
  // fires. The offer's conditions are judged at that moment too, not when the bar is built.
  services.registries.timer(LobbyScene::kFirstBonusAfterMs, [&services, weakBar](eng::TimerEvent&) {
    auto b = weakBar.lock();
    if (b && !b->isRemoved()) buildFirstPurchaseBanner(services, b);
  });
}

}  // namespace plumora::lobby
