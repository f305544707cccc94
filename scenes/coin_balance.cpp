/*
 * Builds a coin balance from theme keys and leaves it running without further calls. build stacks
 * plate, icon, buy button and figure in one group, then hooks the figure up twice: countMe pulls
 * the coin count from the model through a callback, and fitEachFrame keeps the text within its
 * width. The model is captured by reference, so it must outlive the figure.
 */
#include "scenes/coin_balance.h"

#include <optional>

#include "app/button_feedback.h"
#include "app/helpers.h"
#include "app/theme.h"
#include "engine/display.h"
#include "engine/engine.h"
#include "model/player_model.h"

namespace plumora {

CoinBalance CoinBalance::build(eng::Engine& engine, const Theme& theme, ButtonFeedback& buttonFeedback,
                               Helpers& helpers, const PlayerModel& model, const eng::GroupRef& topBar) {
  eng::Display& display = engine.display();
  CoinBalance balance;
  auto group = display.newGroup(topBar);
  group->name = "coinGroup";
  group->x = theme.number("ui.coinGroup.x", 0);
  group->y = theme.number("ui.coinGroup.y", 0);
  const ThemePicture plate = theme.picture("ui.coinGroup.bg");
  const ThemePicture icon = theme.picture("ui.coinGroup.icon");
  const ThemePicture buy = theme.picture("ui.coinGroup.button");
  const ThemeText figure = theme.text("ui.coinGroup.text");
  display.newImageRect(group, plate.img, plate.width, plate.height)->name = "coinGroup.bg";
  auto coin = display.newImageRect(group, icon.img, icon.width, icon.height);
  coin->name = "coinGroup.icon";
  coin->x = icon.x;
  coin->y = icon.y;
  auto buyButton = display.newImageRect(group, buy.img, buy.width, buy.height);
  buyButton->name = "coinGroup.button";
  buyButton->x = buy.x;
  buyButton->y = buy.y;
  buttonFeedback.attach(buyButton);

  auto amount = display.newText(group, figure.textDef(eng::TextAlign::right));
  amount->name = "coinGroup.text";
  amount->anchorX = 1;
  // The right edge sits left of the icon and longer numbers grow leftwards: icon.x 100, width 40
  // and figure.x 10 give 70.
  amount->x = icon.x - icon.width / 2 - figure.x;
  amount->y = figure.y;
  const double coins = static_cast<double>(model.shownCoins());
  // Count and target start equal, so the balance appears at its value instead of counting up from
  // 0.
  amount->setNumber("count", coins);
  amount->setNumber("targetCount", coins);
  amount->setText(Helpers::addThous(coins));
  helpers.countMe(
      amount,
      [&model]() -> std::optional<double> {
        // A record without a coin value yields no target, which is not the same as a balance of 0.
        if (!model.record().coins) return std::nullopt;
        return static_cast<double>(model.shownCoins());
      },
      amount);

  // The figure shrinks to stay clear of the buy button.
  const double fit = plate.width - kMargin - (buy.width + icon.width + figure.x);
  balance.fitting = helpers.fitEachFrame(amount, fit);

  balance.group = group;
  balance.figure = amount;
  return balance;
}

}  // namespace plumora
