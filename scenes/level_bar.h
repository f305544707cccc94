// The level bar `ui.levelBar` in the top bars of the lobby and the play scene. It
// shows the player's level and the progress within it, and follows the player
// model: each stake tweens the fill, a level-up empties it and shows the new
// level. The level-up rule itself is the model's.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/display_object.h"
#include "engine/group.h"
#include "engine/handle.h"
#include "model/player_model.h"

namespace eng {
class Engine;
class Image;
class Text;
}  // namespace eng

namespace plumora {

class Registries;
class Theme;

class LevelBar {
public:
  static constexpr double kTravel = 300;    ///< fill x runs from −300 (empty) to 0 (full)
  static constexpr double kTweenMs = 2000;  ///< fill tween after each stake

  /// Fill x for a progress within a level (clamped to full: the overflow that already covers
  /// the next requirement waits for the next stake).
  static double fillX(double levelAmount, double requirement);

  /// Builds the bar in `parent` (the top bar) from `theme`'s `ui.levelGroup` keys and shows the
  /// current progress at once. The bar belongs to its display group and goes with it.
  static std::shared_ptr<LevelBar> newLevelBar(eng::Engine& engine, Registries& registries, PlayerModel& model,
                                               const eng::GroupRef& parent, const Theme& theme);

  /// The bar's display group (nullptr once removed).
  eng::GroupRef group() const;
  std::shared_ptr<eng::Image> bg() const { return bg_.lock(); }
  std::shared_ptr<eng::Image> bar() const { return bar_.lock(); }
  std::shared_ptr<eng::Text> text() const { return text_.lock(); }

  LevelBar(eng::Engine& engine, Registries& registries, const PlayerModel& model)
      : engine_(engine), registries_(registries), model_(model) {}

private:
  void showLevel();
  void keepMask();
  void follow(const LevelProgress& progress);

  eng::Engine& engine_;
  Registries& registries_;
  const PlayerModel& model_;
  std::weak_ptr<eng::Group> group_;
  std::weak_ptr<eng::Image> bg_, bar_;
  std::weak_ptr<eng::Text> text_;
  eng::TweenHandle fillTween_;
  int64_t shownLevel_ = 0;
  Subscription progress_;
};

}  // namespace plumora
