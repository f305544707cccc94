// The jackpots `jackpots`: six growing amounts shown on machine cards and in the
// play scene, each tied to one machine until it expires. Every frame the live
// amounts grow; an expired entry drops to 0 (its badges vanish) and is replaced
// in the same position by an entry for a machine that had none. A jackpot is only
// shown: nothing in the game pays one.
//
// Positions in `jackpotData` are 0-based here; `machine` is the catalogue id (1-based).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/pictures.h"
#include "engine/display_object.h"
#include "engine/handle.h"
#include "machines/catalogue.h"
#include "model/signal.h"

namespace eng {
class Engine;
class Text;
}  // namespace eng

namespace plumora {

class Theme;
struct Colors;

/// One jackpot. `jackpot` 0 marks an expired entry.
struct JackpotEntry {
  int machine = 0;       ///< catalogue id, 3..14
  int64_t time = 0;      ///< expiry, wall-clock seconds
  int64_t increase = 0;  ///< coins added every frame
  int64_t jackpot = 0;   ///< current amount in coins
  bool operator==(const JackpotEntry&) const = default;

  nlohmann::json toJson() const;
  /// Nothing when a field is missing, of the wrong type or out of range (coins and times as in
  /// the save record).
  static std::optional<JackpotEntry> fromJson(const nlohmann::json& j);
};

/// How a badge looks (the global theme's `ui.menu.machines.jackpot`).
struct JackpotBadgeStyle {
  std::string bg = "images/ui/jackpot.png";
  std::string icon = pictures::coin;
  double iconSize = 40;
  std::string font = "BebasNeue";
  double fontSize = 46;
  double fontY = 9;    ///< the amount's y from the badge centre
  double margin = 40;  ///< kept free at each end of the badge
  double gap = 8;      ///< between the coin and the amount
  eng::Color white{1, 1, 1, 1};
  eng::Color red{224 / 255.f, 101 / 255.f, 88 / 255.f, 1};
  double offAlpha = 0.8;  ///< badge alpha in the play scene while the bet is below the minimum

  /// The global theme's values (`ui.menu.machines.jackpot`), white and red from the colours.
  static JackpotBadgeStyle fromTheme(const Theme& theme, const Colors& colors);
};

/// What the module reads from the rest of the game.
struct JackpotsContext {
  eng::Engine& engine;
  /// The catalogue (reloaded when `base` changes, so read it through here).
  std::function<const std::vector<machines::CatalogueEntry>&()> machines;
  std::function<int64_t()> base;
  /// The total bet while the play scene is the current scene; nothing anywhere else.
  std::function<std::optional<int64_t>()> playTotalBet = [] { return std::optional<int64_t>{}; };
};

class Jackpots {
public:
  static constexpr const char* kFile = "jackpotData.json";
  static constexpr int kEntries = 6;
  static constexpr size_t kMaxFileBytes = 4096;   ///< a larger file is unreadable
  static constexpr int kAlwaysOn = 3;             ///< summerBreeze: every first start gives it one
  static constexpr int kFirstIndex = 3;           ///< lowest catalogue id that can hold a jackpot
  static constexpr int kReloadEveryFrames = 301;  ///< save and read back on this frame
  static constexpr double kReplaceDelayMs = 10;
  static constexpr int kMinLifeSeconds = 1800, kMaxLifeSeconds = 7200;
  static constexpr int kMinStartFactor = 100, kMaxStartFactor = 150;

  explicit Jackpots(JackpotsContext context);
  /// Stops the per-frame step, the pending replacements and every badge's updates.
  ~Jackpots();
  Jackpots(const Jackpots&) = delete;
  Jackpots& operator=(const Jackpots&) = delete;

  /// The list, in file order.
  std::vector<JackpotEntry> jackpotData;
  /// Read by every badge built afterwards.
  JackpotBadgeStyle badgeStyle;

  /// Loads the module: reads the file and registers the per-frame step. Later calls do nothing;
  /// the module then stays loaded for the life of the game.
  void start();
  bool started() const { return bool(frameListener_); }

  /// Replaces the list by the file's; a missing or unreadable file gives a first start
  /// (five random machines among 4..14 and summerBreeze, saved at once). A file counts as
  /// unreadable unless it holds six entries of different machines that can hold a jackpot,
  /// with amounts and times in the record ranges.
  void load();
  /// Writes the list; false when the write failed.
  bool save() const;
  /// A new entry for the machine with catalogue id `index`, written at `position` (appended
  /// when absent or past the end). Machines without a minimum jackpot bet get none.
  void createNew(std::optional<size_t> position, int index);
  /// A catalogue id drawn uniformly from 3 to the catalogue size - 1.
  int returnRan();
  /// The per-frame step: growth, expiry with its replacement, the periodic save and reload.
  void enterFrame();

  /// A badge for the entry at `position`, inserted into `parent` and returned for the caller
  /// to place; nullptr when there is no such entry. It follows its entry every frame and
  /// removes itself once the entry has expired.
  eng::GroupRef display(const eng::GroupRef& parent, size_t position);

  /// Positions of the entries that belong to the machine with catalogue id `machineId`.
  std::vector<size_t> positionsFor(int machineId) const;
  /// The machine's minimum jackpot bet, or nothing.
  std::optional<int64_t> minimumJackpotBet(int machineId) const;

private:
  void firstStart();
  /// Reads the file; nothing when it is missing or unreadable.
  std::optional<std::vector<JackpotEntry>> readFile() const;
  void replace(size_t position);
  void updateBadge(eng::DisplayObject& badge, eng::DisplayObject& icon, eng::Text& amount, size_t position,
                   double bgWidth);

  JackpotsContext ctx_;
  eng::ListenerHandle frameListener_;
  std::vector<bool> replacing_;  ///< a replacement is scheduled for that position
  std::vector<eng::TimerHandle> timers_;
  int frames_ = 0;
  /// Badges' listeners hold this weakly, so none outlives the module.
  Lifetime lifetime_;  // guards what the timers and badges call back
};

}  // namespace plumora
