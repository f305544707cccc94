/*
 * Shows a level number and a masked fill, and moves them with the player model's progress signal.
 * newLevelBar builds the display objects, sets the fill without a tween and then subscribes; from
 * there follow starts a tween on each signal while keepMask corrects the mask every frame. The
 * display group owns the LevelBar through a field, while the bar and its callbacks hold weak
 * pointers, so they do not keep each other alive.
 */
#include "scenes/level_bar.h"

#include <algorithm>
#include <string>

#include "app/registries.h"
#include "app/theme.h"
#include "engine/engine.h"

namespace plumora {
namespace {

constexpr const char* kOwnerField = "levelBar";

}  // namespace

// 25 of 100 gives p = 0.25 and x = -225; 150 of 100 is clamped to x = 0. A requirement of 0 or
// less counts as full, which also avoids the division.
double LevelBar::fillX(double levelAmount, double requirement) {
  const double p = requirement > 0 ? std::clamp(levelAmount / requirement, 0.0, 1.0) : 1.0;
  return -kTravel * (1 - p);
}

std::shared_ptr<LevelBar> LevelBar::newLevelBar(eng::Engine& engine, Registries& registries, PlayerModel& model,
                                                const eng::GroupRef& parent, const Theme& theme) {
  eng::Display& display = engine.display();
  auto levelBar = std::make_shared<LevelBar>(engine, registries, model);

  auto group = display.newGroup(parent);
  group->name = "levelGroup";
  group->x = theme.number("ui.levelGroup.x", 0);
  group->y = theme.number("ui.levelGroup.y", 0);
  group->field(kOwnerField) = levelBar;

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
  // showLevel writes through text_, and keepMask reads bar_, so the pointers above must be set
  // first.
  levelBar->showLevel();
  const GameSave& save = model.record();
  bar->x = fillX(save.levelAmount, model.requirement(save.level));
  levelBar->keepMask();

  std::weak_ptr<LevelBar> weak = levelBar;
  registries.frameListener(engine.runtime().addEnterFrame(
      [weak] {
        if (auto self = weak.lock()) self->keepMask();
      },
      group));
  levelBar->progress_ = model.levelProgress.subscribe([weak](const LevelProgress& progress) {
    if (auto self = weak.lock()) self->follow(progress);
  });
  return levelBar;
}

eng::GroupRef LevelBar::group() const {
  auto group = group_.lock();
  return group && !group->isRemoved() ? group : nullptr;
}

void LevelBar::showLevel() {
  shownLevel_ = model_.record().level;
  if (auto text = text_.lock()) text->setText("LEVEL " + std::to_string(shownLevel_));
}

void LevelBar::keepMask() {
  auto bar = bar_.lock();
  if (!bar || bar->isRemoved()) return;
  // Equal and opposite to the fill: at x = -225 the mask sits at 225, and the visible window does
  // not move.
  bar->maskX = -bar->x;
}

void LevelBar::follow(const LevelProgress& progress) {
  auto bar = bar_.lock();
  if (!group() || !bar) return;
  // Two tweens on the same x would pull against each other, so the running one is stopped before a
  // new one starts.
  engine_.tweens().cancel(fillTween_);
  if (progress.level != shownLevel_) {
    // A new level starts from an empty bar.
    bar->x = -kTravel;
    keepMask();
    showLevel();
  }
  eng::TweenDef def;
  def.time = kTweenMs;
  // After a level-up to 30 of 100 the fill runs from -300 to -210.
  def.x = fillX(progress.levelAmount, progress.requirement);
  fillTween_ = registries_.transition(bar, def);
}

}  // namespace plumora
