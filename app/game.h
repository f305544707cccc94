// One run of the application: it builds and wires the modules (engine services,
// settings, registries, the player model with its records, the statistics, sound,
// dialogs, scenes) and runs the start sequence with the lifecycle handler. Modules
// take the services they use in their constructors; nothing lives at namespace scope.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/button_feedback.h"
#include "app/colors.h"
#include "app/desktop_window.h"
#include "app/device.h"
#include "app/display_config.h"
#include "app/file_record_store.h"
#include "app/fonts.h"
#include "app/helpers.h"
#include "app/push_notifications.h"
#include "app/registries.h"
#include "app/remote_data.h"
#include "app/settings.h"
#include "app/social_login.h"
#include "app/sound.h"
#include "app/spinner.h"
#include "app/stats.h"
#include "app/theme.h"
#include "dialogs/coin_offers.h"
#include "dialogs/daily_wheel.h"
#include "dialogs/dialog_queue.h"
#include "dialogs/play_reminder.h"
#include "dialogs/popup_menu.h"
#include "dialogs/settings_screen.h"
#include "dialogs/templates.h"
#include "engine/alert.h"
#include "engine/handle.h"
#include "engine/http.h"
#include "engine/secret_box.h"
#include "machines/catalogue.h"
#include "model/game_save.h"
#include "model/player_model.h"
#include "model/player_settings.h"
#include "model/spin_history.h"
#include "platform/analytics.h"
#include "platform/emulated_store.h"
#include "platform/game_network.h"
#include "platform/push.h"
#include "platform/social.h"
#include "platform/store.h"
#include "scenes/autoplay_chooser.h"
#include "scenes/lobby.h"
#include "scenes/lobby_services.h"
#include "scenes/machine_download.h"
#include "scenes/piggy_bank.h"
#include "scenes/play_selection.h"
#include "scenes/play_services.h"
#include "shop/purchases.h"
#include "shop/sales.h"
#include "shop/shop.h"
#include "slots/jackpots.h"
#include "slots/pay_table.h"
#include "slots/slot_host.h"

namespace eng {
class Engine;
class Group;
class Image;
class Timers;
struct SystemEvent;
}  // namespace eng

namespace plumora {

class LevelBar;
class Play;

struct GameOptions {
  std::string settingsFile;  ///< --settings: overrides the shipped settings (empty: none)
  /// --notification: the notification the app was launched from (empty: none).
  std::optional<PushNotification> launchNotification = std::nullopt;
};

class Game {
public:
  static constexpr double kSplashMs = 2000;
  static constexpr double kSceneFadeMs = 100;
  static constexpr double kSplashSpinnerDy = 220;
  static constexpr int64_t kBase = EconomyRules::kBase;
  /// What both rebasings give to `base` (`baseAmount`).
  static constexpr int64_t kBaseAmount = EconomyRules::kBase;
  static constexpr const char* kSaveFile = PlayerModel::kSaveFile;
  static constexpr int kLevelUpPriority = 1;
  static constexpr int kNewGamePriority = 2;
  /// The per-install key that seals secrets, beside the records.
  static constexpr const char* kInstallKeyFile = "installKey.bin";
  /// Wall time the exit gives the last push tags to reach the server.
  static constexpr int kExitGraceMs = 1000;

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

  /// True from launch until the first "applicationResume".
  bool coldStart = false;
  /// Root group of the current lobby, play or bonus scene; the "s" key saves it as JPEG.
  std::weak_ptr<eng::Group> captureGroup;

  // The player's records: the model is their one writer; everything else reads them here.
  FileRecordStore recordStore;
  PlayerModel model;
  const GameSave& gameSave;
  const TimerData& timerData;
  /// The player's own choices (sound, speed, motion, layout, reminders), in their own record.
  PlayerSettingsModel playerSettings{recordStore};
  /// The last spins of each machine, taken from the model's settled spins.
  SpinHistory spinHistory{recordStore, model};
  /// The desktop window: full screen, its fit, and its place kept in the settings.
  DesktopWindow desktopWindow{engine, playerSettings};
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
  /// The level bar of the scene built last (`levelGroup`); it goes with its display group.
  std::weak_ptr<LevelBar> levelGroup;
  /// The play scene's module (`play`): its per-visit values, controls and outcomes; null
  /// while no machine is open.
  std::shared_ptr<Play> play;
  /// The open machine's side of the spin (the play scene's), for the bonus game and the
  /// dialogs; empty while no machine is open.
  std::weak_ptr<slots::SlotHost> spinHost;
  /// Test and demo seam: spins may be scripted to land on chosen grids (scriptNextSpin).
  /// Off in normal play, where every symbol is drawn by weight.
  bool scriptedDraws = false;

  /// Where the social API, the push service and the analytics intake are: the settings, or
  /// the maker's server of `gameURL` when they are left empty.
  struct ServiceAddresses {
    std::string socialAPIBase, pushURL, analyticsURL;
    static ServiceAddresses of(const Settings& settings);
  };
  const ServiceAddresses addresses{ServiceAddresses::of(settings)};

  /// Design and business events.
  Analytics analytics{engine};
  /// Seals secrets kept in the records (the social network's token) under this install's key.
  eng::SecretBox vault{installKeyPath()};
  /// The social network: the emulated SDK.
  EmulatedSocial social{
      engineAlerts(), engineHttp(),
      EmulatedSocialConfig{addresses.socialAPIBase, settings.text("socialAccount"), settings.gameName}};
  /// The push service (tags, registration, notifications).
  PushService push{engine, addresses.pushURL};
  /// The dialog queue `dialogs` with `createDialog`, `processDialogs` and `dialog`; strict in tests.
  DialogQueue dialogs{engine, registries, screen, analytics, strictDialogs()};

  // The lobby and what it brings along.
  /// The lobby's objects other modules reach (`menu`: tiles, bonus tiles, banner, layers).
  LobbyState menu;
  /// The dialog widgets (`dialog2`).
  DialogWidgets dialog2{engine, registries, buttonFeedback, screen, fonts, colors};
  /// `jackpotData` and its module; loaded with the lobby.
  Jackpots jackpots{jackpotsContext()};
  /// The machine files being fetched from the server.
  MachineDownloads machineDownloads{engine, helpers, [this] { return gameURL; }};
  /// The queue's own templates (`dialogTemplates`).
  DialogTemplates dialogTemplates{dialogServices(), dialogs};
  /// The simulated store (every purchase ends as the settings say) and, with the setting
  /// `store` "emulated", a store that behaves like a device's; `store` is the one in use.
  SimulatedStore simulatedStore{storeTimers(), storeConfig()};
  std::unique_ptr<EmulatedStore> emulatedStore = makeEmulatedStore();
  Store& store = emulatedStore ? static_cast<Store&>(*emulatedStore) : simulatedStore;
  /// The sales (`sales`, "saleData.json"); loaded with the save record.
  Sales sales = makeSales();
  /// The purchase module (`transaction`): the store's one listener and the one place purchases are paid.
  Purchases purchases{purchaseServices()};
  /// The piggy bank's screens (`piggyBank`); its content is the model's.
  PiggyBank piggyBank{dialogTemplates.services(), privateStats, dialogs, purchases};
  /// The shop screen (`shop`) and the coin offers.
  Shop shop{ShopServices{dialogTemplates.services(), dialogs, dialogTemplates, helpers, purchases, sales, piggyBank,
                         [this] { return coinPacks(); },
                         [this]() -> const std::optional<nlohmann::json>& { return remoteSale; }}};
  CoinOffers coinOffers{OfferServices{dialogTemplates.services(), dialogs, dialogTemplates, helpers, purchases, sales,
                                      shop, piggyBank, timerData, [this] { return coinPacks(); }}};
  /// The coin packs (`products.coins`) in use.
  std::vector<CoinPack> coinPacks() const { return ::plumora::coinPacks(model.base(), products); }
  /// The play-time reminder of the player's settings.
  PlayReminder playReminder{dialogTemplates.services(), dialogs};
  /// The settings screen with its how-to-play page.
  SettingsScreen settingsScreen{dialogTemplates.services(), dialogs};
  /// The daily bonus wheel's dialogs.
  DailyWheel dailyWheel{dialogTemplates.services(), dialogs, colors};
  /// The pay table (`payTable`) with the certified figures of its footer.
  PayTable payTable{dialogTemplates.services(), dialogs, selection, spinHistory};
  /// The autoplay chooser; the open machine's autoplay takes up its choice.
  AutoplayChooser autoplayChooser{dialogTemplates.services(), dialogs};
  /// `facebookListener`, `getFbFriendList`, `inviteFbFriends`.
  SocialLogin socialLogin{SocialLoginServices{engine, registries, screen, sound, model, analytics, social, dialogs,
                                              menu, vault, addresses.socialAPIBase, settings.fbAppID,
                                              settings.gameName}};
  /// `DidReceiveRemoteNotification`, the notification listener and the push tags.
  PushNotifications pushNotifications{PushNotificationsServices{
      engine, model, analytics, push, settings.text("pushAppID"), gamePlatform, playerSettings}};

  /// The game network: Game Center, initialised on Apple devices only.
  EmulatedGameCenter gameNetwork{storeTimers()};
  /// `gameCenter.name`: the local player's alias once known; `loggedIntoGC` once signed in.
  struct {
    std::string name;
  } gameCenter;
  bool loggedIntoGC = false;

  /// `initGA()`: starts the analytics service with its build name ("1.09A").
  void initGA();
  /// A notification the player opened (at launch or while running).
  void openNotification(const PushNotification& notification);

  /// What the lobby uses; one for the run, so its listeners may hold it.
  LobbyServices& lobbyServices() { return lobbyServices_; }

private:
  /// PLUMORA_STRICT_DIALOGS set: a dialog type without a template throws instead of being logged.
  static bool strictDialogs();
  DialogServices dialogServices();
  SimulatedStoreConfig storeConfig() const;
  std::unique_ptr<EmulatedStore> makeEmulatedStore();
  PurchaseServices purchaseServices();
  Sales makeSales();
  eng::Timers& storeTimers();
  eng::Alerts& engineAlerts();
  eng::Http& engineHttp();
  std::filesystem::path installKeyPath() const;
  /// What the jackpots read: the catalogue, `base`, and the total bet while a machine is played.
  JackpotsContext jackpotsContext();
  PlayServices playServices();
  void registerScenes();
  void showSplash();
  void endSplash();
  void setIdentity();
  void loadSaveRecord();
  GameSave newPlayer(int64_t base);
  std::string deviceIdentifier();
  void addCatalogueMachines();
  void firstVisitRebasing();
  void wireModel();
  void queueLevelUp(const LevelUp& up);
  void onSystemEvent(const eng::SystemEvent& event);
  void gameCenterListener(const GameNetworkEvent& event);
  void updateStreak();
  void onUpdateNotice(bool downloaded);
  void addScreenshotKey();
  void saveScreenshot();

  std::shared_ptr<eng::Image> splash_;
  std::shared_ptr<Spinner> splashSpinner_;
  eng::ListenerHandle systemListener_, keyListener_;
  Subscription levelUps_;
  Subscription keepPlaying_;
  Subscription takeABreak_;
  LobbyServices lobbyServices_{
      engine,    registries,       screen,        theme,    colors,
      sound,     buttonFeedback,   helpers,       dialog2,  model,
      gameSave,  timerData,        privateStats,  dialogs,  piggyBank,
      jackpots,  machineDownloads, social,        machines, menu,
      selection, levelGroup,       captureGroup,  spinHost, settings,
      device,    gameName,         gameVersion,   appID,    [this] { socialLogin.inviteFbFriends(); },
      shop,      purchases,        playerSettings};
  eng::RequestId noticeRequest_;
  eng::AlertHandle noticeAlert_;
  bool started_ = false;
  bool lobbyEntered_ = false;  // the first-visit rebasing is for a player who has not played yet
};

}  // namespace plumora
