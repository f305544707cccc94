#include "app/game.h"
#include "app/scene_names.h"

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "app/reset_scene.h"
#include "dialogs/leave_machine.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/http.h"
#include "engine/physics.h"
#include "scenes/bonus_hidden_item.h"
#include "scenes/play.h"
#include "scenes/play_scene.h"

namespace plumora {
namespace {

/// Fits the content area to the window the engine opened and returns its metrics.
ScreenMetrics configureDisplay(eng::Display& display) {
  const ContentSize content = contentArea(display.pixelWidth(), display.pixelHeight());
  display.configure(content.width, content.height, display.pixelWidth(), display.pixelHeight());
  display.setAntiAlias(DisplayConfig::kAntiAlias);
  return ScreenMetrics::of(content);
}

constexpr float kWheelGravityY = 12;

}  // namespace

Game::Game(eng::Engine& eng, GameOptions opts)
    : engine(eng),
      options(std::move(opts)),
      settings(Settings::load(eng.files(), options.settingsFile)),
      screen(configureDisplay(eng.display())),
      registries(eng.tweens(), eng.timers(), eng.runtime()),
      device(Device::detect(eng.config().deviceModel, eng.config().environment)),
      helpers(eng, registries, screen),
      recordStore(eng.files()),
      model(recordStore, [&eng] { return eng.now(); }),
      gameSave(model.record()),
      timerData(model.timers()),
      publicStats(eng.files(), "gameStats.json", false, [this] { model.saveRecord(); }),
      privateStats(eng.files(), "gameStatsPrivate.json", true),
      remoteData(
          RemoteDataHost{eng.files(), eng.http(), [&eng] { return eng.now(); }, gameURL, gamePlatform, gameVersion,
                         gameSave, products, remoteSale, [this] { model.saveRecord(); },
                         [this](const std::string& type, double version) { model.setDataVersion(type, version); },
                         [] { return std::optional<nlohmann::json>(); },
                         [&eng]() -> std::optional<nlohmann::json> { return remoteSaleSample(eng.now()); }}),
      sound(eng.audio(), eng.files(), eng.runtime(), playerSettings),
      buttonFeedback(registries, eng.tweens(), eng.input(), sound) {
  // Saves never hold a frame up on the disk: a writer thread makes them, newest first.
  engine.files().writeInBackground(engine.config().backgroundWrites);
  registries.motion = MotionPolicy([this] { return playerSettings.get().reducedMotion; });
  registerScenes();
  dialogTemplates.install();
  piggyBank.install();
  coinOffers.install();
  dailyWheel.install();
  settingsScreen.install();
  socialLogin.install();
  autoplayChooser.install();
  playReminder.install();
  installLeaveMachine(dialogTemplates.services(), dialogs);
  wireModel();
}

Game::ServiceAddresses Game::ServiceAddresses::of(const Settings& settings) {
  // The maker's server answers all three unless the settings name others.
  const std::string& base = settings.gameURL;
  const auto scheme = base.find("://");
  const auto pathStart = scheme == std::string::npos ? std::string::npos : base.find('/', scheme + 3);
  const std::string origin = base.substr(0, pathStart);
  auto orDefault = [&](const char* key, std::string fallback) {
    const std::string& set = settings.text(key);
    return set.empty() ? fallback : set;
  };
  return ServiceAddresses{orDefault("socialAPIBase", origin + "/social/"), orDefault("pushURL", base + "req/"),
                          orDefault("analyticsURL", base + "req/analytics")};
}

void Game::initGA() { analytics.start(gameVersion + gameSave.group, gameSave.deviceID, addresses.analyticsURL); }

void Game::gameCenterListener(const GameNetworkEvent& event) {
  if (event.type == "showSignIn") return;  // the platform shows its own sign-in
  if (event.type == "loadLocalPlayer") {
    if (event.data.is_object() && event.data.contains("alias") && event.data["alias"].is_string())
      gameCenter.name = event.data["alias"].get<std::string>();
    return;
  }
  if (event.data.is_null()) return;
  loggedIntoGC = true;
  gameNetwork.request("loadLocalPlayer", [this](const GameNetworkEvent& e) { gameCenterListener(e); });
}

void Game::openNotification(const PushNotification& notification) { push.deliver(notification, true); }

bool Game::strictDialogs() {
  const char* strict = std::getenv("PLUMORA_STRICT_DIALOGS");
  return strict && *strict && std::string(strict) != "0";
}

PlayServices Game::playServices() {
  return PlayServices{engine,   registries, screen,         theme,           sound,        buttonFeedback, helpers,
                      model,    gameSave,   dialogs,        dialogTemplates, analytics,    publicStats,    privateStats,
                      jackpots, selection,  machines,       levelGroup,      captureGroup, scriptedDraws,  piggyBank,
                      payTable, shop,       playerSettings, autoplayChooser};
}

JackpotsContext Game::jackpotsContext() {
  JackpotsContext c{engine, [this]() -> const std::vector<machines::CatalogueEntry>& { return machines; },
                    [this] { return model.base(); }};
  c.playTotalBet = [this]() -> std::optional<int64_t> {
    const auto play = spinHost.lock();
    if (!play || engine.scenes().currentSceneName() != sceneNames::play) return std::nullopt;
    return play->totalBet();
  };
  return c;
}

DialogServices Game::dialogServices() {
  return DialogServices{engine,
                        registries,
                        theme,
                        sound,
                        buttonFeedback,
                        model,
                        analytics,
                        social,
                        jackpots,
                        machines,
                        appID,
                        bundleID,
                        [this] { return !spinHost.expired(); },
                        playerSettings};
}

eng::Timers& Game::storeTimers() { return engine.timers(); }
eng::Alerts& Game::engineAlerts() { return engine.alerts(); }
eng::Http& Game::engineHttp() { return engine.http(); }
std::filesystem::path Game::installKeyPath() const { return engine.files().path(kInstallKeyFile); }

std::unique_ptr<EmulatedStore> Game::makeEmulatedStore() {
  const std::string kind = settings.values.value("store", std::string("simulated"));
  if (kind == "simulated") return nullptr;
  if (kind != "emulated") throw SettingsError("settings: store is \"simulated\" or \"emulated\"");
  EmulatedStoreConfig c;
  c.productsMs = settings.values.value("emulatedStoreProductsMs", c.productsMs);
  c.missing = settings.values.value("emulatedStoreMissing", std::vector<std::string>{});
  return std::make_unique<EmulatedStore>(engine.timers(), engine.files(), engine.alerts(), c);
}

Sales Game::makeSales() {
  return Sales(
      engine.files(), [this] { return engine.now(); }, [this] { return gameSave.level; });
}

PurchaseServices Game::purchaseServices() {
  return PurchaseServices{engine,
                          store,
                          model,
                          helpers,
                          privateStats,
                          sales,
                          analytics,
                          device,
                          bundleID,
                          settings.text("supportEmail"),
                          [this] { return coinPacks(); },
                          [this] { return selection.selectedSlots; }};
}

SimulatedStoreConfig Game::storeConfig() const {
  try {
    return SimulatedStoreConfig::fromSettings(settings.text("storeSimulation"), settings.text("storePrice"),
                                              settings.values.at("storePriceReloads").get<double>());
  } catch (const std::invalid_argument& e) {
    throw SettingsError(std::string("settings: ") + e.what());
  }
}

// Signals up: what the model reports that other modules act on.
void Game::wireModel() {
  levelUps_ = model.levelUp.subscribe([this](const LevelUp& up) { queueLevelUp(up); });
  // A break leaves the machine the way its home button does (asking first about free spins).
  takeABreak_ = playReminder.takeABreak.subscribe([this](const TakeABreak&) {
    if (play) play->homePressed();
  });
}

void Game::queueLevelUp(const LevelUp& up) {
  dialogs.append({LevelUpDialog{up.level}, kLevelUpPriority});
  for (const auto& machine : up.machines) dialogs.append({NewGameDialog{machine}, kNewGamePriority});
}

Game::~Game() {
  // Lifecycle listeners and scene callbacks refer to this game: run the exit report and
  // tear the scenes down while it is still whole, and leave nothing behind that could fire.
  engine.exit();
  // The settings go before the registries: what moves while the rest is torn down moves fully.
  registries.motion = MotionPolicy();
  engine.http().cancel(noticeRequest_);
  engine.alerts().cancelAlert(noticeAlert_);
  engine.runtime().remove(systemListener_);
  engine.runtime().remove(keyListener_);
  engine.scenes().removeAll();
  registries.cancelAllTransitions();
  registries.cancelAllTimers();
  registries.removeRuntimeListeners();
  engine.timers().cancelAll();
  engine.tweens().cancelAll();
  engine.runtime().removeAllEnterFrame();
  // The exit's tags and the run's last events are worth a moment of wall time; after it
  // nothing of this game may call back.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kExitGraceMs);
  while ((push.sending() || analytics.posting()) && std::chrono::steady_clock::now() < until) {
    engine.http().pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Everything saved is on disk before the game is gone.
  engine.files().writeInBackground(false);
}

void Game::registerScenes() {
  engine.scenes().registerScene(LobbyScene::kName, [this] {
    lobbyEntered_ = true;
    return std::make_unique<LobbyScene>(lobbyServices_);
  });
  engine.scenes().registerScene(HiddenItemBonus::kName, [this] {
    return std::make_unique<HiddenItemBonus>(BonusServices{engine, registries, screen, sound, helpers, analytics, model,
                                                           dialogs, selection, captureGroup, spinHost});
  });
  engine.scenes().registerScene(ResetScene::kName, [this] { return std::make_unique<ResetScene>(engine.scenes()); });
  engine.scenes().registerScene(PlayScene::kName, [this] {
    return std::make_unique<PlayScene>(playServices(), [this](const std::shared_ptr<Play>& opened) {
      play = opened;
      spinHost = opened;
      // A balance that no longer covers a spin meets the keep-playing offer.
      keepPlaying_ =
          opened ? opened->keepPlayingWanted.subscribe([this](const KeepPlayingWanted&) { coinOffers.keepPlaying(); })
                 : Subscription{};
    });
  });
}

// The steps of the start sequence that have their modules; the others join as they land.
void Game::start() {
  if (started_) return;
  started_ = true;
  // What a kill during a record write or a download left: nothing is being written yet.
  engine.files().removeLeftovers();
  // Shared modules: the statistics read their files; the global theme's constants.
  publicStats.load();
  privateStats.load();
  playerSettings.load();
  playReminder.start();
  desktopWindow.restore();
  theme = buildTheme(ThemeContext{screen, fonts, colors});
  model.peekBase();
  machines = ::plumora::machines::catalogue(model.base());
  model.setCatalogue(machines);
  spinHistory.load(machines);
  payTable.load(engine.files());
  engine.physics().setGravity(0, kWheelGravityY);
  setIdentity();
  showSplash();
  captureGroup.reset();
  addScreenshotKey();
  remoteData.localOrRemote();
  loadSaveRecord();
  sales.load();
  // The store set up: its product list, and what it still holds unfinished is reported again.
  purchases.createStore();
  purchases.connect();
  addCatalogueMachines();
  // Decoded during the splash, so that the lobby's first frame only makes their textures.
  engine.display().preload(lobby::pictures(theme, machines));
  model.loadTimers();
  remoteData.requireFiles();
  remoteData.writeReferenceCopies();
  remoteData.requestDataTypes();
  sound.startAmbience();
  pushNotifications.start();
  if (device.isApple) gameNetwork.init("gamecenter", [this](const GameNetworkEvent& e) { gameCenterListener(e); });
  coldStart = true;
  systemListener_ = engine.runtime().addSystemListener([this](const eng::SystemEvent& e) { onSystemEvent(e); });
  socialLogin.relogin();
  model.rebaseWithoutCoins(kBaseAmount);
  checkUpdateFile();
  registries.timer(kSplashMs, [this](eng::TimerEvent&) { endSplash(); });
}

void Game::setIdentity() {
  gameName = settings.gameName;
  gameVersion = settings.gameVersion;
  bundleID = settings.bundleID;
  appID = settings.appID;
  gameURL = settings.gameURL;
  fbAppID = settings.fbAppID;
  gamePlatform = device.isApple ? "iOS" : "Android";
}

void Game::showSplash() {
  splash_ = engine.display().newImageRect(nullptr, "images/splash.png", DisplayConfig::kBackgroundWidth, screen.h);
  splash_->name = "splash";
  splash_->x = screen.centerX;
  splash_->y = screen.centerY;
  splashSpinner_ = helpers.loader(true);
  splashSpinner_->group()->name = "splashSpinner";
  splashSpinner_->group()->y = screen.centerY + kSplashSpinnerDy;
}

void Game::endSplash() {
  if (splashSpinner_) splashSpinner_->remove();
  if (splash_) splash_->removeSelf();
  splash_.reset();
  eng::SceneOptions fade;
  fade.effect = eng::SceneEffect::fade;
  fade.time = kSceneFadeMs;
  engine.scenes().gotoScene(sceneNames::menu, fade);
  initGA();
}

}  // namespace plumora
