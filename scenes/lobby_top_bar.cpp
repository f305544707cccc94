// The lobby's background and top bar: the coin balance, the level bar, the piggy
// icon, the menu button and the first-purchase banner with its countdown.

#include "app/game.h"
#include "engine/display.h"
#include "engine/engine.h"
#include "scenes/coin_balance.h"
#include "scenes/level_bar.h"
#include "scenes/lobby.h"
#include "scenes/lobby_parts.h"

namespace plumora::lobby {
namespace {

constexpr double kTimerIconScale = 0.7;
constexpr double kTimerTextGap = 20;  // the countdown starts this far right of the icon's centre

void buildCoinGroup(Game& game, const eng::GroupRef& topBar) {
  onTap(CoinBalance::build(game.engine, game.theme, game.buttonFeedback, game.helpers, game.model, topBar).group,
        [&game] { press(game); });
}

void buildFirstPurchaseBanner(Game& game, const eng::GroupRef& topBar) {
  if (game.timerData.firstPurchase <= game.engine.now() || game.privateStats.get("Purchases")) return;
  auto& d = game.engine.display();
  const Theme& theme = game.theme;
  auto banner = d.newGroup(topBar);
  banner->name = "firstBonus";
  const ThemePicture img = theme.picture("ui.menu.firstBonus");
  banner->x = img.x;
  banner->y = img.y;
  picture(d, banner, ThemePicture{img.img, img.width, img.height, 0, 0}, "firstBonus.bg");
  const ThemeText timer = theme.text("ui.menu.firstBonus.timer");
  auto icon = d.newImage(banner, theme.string("ui.menu.firstBonus.timer.img"));
  icon->name = "firstBonus.icon";
  icon->xScale = icon->yScale = kTimerIconScale;
  auto countdown = text(d, banner, timer, "00:00", "firstBonus.text");
  countdown->anchorX = 0;
  // The icon and the countdown sit together, centred on the banner's strip.
  const double pairWidth = kTimerTextGap + countdown->width();
  icon->x = timer.x - pairWidth / 2;
  icon->y = timer.y;
  countdown->x = icon->x + kTimerTextGap;
  game.menu.firstBonus = banner;

  eng::WeakObj weakBanner = banner;
  std::weak_ptr<eng::Text> weakText = countdown;
  game.engine.runtime().addEnterFrame(
      [&game, weakBanner, weakText] {
        auto b = weakBanner.lock();
        auto t = weakText.lock();
        if (!b || !t) return;
        if (game.timerData.firstPurchase <= game.engine.now()) {
          b->removeSelf();
          return;
        }
        t->setText(game.helpers.returnTimer(game.timerData.firstPurchase));
      },
      banner);

  game.buttonFeedback.attach(banner);
  onTap(banner, [&game] {
    press(game);
    // The offer takes the queue over once its dialog is part of the game.
    if (!game.dialogs.hasTemplate(DialogType::firstPurchase)) return;
    game.dialogs.replaceAll({FirstPurchaseDialog{}});
    game.dialogs.processDialogs();
  });
}

}  // namespace

void buildTopBar(Game& game) {
  auto& d = game.engine.display();
  const Theme& theme = game.theme;
  const ScreenMetrics& s = game.screen;
  auto bgLayer = game.menu.bg.lock();
  auto ui = game.menu.ui.lock();
  if (!bgLayer || !ui) return;

  const ThemePicture bg = theme.picture("ui.menu.bg");
  auto background = d.newImageRect(bgLayer, bg.img, bg.width, bg.height);
  background->name = "menu.background";
  background->x = s.centerX;
  background->y = s.centerY;

  // The bar and everything in it scale together to the screen's width.
  const ThemePicture bar = theme.picture("ui.menu.topBar");
  const double scale = s.w / bar.width;
  auto topBar = d.newGroup(ui);
  topBar->name = "menu.topBar";
  topBar->xScale = topBar->yScale = scale;
  topBar->x = s.centerX;
  topBar->y = s.top + bar.height * scale / 2;
  auto barImg = d.newImageRect(topBar, bar.img, bar.width, bar.height);
  barImg->name = "menu.topBar.bg";
  barImg->addTapListener([](eng::TapEvent&) { return true; });

  buildCoinGroup(game, topBar);
  game.levelGroup = LevelBar::newLevelBar(game.engine, game.registries, game.model, topBar, theme);

  const ThemePicture pig = theme.picture("ui.piggy.bg");
  auto piggy = d.newImageRect(topBar, pig.img, pig.width, pig.height);
  piggy->name = "piggy";
  piggy->x = theme.number("ui.piggy.x", 0);
  piggy->y = theme.number("ui.piggy.y", 0);
  game.buttonFeedback.attach(piggy);
  // The piggy bank and the shop open from the bar once they are part of the game.
  onTap(piggy, [&game] { press(game); });

  const ThemePicture btn = theme.picture("ui.menuBtn.bg");
  auto menuBtn = d.newImageRect(topBar, btn.img, btn.width, btn.height);
  menuBtn->name = "menuBtn";
  menuBtn->x = theme.number("ui.menuBtn.x", 0);
  menuBtn->y = theme.number("ui.menuBtn.y", 0);
  game.buttonFeedback.attach(menuBtn);
  eng::WeakObj weakBtn = menuBtn;
  onTap(menuBtn, [&game, weakBtn] {
    if (auto b = weakBtn.lock()) openMenu(game, b);
  });

  std::weak_ptr<eng::Group> weakBar = topBar;
  game.registries.timer(LobbyScene::kFirstBonusAfterMs, [&game, weakBar](eng::TimerEvent&) {
    auto b = weakBar.lock();
    if (b && !b->isRemoved()) buildFirstPurchaseBanner(game, b);
  });
}

}  // namespace plumora::lobby
