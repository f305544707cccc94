// The lobby's bottom bar: the daily-bonus countdown that queues the daily wheel,
// the lobby bonus with its pulse, its one-time collect and the coin fountain, and
// the social banner (connect, or invite friends).
#include <functional>

#include "app/button_feedback.h"
#include "app/colors.h"
#include "app/device.h"
#include "app/display_config.h"
#include "app/helpers.h"
#include "app/pictures.h"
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
#include "scenes/level_bar.h"
#include "scenes/lobby.h"
#include "scenes/lobby_parts.h"
#include "scenes/lobby_services.h"
#include "scenes/machine_download.h"
#include "scenes/piggy_bank.h"
#include "scenes/play_selection.h"
#include "slots/jackpots.h"

namespace plumora::lobby {
namespace {

// Length of one swing, not of the whole cycle: growing to kPulseHigh and shrinking back to
// kPulseLow takes 2000 ms.
constexpr double kPulseMs = 1000;
constexpr double kPulseHigh = 1.1, kPulseLow = 0.9;
// Runs from the tap, not from the last coin: the credit is due at 700 ms, while coins that left
// late may still be rising.
constexpr double kCollectDelayMs = 700;
constexpr double kTimerGap = 8;  // between a countdown's icon and its figure
constexpr double kCoinGap = 6;   // between the coin and the amount

// Coin i waits between 5 × i and 15 × i ms and then rises for 600 ms. Coin 80 therefore leaves
// after 400 to 1200 ms, and the whole shower is over about 1800 ms after the tap.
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
  // iconWidth is the width as drawn, with the icon's scale already applied, because layout() adds
  // it to the figure's width.
  double iconWidth = 0, gap = 0;

  /// Re-centres the pair after the figure changed.
  void layout() const {
    // The icon is placed by its centre and the figure by its left edge. With an icon of 30, a gap
    // of 8 and a figure of 62 the total is 100, so the icon sits at -35 and the figure runs from
    // -12 to 50.
    const double total = iconWidth + gap + figure->width();
    icon->x = -total / 2 + iconWidth / 2;
    figure->x = -total / 2 + iconWidth + gap;
  }
  void set(const std::string& value) {
    // The frame handlers call this on every frame, but the figure changes far less often; equal
    // text skips both the text update and the new layout.
    if (figure->text() == value) return;
    figure->setText(value);
    layout();
  }
};

// Reads the position and font from the theme entry `key` and the icon from `key` + ".img". The
// group takes the position, so the icon and figure are laid out around 0, 0 and can be hidden or
// scaled as one.
IconLine iconLine(LobbyServices& services, const eng::GroupRef& parent, const std::string& key,
                  const std::string& value, double iconScale, double gap, const std::string& name) {
  auto& d = services.engine.display();
  const ThemeText t = services.theme.text(key);
  IconLine line;
  line.group = d.newGroup(parent);
  line.group->name = name;
  line.group->x = t.x;
  line.group->y = t.y;
  line.icon = d.newImage(line.group, services.theme.string(key + ".img"));
  line.icon->xScale = line.icon->yScale = iconScale;
  // width() does not include the scale set just above, so it is multiplied in here.
  line.iconWidth = line.icon->width() * iconScale;
  line.figure = text(d, line.group, ThemeText{t.font, t.size, 0, 0, t.color}, value, name + ".text");
  // layout() computes the figure's left edge, so the text must be anchored there; a centred anchor
  // would push it over the icon.
  line.figure->anchorX = 0;
  line.gap = gap;
  line.layout();
  return line;
}

// The group carries the theme position and the background sits at 0, 0 inside it, so whatever is
// added to the tile later is placed relative to the tile's centre.
eng::GroupRef bonusTile(LobbyServices& services, const eng::GroupRef& bar, const std::string& key,
                        const std::string& name) {
  auto& d = services.engine.display();
  const ThemePicture p = services.theme.picture(key);
  auto tile = d.newGroup(bar);
  tile->name = name;
  tile->x = p.x;
  tile->y = p.y;
  picture(d, tile, ThemePicture{p.img, p.width, p.height, 0, 0}, name + ".bg");
  return tile;
}

void buildDailyBonus(LobbyServices& services, const eng::GroupRef& bar) {
  const std::string key = "ui.menu.bottomBar.dailyBonus";
  auto tile = bonusTile(services, bar, key, "dailyBonus");
  auto& d = services.engine.display();
  text(d, tile, services.theme.text(key + ".title"), "DAILY BONUS", "dailyBonus.title");
  // Shared because the frame handler below goes on using the line after this function has
  // returned.
  auto countdown =
      std::make_shared<IconLine>(iconLine(services, tile, key + ".timer", "0:00:00", 1, kTimerGap, "dailyBonus.timer"));
  // Hidden until the first frame has compared the due time with the clock, so the placeholder
  // figure is not shown.
  countdown->group->isVisible = false;
  services.menu.dailyBonus = tile;
  // Once due, a tap opens the wheel (the lobby has put it at the head of the queue).
  services.engine.input().keys().add(tile);
  onTap(tile, [&services] {
    // A tap during the countdown does nothing at all, not even the press feedback. A due time
    // equal to now already counts as due, as it does in the frame handler.
    if (services.timerData.dailyBonus > services.engine.now()) return;
    press(services);
    // Polled before the queue is processed, so a bonus that fell due after the last frame gets its
    // check before the dialogs run.
    services.model.pollDailyBonus();
    services.dialogs.processDialogs();
  });
  // The wheel's timer rule is the model's; the tile shows the countdown and asks it each frame.
  services.engine.runtime().addEnterFrame(
      [&services, countdown] {
        // Read afresh on each frame, so a new due time brings the countdown back without
        // rebuilding the tile.
        const int64_t due = services.timerData.dailyBonus;
        if (due > services.engine.now()) {
          countdown->group->isVisible = true;
          countdown->set(services.helpers.returnTimer(due));
        } else {
          countdown->group->isVisible = false;
          services.model.pollDailyBonus();
        }
      },
      tile);
}

// Endless: each finished tween starts the opposite one, 1.1, 0.9, 1.1 and so on. The chain holds
// the object weakly and ends at the first step that finds it gone or removed.
void pulse(LobbyServices& services, const eng::WeakObj& weak, bool up) {
  auto obj = weak.lock();
  if (!obj || obj->isRemoved()) return;
  eng::TweenDef def;
  def.time = kPulseMs;
  def.xScale = def.yScale = up ? kPulseHigh : kPulseLow;
  def.ease = eng::easing::inOutExpo;
  def.onComplete = [&services, weak, up] { pulse(services, weak, !up); };
  services.registries.transition(obj, std::move(def));
}

// Moving xScale between 1 and -1 passes through 0, which looks like a coin turning over; a full
// turn takes two calls, 600 ms. It must be given the coin's image and not its group, whose xScale
// the rise tween is changing at the same time.
void flip(LobbyServices& services, const eng::WeakObj& weak, bool toBack) {
  auto obj = weak.lock();
  if (!obj || obj->isRemoved()) return;
  eng::TweenDef def;
  def.time = FountainDef::kFlipMs;
  def.xScale = toBack ? -1 : 1;
  def.onComplete = [&services, weak, toBack] { flip(services, weak, !toBack); };
  services.registries.transition(obj, std::move(def));
}

/// 80 coins rising from the tile to above the top bar, swinging sideways and flipping.
void coinFountain(LobbyServices& services, const eng::GroupRef& bar, const eng::GroupRef& tile, double tileWidth) {
  auto& d = services.engine.display();
  auto& random = services.engine.random();
  // Where the coins end: 100 above the top bar's centre, in the bottom bar's units.
  const ThemePicture topBar = services.theme.picture("ui.menu.topBar");
  // The top bar is scaled to the screen's width, and half its scaled height leads to its centre. A
  // 1000 × 100 picture on a screen 2000 wide is drawn 200 high, so its centre lies 100 below the
  // top edge.
  const double topBarY = services.screen.top + topBar.height * services.screen.w / topBar.width / 2;
  // Undoes the bar's own position and scale. With the top bar's centre at 50, the bar at y 700 and
  // a scale of 2, this gives (50 - 100 - 700) / 2 = -375.
  const double endY = (topBarY - FountainDef::kAboveTopBar - bar->y) / bar->yScale;
  for (int i = 1; i <= FountainDef::kCoins; ++i) {
    // Drawn in the same order whether the coins show or not.
    const int side = random.random(FountainDef::kMinSize, FountainDef::kMaxSize);
    const double spread = tileWidth / 4;
    // random() * 2 - 1 lies between -1 and 1, so coins start within a quarter of the tile's width
    // on either side of its centre: ±100 for a tile 400 wide.
    const double x = tile->x + (random.random() * 2 - 1) * spread;
    const int turn = random.random(0, 359);
    const int sway = random.random(-FountainDef::kSway, FountainDef::kSway);
    // The step is drawn per coin, so the coins do not leave strictly in order: coin 10 with a step
    // of 15 waits 150 ms, coin 20 with a step of 5 only 100 ms.
    const double k = i * random.random(FountainDef::kMinStepMs, FountainDef::kMaxStepMs);
    if (!services.registries.motion.showers()) continue;
    auto coin = d.newGroup(nullptr);
    bar->insert(0, coin);  // behind the bar's other contents
    coin->name = "fountainCoin";
    coin->x = x;
    coin->y = tile->y;
    coin->xScale = coin->yScale = FountainDef::kStartScale;
    coin->rotation = turn;
    auto face = d.newImageRect(coin, pictures::coin, side, side);

    eng::WeakObj weakFace = face;
    // The smallest step for leaving equals the flip step, so the flip is never scheduled later
    // than the coin's departure.
    services.registries.timer(i * FountainDef::kFlipStepMs,
                              [&services, weakFace](eng::TimerEvent&) { flip(services, weakFace, true); });

    const double startX = coin->x;
    eng::TweenDef out;
    out.time = FountainDef::kSwayMs;
    out.delay = k;
    // The sign of sway picks the side. From x 100 with a sway of 200 the coin goes to -100 and
    // then to 300; with -200 it goes to 300 first.
    out.x = startX - sway;
    out.ease = eng::easing::outQuad;
    services.registries.transition(coin, out);
    eng::TweenDef back;
    back.time = FountainDef::kSwayMs;
    // Starts when the first swing ends, since both tweens drive x. Together they last 600 ms, the
    // same as the rise.
    back.delay = k + FountainDef::kSwayMs;
    back.x = startX + sway;
    back.ease = eng::easing::inQuad;
    services.registries.transition(coin, back);
    eng::TweenDef rise;
    rise.time = FountainDef::kRiseMs;
    rise.delay = k;
    rise.y = endY;
    rise.xScale = rise.yScale = 1;
    eng::WeakObj weakCoin = coin;
    // Removing the group also ends the flipping, because flip() checks its image before each new
    // turn.
    rise.onComplete = [weakCoin] {
      if (auto c = weakCoin.lock()) c->removeSelf();
    };
    services.registries.transition(coin, rise);
  }
}

// The frame handler decides whether the bonus can be collected and records it in the tile's
// "canCollect" flag; the tap only reads that flag, claims the bonus with the model and leaves the
// payment to a timer.
void buildMainBonus(LobbyServices& services, const eng::GroupRef& bar) {
  const std::string key = "ui.menu.bottomBar.mainBonus";
  auto tile = bonusTile(services, bar, key, "mainBonus");
  auto& d = services.engine.display();
  auto title = text(d, tile, services.theme.text(key + ".title"), "COLLECT BONUS", "mainBonus.title");
  auto countdown =
      std::make_shared<IconLine>(iconLine(services, tile, key + ".timer", "0:00:00", 1, kTimerGap, "mainBonus.timer"));
  countdown->group->isVisible = false;
  const double coinScale = services.theme.number(key + ".coins.scale", 0.6);
  // Read once, when the bar is built; the frame handler shows or hides this figure but does not
  // rewrite it.
  const int64_t amount = services.model.lobbyBonusAmount();
  auto coins =
      iconLine(services, tile, key + ".coins", Helpers::addThous(amount), coinScale, kCoinGap, "mainBonus.amount");
  pulse(services, coins.group, true);
  services.menu.mainBonus = tile;
  const double tileWidth = services.theme.picture(key).width;

  std::weak_ptr<eng::Text> weakTitleText = title;
  eng::WeakObj weakAmount = coins.group;
  std::weak_ptr<eng::Group> weakTile = tile, weakBar = bar;
  services.engine.runtime().addEnterFrame(
      [&services, weakTitleText, weakAmount, countdown, weakTile] {
        auto t = weakTile.lock();
        auto titleText = weakTitleText.lock();
        auto amountGroup = weakAmount.lock();
        if (!t || !titleText || !amountGroup) return;
        const int64_t now = services.engine.now();
        const int64_t due = services.timerData.mainBonus;
        // When due equals now neither branch runs, and the tile keeps its previous state until the
        // clock moves on.
        if (due > now) {
          countdown->group->isVisible = true;
          countdown->set(services.helpers.returnTimer(due));
          amountGroup->isVisible = false;
          titleText->setText("NEXT BONUS");
          t->setFlag("canCollect", false);
        } else if (due < now) {
          countdown->group->isVisible = false;
          amountGroup->isVisible = true;
          titleText->setText("COLLECT BONUS");
          // Between the tap and the credit the bonus is already taken.
          t->setFlag("canCollect", !services.model.lobbyBonusClaimed());
        }
      },
      tile);

  services.buttonFeedback.attach(tile);
  onTap(tile, [&services, weakTile, weakBar, tileWidth] {
    auto t = weakTile.lock();
    auto b = weakBar.lock();
    // The claim comes last in the condition, so it is attempted only when both groups still exist
    // and the flag allows it.
    if (!t || !b || !t->flag("canCollect") || !services.model.claimLobbyBonus()) return;
    // Cleared at once, so a second tap before the next frame is refused too.
    t->setFlag("canCollect", false);
    services.sound.playEffect("sfx/coin-drop");
    services.sound.playEffect("sfx/coin-drop1");
    coinFountain(services, b, t, tileWidth);
    // The credit belongs to the game, not the tile: it lands even if the lobby is left meanwhile.
    services.registries.timer(kCollectDelayMs, [&services](eng::TimerEvent&) { services.model.payLobbyBonus(); });
  });
}

// The connect banner comes first, the invite banner only once a facebookID is set, and after
// invitesSent there is none. The choice is made while the bar is being built and is not checked
// again here.
void buildBanner(LobbyServices& services, const eng::GroupRef& bar) {
  std::string type;
  if (!services.gameSave.facebookID) {
    type = "fbConnect";
  } else if (!services.gameSave.invitesSent) {
    type = "fbInvites";
  } else {
    return;
  }
  auto& d = services.engine.display();
  const std::string key = "ui.menu.bottomBar.banners." + type;
  const ThemePicture p = services.theme.picture(key);
  auto banner = d.newGroup(bar);
  banner->name = "banner";
  banner->setString("type", type);
  banner->x = p.x;
  banner->y = p.y;
  picture(d, banner, ThemePicture{p.img, p.width, p.height, 0, 0}, "banner." + type);
  if (type == "fbConnect") {
    auto amount = text(d, banner, services.theme.text(key + ".text"), Helpers::addThous(services.model.facebookBonus()),
                       "banner.text");
    amount->anchorX = 0;
  }
  services.menu.banner = banner;
  services.buttonFeedback.attach(banner);
  onTap(banner, [&services, type] {
    press(services);
    if (type == "fbConnect") {
      services.social.login({"email", "user_friends"});
    } else if (services.inviteFriends) {
      services.inviteFriends();
    }
  });
}

}  // namespace

// Needs a live menu.ui group and builds nothing without it. The parts are laid out in the bar's
// design units, and the bar's scale fits them to the screen.
void buildBottomBar(LobbyServices& services) {
  auto& d = services.engine.display();
  const ScreenMetrics& s = services.screen;
  auto ui = services.menu.ui.lock();
  if (!ui) return;
  const double barW = services.theme.number("ui.menu.bottomBar.width", 1365);
  const double barH = services.theme.number("ui.menu.bottomBar.height", 118);
  // One factor for both axes keeps the proportions: a bar 1365 wide on a screen 2730 wide is
  // scaled by 2, so its 118 units of height become 236.
  const double scale = s.w / barW;
  auto bar = d.newGroup(ui);
  bar->name = "menu.bottomBar";
  bar->xScale = bar->yScale = scale;
  bar->x = s.centerX;
  // The bar is placed by its centre, so half the scaled height is taken off to rest its lower edge
  // on the bottom of the screen.
  bar->y = s.bottom - barH * scale / 2;
  // Added before the tiles, so it lies behind them; with the default alpha of 0 it is invisible.
  auto band = d.newRect(bar, 0, 0, barW, barH);
  band->name = "menu.bottomBar.band";
  band->alpha = services.theme.number("ui.menu.bottomBar.alpha", 0);

  buildDailyBonus(services, bar);
  buildMainBonus(services, bar);
  buildBanner(services, bar);
}

}  // namespace plumora::lobby
