// The level-up and new-machine dialogs, and the table of the queue's own templates.
#include <memory>
#include <string>
#include <vector>

#include "app/button_feedback.h"
#include "app/helpers.h"
#include "app/pictures.h"
#include "app/registries.h"
#include "app/sound.h"
#include "app/theme.h"
#include "dialogs/templates.h"
#include "dialogs/templates_parts.h"
#include "engine/engine.h"
#include "model/player_model.h"
#include "platform/analytics.h"
#include "slots/jackpots.h"
#include "slots/rules/bets.h"

namespace plumora {

namespace {

constexpr double kEnterBelowY = 600;  ///< panels and buttons rise from here
constexpr double kTitleFromY = -200;
constexpr double kItemSpacing = 160;
// Is 20 less than the spacing of 160, so neighbouring items cannot touch.
constexpr double kItemFit = 140;  ///< every item's texts fit this width
constexpr double kItemIconY = -70;
constexpr const char* kLevelUp = "ui.dialogs.levelUp";
constexpr const char* kItem = "ui.dialogs.levelUp.reward.item";
constexpr const char* kMaxBetIcon = "images/icons/max-bet.png";

struct RewardItem {
  std::string title;
  std::string icon;
  int64_t value;
};

// Adds one column to the row: icon, title and value in a group centred on x. Each is passed
// through checkWidth() with the same limit, so a long number does not run into the next item.
void addRewardItem(const DialogServices& services, const eng::GroupRef& row, const RewardItem& item, double x) {
  auto& display = services.engine.display();
  const Theme& theme = services.theme;
  const std::string path = kItem;
  const double iconSize = theme.number(path + ".iconSize");
  auto group = display.newGroup(row);
  group->name = "levelUp.item." + item.title;
  group->x = x;
  auto icon = display.newImageRect(group, item.icon, iconSize, iconSize);
  icon->y = kItemIconY;
  Helpers::checkWidth(*icon, kItemFit, 0, true);
  auto title = dialogParts::text(services, group, path + ".title", item.title);
  Helpers::checkWidth(*title, kItemFit, 0, true);
  auto value = dialogParts::text(services, group, path + ".value", Helpers::addThous(item.value));
  value->name = group->name + ".value";
  Helpers::checkWidth(*value, kItemFit, 0, true);
}

}  // namespace

// Shows the level reached and its rewards, and credits them when the player collects. Nothing is
// paid while the dialog is being built; the amount read here is for display.
void DialogTemplates::levelUp(const HostRef& host, const DialogEntry& entry) {
  const DialogServices& services = services_;
  auto g = host->group();
  if (!g) return;
  auto& display = services.engine.display();
  const Theme& theme = services.theme;
  const std::string t = kLevelUp;
  const int64_t level = entry.as<LevelUpDialog>().level;
  const int64_t reward = services.model.levelReward(level);
  services.sound.playEffect("sfx/level-up", "mp3");

  auto title = dialogParts::picture(services, g, t);
  title->name = "levelUp.title";
  dialogParts::slideFrom(services, title, kTitleFromY, 300, 0);

  auto star = dialogParts::picture(services, g, t + ".star");
  dialogParts::popIn(services, star, 0.01, 1, 1000, 500, eng::easing::outElastic);
  auto number = dialogParts::text(services, g, t + ".level", std::to_string(level));
  number->name = "levelUp.level";
  dialogParts::popIn(services, number, 0.01, 1, 1000, 500, eng::easing::outElastic);

  // The panel carries its caption and items, so they rise together.
  ThemePicture panelPic = theme.picture(t + ".reward");
  auto panel = display.newGroup(g);
  panel->name = "levelUp.rewards";
  panel->y = panelPic.y;
  // The group already carries the picture's y, so the picture goes to the group's origin; keeping
  // its own y would count the offset twice.
  panelPic.x = panelPic.y = 0;
  dialogParts::picture(services, panel, panelPic);
  dialogParts::text(services, panel, t + ".reward.caption", "YOUR REWARDS");

  // A bet that opens at exactly this level is a reward too, while a machine is open.
  std::vector<RewardItem> items;
  // machineOpen is a std::function and may be empty, and calling an empty one throws, so it is
  // tested before it is called. getMaxBet() gives a value just for levels that open a bet.
  if (services.machineOpen && services.machineOpen()) {
    if (auto maxBet = rules::getMaxBet(static_cast<int>(level))) items.push_back({"MAX BET", kMaxBetIcon, *maxBet});
  }
  items.push_back({"COINS", pictures::coin, reward});
  auto row = display.newGroup(panel);
  row->name = "levelUp.items";
  row->x = theme.number(std::string(kItem) + ".x");
  // The theme gives the items' y in the dialog's coordinates, but the row lives in the panel, so
  // the panel's y is taken off: 250 in a panel at 200 becomes 50. It is read from the theme again
  // because panelPic.y is zero by now.
  row->y = theme.number(std::string(kItem) + ".y") - theme.picture(t + ".reward").y;
  // Centres the items on the row's origin: one item sits at 0, two at -80 and 80. The size is cast
  // before the subtraction to keep the arithmetic signed.
  const double first = -(static_cast<double>(items.size()) - 1) / 2 * kItemSpacing;
  for (size_t i = 0; i < items.size(); ++i)
    addRewardItem(services, row, items[i], first + static_cast<double>(i) * kItemSpacing);
  dialogParts::slideFrom(services, panel, kEnterBelowY, 300, 1000);

  auto collect = dialogParts::picture(services, g, t + ".collect");
  collect->name = "levelUp.collect";
  services.engine.input().keys().add(collect, eng::KeyRole::cancel);  // closing it collects
  dialogParts::slideFrom(services, collect, kEnterBelowY, 300, 1500);
  std::weak_ptr<DialogHost> weak = host;
  // `services` refers to this object's own member, not to a local copy, so the handler relies on
  // the templates outliving the dialog. The host is held weakly.
  dialogParts::button(services, collect, [&services, weak, level] {
    auto h = weak.lock();
    // The first tap credits; later taps find the host closing.
    if (!h || h->closing() || h->removed()) return;
    // Passes the level, not the amount on show, so the model settles what is paid.
    services.model.collectLevelReward(level);
    h->closeDialog(true);
  });
}

// Announces a machine with its cover over a turning glow. Closing it changes nothing in the
// player's state.
void DialogTemplates::newGame(const HostRef& host, const DialogEntry& entry) {
  const DialogServices& services = services_;
  auto g = host->group();
  if (!g) return;
  const std::string t = "ui.dialogs.newGame";
  services.sound.playEffect("sfx/bonus");

  auto title = dialogParts::picture(services, g, t);
  title->name = "newGame.title";
  {
    auto glow = dialogParts::picture(services, g, t + ".glow");
    dialogParts::popIn(services, glow, 0.1, 1, 300, 200, eng::easing::outBack);
    eng::TweenDef turn;
    turn.rotation = 360;
    turn.time = 24000;
    turn.delay = 200;
    services.registries.transition(glow, std::move(turn));
    // Filled in by hand because the image's path depends on the machine in the entry; the theme
    // supplies just the place and size.
    ThemePicture cover;
    cover.img = "machines/" + entry.as<NewGameDialog>().machine.name + "/images/cover.png";
    cover.x = services.theme.number(t + ".game.x");
    cover.y = services.theme.number(t + ".game.y");
    cover.width = services.theme.number(t + ".game.width");
    cover.height = services.theme.number(t + ".game.height");
    auto img = dialogParts::picture(services, g, cover);
    img->name = "newGame.cover";
    dialogParts::popIn(services, img, 0.1, 1, 300, 200, eng::easing::outBack);
  }
  // The title was created first and so lies under the glow and the cover; this lifts it above
  // them. The button comes later and lands on top of it.
  title->toFront();

  auto ok = dialogParts::picture(services, g, t + ".ok");
  ok->name = "newGame.ok";
  services.engine.input().keys().add(ok, eng::KeyRole::cancel);
  dialogParts::slideFrom(services, ok, kEnterBelowY, 300, 1500);
  std::weak_ptr<DialogHost> weak = host;
  dialogParts::button(services, ok, [weak] {
    if (auto h = weak.lock()) h->closeDialog(true);
  });
}

// Registers each template with a function that lists the pictures it needs.
void DialogTemplates::install() {
  using Fill = void (DialogTemplates::*)(const HostRef&, const DialogEntry&);
  // Turns a member function into the callable the queue stores. It keeps `this`, so this object
  // must stay alive and in place while the queue can open its dialogs.
  auto bind = [this](Fill fill) {
    return [this, fill](const HostRef& host, const DialogEntry& entry) { (this->*fill)(host, entry); };
  };
  const Theme& theme = services_.theme;
  // Returns a function instead of a list, so the theme is asked when that function is called and
  // not at install time. The key and the extra paths are copied into it, and the theme itself
  // outlives the templates.
  auto pictures = [&theme](std::string keys, std::vector<std::string> more = {}) {
    return [&theme, keys, more] {
      std::vector<std::string> list = theme.pictures(keys);
      list.insert(list.end(), more.begin(), more.end());
      return list;
    };
  };
  // The coin and max-bet icons are chosen in code by levelUp(), so they are added to the theme's
  // list by hand. The local `pictures` does not hide the namespace here, since a name before :: is
  // looked up among namespaces and types, not variables.
  queue_.install(DialogType::levelUp, bind(&DialogTemplates::levelUp),
                 pictures(kLevelUp, {pictures::coin, kMaxBetIcon}));
  queue_.install(DialogType::newGame, bind(&DialogTemplates::newGame), pictures("ui.dialogs.newGame"));
  queue_.install(DialogType::purchaseSuccessful, bind(&DialogTemplates::purchaseSuccessful),
                 pictures("ui.dialogs.purchase"));
  queue_.install(DialogType::facebookLogin, bind(&DialogTemplates::fbLogin), pictures("ui.dialogs.fbLogin"));
  queue_.install(DialogType::rate, bind(&DialogTemplates::rate), pictures("ui.dialogs.rate"));
  queue_.install(DialogType::minimumBet, bind(&DialogTemplates::minimumBet), pictures("ui.dialogs.minimumBet"));
}

}  // namespace plumora
