#include "scenes/level_bar.h"

#include <algorithm>
#include <string>

#include "app/game.h"
#include "app/theme.h"
#include "engine/engine.h"

namespace plumora {

double LevelBar::requirement(const std::vector<double>& levelAmounts, int64_t level) {
  if (levelAmounts.empty()) return 0;
  const auto index = static_cast<size_t>(std::clamp<int64_t>(level, 1, static_cast<int64_t>(levelAmounts.size())) - 1);
  return levelAmounts[index];
}

double LevelBar::fillX(double levelAmount, double requirement) {
  const double p = requirement > 0 ? std::clamp(levelAmount / requirement, 0.0, 1.0) : 1.0;
  return -kTravel * (1 - p);
}

std::shared_ptr<LevelBar> LevelBar::newLevelBar(Game& game, const eng::GroupRef& parent, const Theme& theme) {
  eng::Display& display = game.engine.display();
  auto levelBar = std::make_shared<LevelBar>(game);

  auto group = display.newGroup(parent);
  group->name = "levelGroup";
  group->x = theme.number("ui.levelGroup.x", 0);
  group->y = theme.number("ui.levelGroup.y", 0);

  const ThemePicture frame = theme.picture("ui.levelGroup.bg");
  auto bg = display.newImageRect(group, frame.img, frame.width, frame.height);
  bg->name = "levelGroup.bg";

  // The fill slides inside a holder at the track's position; its mask is moved against it
  // every frame so the window stays put while the fill travels.
  const ThemePicture fill = theme.picture("ui.levelGroup.bar");
  auto track = display.newGroup(group);
  track->x = fill.x;
  track->y = fill.y;
  auto bar = display.newImageRect(track, fill.img, fill.width, fill.height);
  bar->name = "levelGroup.bar";
  bar->setMask(theme.picture("ui.levelGroup.mask").img);

  const ThemeText label = theme.text("ui.levelGroup.text", "text");
  eng::TextDef def;
  def.font = label.font;
  def.fontSize = label.size;
  def.align = eng::TextAlign::center;
  auto text = display.newText(group, def);
  text->name = "levelGroup.text";
  text->x = label.x;
  text->y = label.y;
  if (label.color) text->setFillColor(*label.color);

  levelBar->group_ = group;
  levelBar->bg_ = bg;
  levelBar->bar_ = bar;
  levelBar->text_ = text;
  levelBar->showLevel();
  bar->x = fillX(game.gameSave.levelAmount, requirement(game.levelAmounts, game.gameSave.level));
  levelBar->keepMask();

  std::weak_ptr<LevelBar> weak = levelBar;
  game.registries.rtS.push_back(game.engine.runtime().addEnterFrame(
      [weak] {
        if (auto self = weak.lock()) self->keepMask();
      },
      group));
  game.levelGroup = levelBar;
  return levelBar;
}

eng::GroupRef LevelBar::group() const {
  auto group = group_.lock();
  return group && !group->isRemoved() ? group : nullptr;
}

void LevelBar::showLevel() {
  if (auto text = text_.lock()) text->setText("LEVEL " + std::to_string(game_.gameSave.level));
}

void LevelBar::keepMask() {
  auto bar = bar_.lock();
  if (!bar || bar->isRemoved()) return;
  bar->maskX = -bar->x;
}

void LevelBar::increase() {
  if (!group()) return;
  GameSave& save = game_.gameSave;
  double r = requirement(game_.levelAmounts, save.level);
  auto bar = bar_.lock();
  if (r <= save.levelAmount) {
    save.level += 1;
    save.levelAmount -= r;
    game_.engine.tweens().cancel(fillTween_);
    if (bar) bar->x = -kTravel;
    keepMask();
    showLevel();
    r = requirement(game_.levelAmounts, save.level);
    game_.save();
    DialogEntry levelUp;
    levelUp.type = "level up";
    levelUp.content.level = save.level;
    levelUp.priority = kLevelUpPriority;
    game_.dialogs.append(std::move(levelUp));
    for (const auto& machine : game_.machines) {
      if (machine.level != save.level) continue;
      DialogEntry newGame;
      newGame.type = "new game";
      newGame.content.machine = machine;
      newGame.priority = kNewGamePriority;
      game_.dialogs.append(std::move(newGame));
    }
  }
  if (!bar) return;
  game_.engine.tweens().cancel(fillTween_);
  eng::TweenDef def;
  def.time = kTweenMs;
  def.x = fillX(save.levelAmount, r);
  fillTween_ = game_.registries.transition(bar, def);
}

}  // namespace plumora
