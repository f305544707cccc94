// One run of the application: the engine, the settings, the registries, the
// shared modules, the records (`gameSave`, `timerData`, the statistics), the sound
// services, the economy constants and the start sequence with the lifecycle
// handler. Later modules join as members; nothing lives at namespace scope.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/button_feedback.h"
#include "app/colors.h"
#include "app/device.h"
#include "app/display_config.h"
#include "app/fonts.h"
#include "app/game_save.h"
#include "app/helpers.h"
#include "app/registries.h"
#include "app/remote_data.h"
#include "app/settings.h"
#include "app/sound.h"
#include "app/spinner.h"
#include "app/stats.h"
#include "app/theme.h"
#include "app/timer_data.h"
#include "dialogs/dialog_queue.h"
#include "dialogs/popup_menu.h"
#include "dialogs/templates.h"
#include "engine/alert.h"
#include "engine/handle.h"
#include "engine/http.h"
#include "machines/catalogue.h"
#include "platform/analytics.h"
#include "scenes/lobby.h"
#include "scenes/machine_download.h"
#include "scenes/play_hooks.h"
#include "scenes/play_link.h"
#include "scenes/play_selection.h"
#include "slots/jackpots.h"

namespace eng {
class Engine;
class Group;
class Image;
struct SystemEvent;
}  // namespace eng

namespace plumora {

class LevelBar;
class Play;

struct GameOptions {
  std::string settingsFile;  ///< --settings: overrides the shipped settings (empty: none)
};

class Game {
public:
  static constexpr double kSplashMs = 2000;
  static constexpr double kSceneFadeMs = 100;
  static constexpr double kSplashSpinnerDy = 220;
  static constexpr int64_t kBase = 1000000;
  static constexpr const char* kSaveFile = "gameSave.json";

  /// Reads the settings (throws SettingsError), sets the content area and screen metrics and
  /// makes the shared modules; start() runs the start sequence.
  explicit Game(eng::Engine& engine, GameOptions options = {});
  /// Reports "applicationExit" and stops everything the game left running in the engine.
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  /// The start sequence: runs once, before the first frame. The engine's first frame then
  /// reports "applicationStart"; 2000 ms later the splash goes and the lobby ("menu") is entered.
  void start();

  /// Writes the whole save record, then copies its `base` (when it has one) into `base`.
  /// A failed write leaves the record in memory for the next save.
  void save();
  /// Reads the save record back (an unreadable file leaves the one in memory), then copies `base`.
  void load();
  /// The same as save(), after remote data may have touched the record.
  void updateSaveFile() { save(); }

  /// Downloads the update notice; on completion (success or not) shows it when due, applies
  /// the first-visit rebasing and saves.
  void checkUpdateFile();

  eng::Engine& engine;
  const GameOptions options;
  Settings settings;
  ScreenMetrics screen;  ///< w, h, centerX, centerY, top, bottom, left, right
  Registries registries;
  Device device;
  Helpers helpers;
  Colors colors;
  Fonts fonts;
  /// Holder of the purchase flow's spinner.
  struct {
    std::shared_ptr<Spinner> newLoader;
  } loader;

  // Identity, from the settings and the device.
  std::string gameName, gameVersion, bundleID, appID, gameURL, fbAppID;
  std::string gamePlatform;  ///< "iOS" on Apple devices, "Android" on all others

  // Economy constants.
  int64_t base = kBase;        ///< the record's `base` once it is loaded
  int64_t baseAmount = kBase;  ///< what both rebasings give to `base`
  int64_t facebookBonus = kBase;
  double piggyBankPercentage = 0.05;
  int64_t mainBonusTime = 7200;  ///< seconds between two lobby bonuses
  int64_t initalReward = 25000;
  int64_t rewardIncrement = 25000;
  std::vector<double> levelAmounts;  ///< 150 XP thresholds; entry i - 1 is level i's

  /// True from launch until the first "applicationResume".
  bool coldStart = false;
  /// Root group of the current lobby, play or bonus scene; the "s" key saves it as JPEG.
  std::weak_ptr<eng::Group> captureGroup;

  // Records.
  GameSave gameSave;
  TimerData timerData;
  TimersModule timers;
  Stats publicStats;
  Stats privateStats;

  /// The machine catalogue, its amounts computed from `base`.
  std::vector<::plumora::machines::CatalogueEntry> machines;

  // The update notice of this launch.
  std::map<std::string, std::string> updateData;
  std::optional<std::string> updateTitle, updateContent, updateLink;

  // Remote data: the two tables that the server can replace, and the module that chooses
  // and refreshes them.
  std::optional<nlohmann::json> products;    ///< coin pack catalogue in use (built-in or downloaded)
  std::optional<nlohmann::json> remoteSale;  ///< timed sale; absent unless downloaded
  RemoteData remoteData;

  Sound sound;
  ButtonFeedback buttonFeedback;

  /// The global layout record of the shared screens, built by start().
  Theme theme;
  /// The machine chosen to play (`selectedSlots`, `selectedSlotsID`, `setup`, `slotTheme`).
  Selection selection;
  /// The level bar of the scene built last (`levelGroup`); null before the first.
  std::shared_ptr<LevelBar> levelGroup;
  /// The play scene's module (`play`): its per-visit values, controls and outcomes; null
  /// while no machine is open.
  std::shared_ptr<Play> play;
  /// What the play scene hands to modules that land on their own.
  PlayHooks playHooks;
  /// Test and demo seam: spins may be scripted to land on chosen grids (scriptNextSpin).
  /// Off in normal play, where every symbol is drawn by weight.
  bool scriptedDraws = false;

  /// Design and business events.
  Analytics analytics{engine};
  /// The dialog queue `dialogs` with `createDialog`, `processDialogs`, `dialogTemplates`, `dialog`.
  DialogQueue dialogs{engine, registries, screen, analytics};
  /// What the open play scene lends the bonus game and the level-up dialog.
  PlaySceneLink playScene;
  /// The dialog templates' hooks into modules that land on their own.
  DialogLinks dialogLinks;

  // The lobby and what it brings along.
  /// The lobby's objects other modules reach (`menu`: tiles, bonus tiles, banner, layers).
  LobbyState menu;
  /// The dialog widgets (`dialog2`).
  DialogWidgets dialog2{engine, registries, buttonFeedback, screen, fonts, colors};
  /// `jackpotData` and its module; loaded with the lobby.
  Jackpots jackpots{jackpotsContext(*this)};
  /// The machine files being fetched from the server.
  MachineDownloads machineDownloads{engine, helpers, [this] { return gameURL; }};

private:
  void registerScenes();
  void showSplash();
  void endSplash();
  void setIdentity();
  void peekBase();
  void loadSaveRecord();
  GameSave newPlayer();
  std::string deviceIdentifier();
  void addCatalogueMachines();
  void rebaseWithoutCoins();
  void firstVisitRebasing();
  void rebase();
  void onSystemEvent(const eng::SystemEvent& event);
  void updateStreak();
  void onUpdateNotice(bool downloaded);
  void addScreenshotKey();
  void saveScreenshot();

  std::shared_ptr<eng::Image> splash_;
  std::shared_ptr<Spinner> splashSpinner_;
  eng::ListenerHandle systemListener_, keyListener_;
  eng::RequestId noticeRequest_;
  eng::AlertHandle noticeAlert_;
  bool started_ = false;
};

}  // namespace plumora
