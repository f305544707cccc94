// The level bar `ui.levelBar` in the top bars of the lobby and the play scene, and
// the level-up rule: every staked coin counts towards the level; reaching the
// current level's requirement raises the level by one, carries the overflow into
// the next level and asks the dialog queue for "level up" and one "new game" per
// machine that opens at the new level.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "dialogs/dialog_queue.h"
#include "engine/display_object.h"
#include "engine/group.h"
#include "engine/handle.h"
#include "machines/catalogue.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

namespace plumora {

class Game;
class Theme;

class LevelBar {
public:
  static constexpr double kTravel = 300;    ///< fill x runs from −300 (empty) to 0 (full)
  static constexpr double kTweenMs = 2000;  ///< fill tween after each increase
  static constexpr int kLevelUpPriority = 1;
  static constexpr int kNewGamePriority = 2;

  /// The requirement of `level` (1-based) on the curve. The curve ends at level 150; every
  /// level beyond it asks for the last entry again, so progress goes on at a steady rate
  /// instead of stalling or overflowing.
  static double requirement(const std::vector<double>& levelAmounts, int64_t level);
  /// Fill x for a progress within a level (clamped to full: the overflow that already covers
  /// the next requirement waits for the next call).
  static double fillX(double levelAmount, double requirement);

  /// Builds the bar in `parent` (the top bar) from `theme`'s `ui.levelGroup` keys, shows the
  /// current progress at once and makes it the game's `levelGroup`.
  static std::shared_ptr<LevelBar> newLevelBar(Game& game, const eng::GroupRef& parent, const Theme& theme);

  /// Applies the level-up rule (at most one level per call) and tweens the fill to the new
  /// progress. Does nothing once the bar's group has been removed.
  void increase();

  /// The bar's display group (nullptr once removed).
  eng::GroupRef group() const;
  std::shared_ptr<eng::Image> bg() const { return bg_.lock(); }
  std::shared_ptr<eng::Image> bar() const { return bar_.lock(); }
  std::shared_ptr<eng::Text> text() const { return text_.lock(); }

  explicit LevelBar(Game& game) : game_(game) {}

private:
  void showLevel();
  void keepMask();

  Game& game_;
  std::weak_ptr<eng::Group> group_;
  std::weak_ptr<eng::Image> bg_, bar_;
  std::weak_ptr<eng::Text> text_;
  eng::TweenHandle fillTween_;
};

}  // namespace plumora
