// The level-up and new-machine dialogs, and the table of the queue's own templates.
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/theme.h"
#include "dialogs/templates.h"
#include "dialogs/templates_parts.h"
#include "engine/engine.h"
#include "slots/rules/bets.h"

namespace plumora {

int64_t levelReward(const Game& game, int64_t level) { return game.model.levelReward(level); }

namespace dialogTemplates {
namespace {

constexpr double kEnterBelowY = 600;  ///< panels and buttons rise from here
constexpr double kTitleFromY = -200;
constexpr double kItemSpacing = 160;
constexpr double kItemFit = 140;  ///< every item's texts fit this width
constexpr double kItemIconY = -70;
constexpr const char* kLevelUp = "ui.dialogs.levelUp";
constexpr const char* kItem = "ui.dialogs.levelUp.reward.item";

struct RewardItem {
  std::string title;
  std::string icon;
  int64_t value;
};

void addRewardItem(Game& game, const eng::GroupRef& row, const RewardItem& item, double x) {
  auto& display = game.engine.display();
  const Theme& theme = game.theme;
  const std::string path = kItem;
  const double iconSize = theme.number(path + ".iconSize");
  auto group = display.newGroup(row);
  group->name = "levelUp.item." + item.title;
  group->x = x;
  auto icon = display.newImageRect(group, item.icon, iconSize, iconSize);
  icon->y = kItemIconY;
  Helpers::checkWidth(*icon, kItemFit, 0, true);
  auto title = dialogParts::text(game, group, path + ".title", item.title);
  Helpers::checkWidth(*title, kItemFit, 0, true);
  auto value = dialogParts::text(game, group, path + ".value", Helpers::addThous(item.value));
  value->name = group->name + ".value";
  Helpers::checkWidth(*value, kItemFit, 0, true);
}

}  // namespace

void levelUp(Game& game, const HostRef& host, const DialogEntry& entry) {
  auto g = host->group();
  if (!g) return;
  auto& display = game.engine.display();
  const Theme& theme = game.theme;
  const std::string t = kLevelUp;
  const int64_t level = entry.content.level.value_or(game.gameSave.level);
  const int64_t reward = levelReward(game, level);
  game.sound.playEffect("sfx/level-up", "mp3");

  auto title = dialogParts::picture(game, g, t);
  title->name = "levelUp.title";
  dialogParts::slideFrom(game, title, kTitleFromY, 300, 0);

  auto star = dialogParts::picture(game, g, t + ".star");
  dialogParts::popIn(game, star, 0.01, 1, 1000, 500, eng::easing::outElastic);
  auto number = dialogParts::text(game, g, t + ".level", std::to_string(level));
  number->name = "levelUp.level";
  dialogParts::popIn(game, number, 0.01, 1, 1000, 500, eng::easing::outElastic);

  // The panel carries its caption and items, so they rise together.
  ThemePicture panelPic = theme.picture(t + ".reward");
  auto panel = display.newGroup(g);
  panel->name = "levelUp.rewards";
  panel->y = panelPic.y;
  panelPic.x = panelPic.y = 0;
  dialogParts::picture(game, panel, panelPic);
  dialogParts::text(game, panel, t + ".reward.caption", "YOUR REWARDS");

  // A bet that opens at exactly this level is a reward too, while a machine is open.
  std::vector<RewardItem> items;
  if (!game.openMachine.expired()) {
    if (auto maxBet = rules::getMaxBet(static_cast<int>(level)))
      items.push_back({"MAX BET", "images/icons/max-bet.png", *maxBet});
  }
  items.push_back({"COINS", "images/icons/coin.png", reward});
  auto row = display.newGroup(panel);
  row->name = "levelUp.items";
  row->x = theme.number(std::string(kItem) + ".x");
  row->y = theme.number(std::string(kItem) + ".y") - theme.picture(t + ".reward").y;
  const double first = -(static_cast<double>(items.size()) - 1) / 2 * kItemSpacing;
  for (size_t i = 0; i < items.size(); ++i)
    addRewardItem(game, row, items[i], first + static_cast<double>(i) * kItemSpacing);
  dialogParts::slideFrom(game, panel, kEnterBelowY, 300, 1000);

  auto collect = dialogParts::picture(game, g, t + ".collect");
  collect->name = "levelUp.collect";
  dialogParts::slideFrom(game, collect, kEnterBelowY, 300, 1500);
  std::weak_ptr<DialogHost> weak = host;
  dialogParts::button(game, collect, [&game, weak, level] {
    auto h = weak.lock();
    // The first tap credits; later taps find the host closing.
    if (!h || h->closing() || h->removed()) return;
    game.model.collectLevelReward(level);
    h->closeDialog(true);
  });
}

void newGame(Game& game, const HostRef& host, const DialogEntry& entry) {
  auto g = host->group();
  if (!g) return;
  const std::string t = "ui.dialogs.newGame";
  game.sound.playEffect("sfx/bonus");

  auto title = dialogParts::picture(game, g, t);
  title->name = "newGame.title";
  if (entry.content.machine) {
    auto glow = dialogParts::picture(game, g, t + ".glow");
    dialogParts::popIn(game, glow, 0.1, 1, 300, 200, eng::easing::outBack);
    eng::TweenDef turn;
    turn.rotation = 360;
    turn.time = 24000;
    turn.delay = 200;
    game.registries.transition(glow, std::move(turn));
    ThemePicture cover;
    cover.img = "machines/" + entry.content.machine->name + "/images/cover.png";
    cover.x = game.theme.number(t + ".game.x");
    cover.y = game.theme.number(t + ".game.y");
    cover.width = game.theme.number(t + ".game.width");
    cover.height = game.theme.number(t + ".game.height");
    auto img = dialogParts::picture(game, g, cover);
    img->name = "newGame.cover";
    dialogParts::popIn(game, img, 0.1, 1, 300, 200, eng::easing::outBack);
  }
  title->toFront();

  auto ok = dialogParts::picture(game, g, t + ".ok");
  ok->name = "newGame.ok";
  dialogParts::slideFrom(game, ok, kEnterBelowY, 300, 1500);
  std::weak_ptr<DialogHost> weak = host;
  dialogParts::button(game, ok, [weak] {
    if (auto h = weak.lock()) h->closeDialog(true);
  });
}

void install(Game& game) {
  auto bind = [&game](void (*fn)(Game&, const HostRef&, const DialogEntry&)) {
    return [&game, fn](const HostRef& host, const DialogEntry& entry) { fn(game, host, entry); };
  };
  auto& table = game.dialogs.dialogTemplates;
  table["level up"] = bind(levelUp);
  table["new game"] = bind(newGame);
  table["purchase successful"] = bind(purchaseSuccessful);
  table["facebook login"] = bind(fbLogin);
  table["rate"] = bind(rate);
  table["minimum bet"] = bind(minimumBet);
}

}  // namespace dialogTemplates
}  // namespace plumora
