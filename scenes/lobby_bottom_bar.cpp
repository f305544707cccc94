// The lobby's bottom bar: the daily-bonus countdown that queues the daily wheel,
// the lobby bonus with its pulse, its one-time collect and the coin fountain, and
// the social banner (connect, or invite friends).
#include <functional>

#include "app/game.h"
#include "engine/display.h"
#include "engine/engine.h"
#include "scenes/lobby.h"
#include "scenes/lobby_parts.h"

namespace plumora::lobby {
namespace {

constexpr double kPulseMs = 1000;
constexpr double kPulseHigh = 1.1, kPulseLow = 0.9;
constexpr double kCollectDelayMs = 700;
constexpr double kTimerGap = 8;  // between a countdown's icon and its figure
constexpr double kCoinGap = 6;   // between the coin and the amount

struct FountainDef {
  static constexpr int kCoins = 80;
  static constexpr int kMinSize = 40, kMaxSize = 80;
  static constexpr double kStartScale = 0.2;
  static constexpr double kFlipStepMs = 5;  // coin i starts flipping after i × this
  static constexpr double kFlipMs = 300;
  static constexpr int kMinStepMs = 5, kMaxStepMs = 15;  // coin i leaves after i × (5..15) ms
  static constexpr int kSway = 250;                      // sideways swing, either way
  static constexpr double kSwayMs = 300;
  static constexpr double kRiseMs = 600;
  static constexpr double kAboveTopBar = 100;
};

/// A countdown (timer icon and figure) or an amount (coin and figure) centred at the entry.
struct IconLine {
  eng::GroupRef group;
  std::shared_ptr<eng::Image> icon;
  std::shared_ptr<eng::Text> figure;
  double iconWidth = 0, gap = 0;

  /// Re-centres the pair after the figure changed.
  void layout() const {
    const double total = iconWidth + gap + figure->width();
    icon->x = -total / 2 + iconWidth / 2;
    figure->x = -total / 2 + iconWidth + gap;
  }
  void set(const std::string& value) {
    if (figure->text() == value) return;
    figure->setText(value);
    layout();
  }
};

IconLine iconLine(Game& game, const eng::GroupRef& parent, const std::string& key, const std::string& value,
                  double iconScale, double gap, const std::string& name) {
  auto& d = game.engine.display();
  const ThemeText t = game.theme.text(key);
  IconLine line;
  line.group = d.newGroup(parent);
  line.group->name = name;
  line.group->x = t.x;
  line.group->y = t.y;
  line.icon = d.newImage(line.group, game.theme.string(key + ".img"));
  line.icon->xScale = line.icon->yScale = iconScale;
  line.iconWidth = line.icon->width() * iconScale;
  line.figure = text(d, line.group, ThemeText{t.font, t.size, 0, 0, t.color}, value, name + ".text");
  line.figure->anchorX = 0;
  line.gap = gap;
  line.layout();
  return line;
}

eng::GroupRef bonusTile(Game& game, const eng::GroupRef& bar, const std::string& key, const std::string& name) {
  auto& d = game.engine.display();
  const ThemePicture p = game.theme.picture(key);
  auto tile = d.newGroup(bar);
  tile->name = name;
  tile->x = p.x;
  tile->y = p.y;
  picture(d, tile, ThemePicture{p.img, p.width, p.height, 0, 0}, name + ".bg");
  return tile;
}

void buildDailyBonus(Game& game, const eng::GroupRef& bar) {
  const std::string key = "ui.menu.bottomBar.dailyBonus";
  auto tile = bonusTile(game, bar, key, "dailyBonus");
  auto& d = game.engine.display();
  text(d, tile, game.theme.text(key + ".title"), "DAILY BONUS", "dailyBonus.title");
  auto countdown =
      std::make_shared<IconLine>(iconLine(game, tile, key + ".timer", "0:00:00", 1, kTimerGap, "dailyBonus.timer"));
  countdown->group->isVisible = false;
  game.menu.dailyBonus = tile;
  // The wheel's timer rule is the model's; the tile shows the countdown and asks it each frame.
  game.engine.runtime().addEnterFrame(
      [&game, countdown] {
        const int64_t due = game.timerData.dailyBonus;
        if (due > game.engine.now()) {
          countdown->group->isVisible = true;
          countdown->set(game.helpers.returnTimer(due));
        } else {
          countdown->group->isVisible = false;
          game.model.pollDailyBonus();
        }
      },
      tile);
}

void pulse(Game& game, const eng::WeakObj& weak, bool up) {
  auto obj = weak.lock();
  if (!obj || obj->isRemoved()) return;
  eng::TweenDef def;
  def.time = kPulseMs;
  def.xScale = def.yScale = up ? kPulseHigh : kPulseLow;
  def.ease = eng::easing::inOutExpo;
  def.onComplete = [&game, weak, up] { pulse(game, weak, !up); };
  game.registries.transition(obj, std::move(def));
}

void flip(Game& game, const eng::WeakObj& weak, bool toBack) {
  auto obj = weak.lock();
  if (!obj || obj->isRemoved()) return;
  eng::TweenDef def;
  def.time = FountainDef::kFlipMs;
  def.xScale = toBack ? -1 : 1;
  def.onComplete = [&game, weak, toBack] { flip(game, weak, !toBack); };
  game.registries.transition(obj, std::move(def));
}

/// 80 coins rising from the tile to above the top bar, swinging sideways and flipping.
void coinFountain(Game& game, const eng::GroupRef& bar, const eng::GroupRef& tile, double tileWidth) {
  auto& d = game.engine.display();
  auto& random = game.engine.random();
  // Where the coins end: 100 above the top bar's centre, in the bottom bar's units.
  const ThemePicture topBar = game.theme.picture("ui.menu.topBar");
  const double topBarY = game.screen.top + topBar.height * game.screen.w / topBar.width / 2;
  const double endY = (topBarY - FountainDef::kAboveTopBar - bar->y) / bar->yScale;
  for (int i = 1; i <= FountainDef::kCoins; ++i) {
    const int side = random.random(FountainDef::kMinSize, FountainDef::kMaxSize);
    auto coin = d.newGroup(nullptr);
    bar->insert(0, coin);  // behind the bar's other contents
    coin->name = "fountainCoin";
    const double spread = tileWidth / 4;
    coin->x = tile->x + (random.random() * 2 - 1) * spread;
    coin->y = tile->y;
    coin->xScale = coin->yScale = FountainDef::kStartScale;
    coin->rotation = random.random(0, 359);
    auto face = d.newImageRect(coin, "images/icons/coin.png", side, side);

    eng::WeakObj weakFace = face;
    game.registries.timer(i * FountainDef::kFlipStepMs,
                          [&game, weakFace](eng::TimerEvent&) { flip(game, weakFace, true); });

    const int sway = random.random(-FountainDef::kSway, FountainDef::kSway);
    const double k = i * random.random(FountainDef::kMinStepMs, FountainDef::kMaxStepMs);
    const double startX = coin->x;
    eng::TweenDef out;
    out.time = FountainDef::kSwayMs;
    out.delay = k;
    out.x = startX - sway;
    out.ease = eng::easing::outQuad;
    game.registries.transition(coin, out);
    eng::TweenDef back;
    back.time = FountainDef::kSwayMs;
    back.delay = k + FountainDef::kSwayMs;
    back.x = startX + sway;
    back.ease = eng::easing::inQuad;
    game.registries.transition(coin, back);
    eng::TweenDef rise;
    rise.time = FountainDef::kRiseMs;
    rise.delay = k;
    rise.y = endY;
    rise.xScale = rise.yScale = 1;
    eng::WeakObj weakCoin = coin;
    rise.onComplete = [weakCoin] {
      if (auto c = weakCoin.lock()) c->removeSelf();
    };
    game.registries.transition(coin, rise);
  }
}

void buildMainBonus(Game& game, const eng::GroupRef& bar) {
  const std::string key = "ui.menu.bottomBar.mainBonus";
  auto tile = bonusTile(game, bar, key, "mainBonus");
  auto& d = game.engine.display();
  auto title = text(d, tile, game.theme.text(key + ".title"), "COLLECT BONUS", "mainBonus.title");
  auto countdown =
      std::make_shared<IconLine>(iconLine(game, tile, key + ".timer", "0:00:00", 1, kTimerGap, "mainBonus.timer"));
  countdown->group->isVisible = false;
  const double coinScale = game.theme.number(key + ".coins.scale", 0.6);
  const int64_t amount = game.model.lobbyBonusAmount();
  auto coins = iconLine(game, tile, key + ".coins", Helpers::addThous(amount), coinScale, kCoinGap, "mainBonus.amount");
  pulse(game, coins.group, true);
  game.menu.mainBonus = tile;
  const double tileWidth = game.theme.picture(key).width;

  std::weak_ptr<eng::Text> weakTitleText = title;
  eng::WeakObj weakAmount = coins.group;
  std::weak_ptr<eng::Group> weakTile = tile, weakBar = bar;
  game.engine.runtime().addEnterFrame(
      [&game, weakTitleText, weakAmount, countdown, weakTile] {
        auto t = weakTile.lock();
        auto titleText = weakTitleText.lock();
        auto amountGroup = weakAmount.lock();
        if (!t || !titleText || !amountGroup) return;
        const int64_t now = game.engine.now();
        const int64_t due = game.timerData.mainBonus;
        if (due > now) {
          countdown->group->isVisible = true;
          countdown->set(game.helpers.returnTimer(due));
          amountGroup->isVisible = false;
          titleText->setText("NEXT BONUS");
          t->setFlag("canCollect", false);
        } else if (due < now) {
          countdown->group->isVisible = false;
          amountGroup->isVisible = true;
          titleText->setText("COLLECT BONUS");
          // Between the tap and the credit the bonus is already taken.
          t->setFlag("canCollect", !game.model.lobbyBonusClaimed());
        }
      },
      tile);

  game.buttonFeedback.attach(tile);
  onTap(tile, [&game, weakTile, weakBar, tileWidth] {
    auto t = weakTile.lock();
    auto b = weakBar.lock();
    if (!t || !b || !t->flag("canCollect") || !game.model.claimLobbyBonus()) return;
    t->setFlag("canCollect", false);
    game.sound.playEffect("sfx/coin-drop");
    game.sound.playEffect("sfx/coin-drop1");
    coinFountain(game, b, t, tileWidth);
    // The credit belongs to the game, not the tile: it lands even if the lobby is left meanwhile.
    game.registries.timer(kCollectDelayMs, [&game](eng::TimerEvent&) { game.model.payLobbyBonus(); });
  });
}

void buildBanner(Game& game, const eng::GroupRef& bar) {
  std::string type;
  if (!game.gameSave.facebookID) {
    type = "fbConnect";
  } else if (!game.gameSave.invitesSent) {
    type = "fbInvites";
  } else {
    return;
  }
  auto& d = game.engine.display();
  const std::string key = "ui.menu.bottomBar.banners." + type;
  const ThemePicture p = game.theme.picture(key);
  auto banner = d.newGroup(bar);
  banner->name = "banner";
  banner->setString("type", type);
  banner->x = p.x;
  banner->y = p.y;
  picture(d, banner, ThemePicture{p.img, p.width, p.height, 0, 0}, "banner." + type);
  if (type == "fbConnect") {
    auto amount =
        text(d, banner, game.theme.text(key + ".text"), Helpers::addThous(game.model.facebookBonus()), "banner.text");
    amount->anchorX = 0;
  }
  game.menu.banner = banner;
  game.buttonFeedback.attach(banner);
  onTap(banner, [&game, type] {
    press(game);
    if (type == "fbConnect") {
      game.social.login({"email", "user_friends"});
    }
    // Inviting friends comes with the social network's own module; until then the tap only clicks.
  });
}

}  // namespace

void buildBottomBar(Game& game) {
  auto& d = game.engine.display();
  const ScreenMetrics& s = game.screen;
  auto ui = game.menu.ui.lock();
  if (!ui) return;
  const double barW = game.theme.number("ui.menu.bottomBar.width", 1365);
  const double barH = game.theme.number("ui.menu.bottomBar.height", 118);
  const double scale = s.w / barW;
  auto bar = d.newGroup(ui);
  bar->name = "menu.bottomBar";
  bar->xScale = bar->yScale = scale;
  bar->x = s.centerX;
  bar->y = s.bottom - barH * scale / 2;
  auto band = d.newRect(bar, 0, 0, barW, barH);
  band->name = "menu.bottomBar.band";
  band->alpha = game.theme.number("ui.menu.bottomBar.alpha", 0);

  buildDailyBonus(game, bar);
  buildMainBonus(game, bar);
  buildBanner(game, bar);
}

}  // namespace plumora::lobby
