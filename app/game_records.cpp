// The save record's life in the game: peeking at `base`, loading or creating the
// record, the catalogue entries, the two rebasings and the visit streak.
#include <cmath>
#include <cstdlib>
#include <random>

#include "app/calendar.h"
#include "app/game.h"
#include "engine/engine.h"
#include "engine/files.h"

namespace plumora {
namespace {

constexpr const char* kDeviceIdFile = "deviceID.txt";

std::string randomDeviceId() {
  std::random_device rd;
  static const char* hex = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 32; ++i) id += hex[rd() % 16];
  return id;
}

std::string environmentLocale() {
  for (const char* name : {"LC_ALL", "LANG"})
    if (const char* v = std::getenv(name); v && *v) return v;
  return {};
}

}  // namespace

void Game::save() {
  // A failed write keeps the record in memory; the next save writes it whole.
  engine.files().writeJsonAtomic(kSaveFile, gameSave.toJson());
  if (gameSave.base) base = *gameSave.base;
}

void Game::load() {
  if (auto j = engine.files().readJson(kSaveFile))
    if (auto record = GameSave::fromJson(*j)) gameSave = std::move(*record);
  if (gameSave.base) base = *gameSave.base;
}

void Game::peekBase() {
  auto j = engine.files().readJson(kSaveFile);
  if (!j || !j->is_object()) return;
  auto it = j->find("base");
  if (it == j->end() || !it->is_number()) return;
  base = std::llround(it->get<double>());
  facebookBonus = base;
}

void Game::loadSaveRecord() {
  std::optional<GameSave> record;
  if (auto j = engine.files().readJson(kSaveFile)) record = GameSave::fromJson(*j);
  if (record) {
    gameSave = std::move(*record);
    updateSaveFile();
  } else {
    gameSave = newPlayer();
    engine.files().writeJsonAtomic(kSaveFile, gameSave.toJson());
  }
  save();
}

GameSave Game::newPlayer() {
  NewPlayer p;
  p.deviceID = deviceIdentifier();
  p.deviceModel = engine.config().deviceModel;
  p.country = localeCountry(environmentLocale());
  p.now = engine.now();
  p.todayMark = dayMark(p.now);
  p.groupDraw = engine.random().random(1, 2);
  p.base = base;
  return GameSave::create(p);
}

// The system's identifier stays the same for the life of the installation, also when the
// save record has to be made again: it is kept in a file of its own.
std::string Game::deviceIdentifier() {
  if (const std::string& configured = settings.text("deviceID"); !configured.empty()) return configured;
  const eng::Files& files = engine.files();
  if (auto kept = files.readText(kDeviceIdFile); kept && !kept->empty()) return *kept;
  std::string id = randomDeviceId();
  files.writeText(kDeviceIdFile, id);
  return id;
}

void Game::addCatalogueMachines() {
  for (const auto& entry : machines)
    if (!gameSave.machines.count(entry.name)) gameSave.machines[entry.name] = MachineRecord{"N"};
  save();
}

void Game::rebase() {
  gameSave.base = baseAmount;
  gameSave.coins = 2 * *gameSave.base;
  gameSave.piggyBank = std::llround(0.25 * static_cast<double>(*gameSave.base));
  base = *gameSave.base;
  facebookBonus = base;
}

void Game::rebaseWithoutCoins() {
  if (gameSave.coins) return;
  rebase();
  save();
}

void Game::firstVisitRebasing() {
  const auto visits = privateStats.get("Visits");
  const std::string scene = engine.scenes().currentSceneName();
  if (visits && visits->value == 1 && scene != "menu") {
    baseAmount = kBase;
    rebase();
    save();
    load();
    // Everything derived from `base` is computed again.
    machines = ::plumora::machines::catalogue(base);
    remoteData.localOrRemote();
    remoteData.requireFiles();
  }
  save();
}

void Game::updateStreak() {
  gameSave.days = nextStreak(gameSave.days, dayMark(engine.now()));
  save();
}

}  // namespace plumora
