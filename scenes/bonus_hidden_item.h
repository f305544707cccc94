// The hidden-item bonus game, scene "bonus.hiddenItem", shown as an overlay above
// the play scene after a bonus trigger. Ten covered cells hide six coin prizes
// (multiples of the line bet), three "ends" and one "all"; the player uncovers
// cells one at a time until an "ends" closes the game with what was collected or
// the "all" adds every coin prize still covered. The total is paid as a spin win.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/scene_names.h"
#include "engine/display.h"
#include "engine/scene.h"
#include "model/signal.h"
#include "slots/rules/prize.h"
#include "slots/slot_host.h"

namespace eng {
class Engine;
}

namespace plumora {

class Analytics;
class DialogQueue;
class Helpers;
class PlayerModel;
class Registries;
class Sound;
struct ScreenMetrics;
struct Selection;

/// What the pick game uses; `machine` is the play scene's side of the spin that triggered it.
struct BonusServices {
  eng::Engine& engine;
  Registries& registries;
  const ScreenMetrics& screen;
  Sound& sound;
  Helpers& helpers;
  Analytics& analytics;
  PlayerModel& model;
  DialogQueue& dialogs;
  const Selection& selection;
  std::weak_ptr<eng::Group>& captureGroup;
  std::weak_ptr<slots::SlotHost> machine;
};

class HiddenItemBonus : public eng::Scene {
public:
  static constexpr const char* kName = sceneNames::hiddenItem;
  static constexpr double kPrizeFit = 180;           ///< coin prizes are fitted to this width
  static constexpr double kCoverMs = 500;            ///< cover shrinks and fades
  static constexpr double kPrizeMs = 500;            ///< then the prize grows in
  static constexpr double kCascadeStepMs = 100;      ///< the rest is uncovered one every 100 ms
  static constexpr double kEndMs = 10 * 100 + 2000;  ///< from the closing pick to the end
  static constexpr double kHideMs = 300;
  static constexpr double kCounterGap = 20;  ///< between the coin icon and the total

  /// How a cell is uncovered: the player's pick, or the automatic uncovering at the end.
  enum class Mode { reward, add, gameOver };

  struct Cell {
    rules::Prize contents;  ///< coin prizes already in coins (v × `bet`)
    eng::GroupRef group;
    eng::ObjRef bg;    ///< the hidden prize
    eng::ObjRef item;  ///< the cover
    double fittedScale = 1;
    bool done = false;  ///< uncovered
  };

  explicit HiddenItemBonus(BonusServices services);
  ~HiddenItemBonus() override;

  void create(eng::SceneEvent& event) override;
  void show(eng::SceneEvent& event) override;

  /// The cells in grid order (rows of `columns`, left to right).
  const std::vector<Cell>& cells() const { return cells_; }
  /// Running total `bonusAmount` in coins.
  int64_t bonusAmount() const { return bonusAmount_; }
  /// True while a pick may be taken.
  bool pickAllowed() const { return pickLock_; }
  /// Uncovers cell `index` (0-based, grid order) in a mode; an uncovered cell is left alone.
  void uncover(size_t index, Mode mode);

private:
  void build();
  void buildCounter(const eng::GroupRef& layer);
  void reveal(size_t index, Mode mode);
  void cascade(Mode mode);
  void endGame();
  void later(double ms, std::function<void()> fn);

  BonusServices services_;
  std::vector<Cell> cells_;
  std::string machine_;
  int64_t bet_ = 0;
  int64_t bonusAmount_ = 0;
  bool pickLock_ = true;
  bool over_ = false;  ///< the player picked an "ends" or the "all": no further pick
  bool ended_ = false;
  Lifetime lifetime_;  // timers and tweens outlive a scene removed by the reset
};

}  // namespace plumora
