// The save record's life in the game: peeking at `base`, loading or creating the
// record, the catalogue entries, the two rebasings and the visit streak.
#include <cstdlib>
#include <random>

#include "app/game.h"
#include "app/scene_names.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "model/calendar.h"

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

void Game::loadSaveRecord() {
  model.loadOrCreate([this](int64_t base) { return newPlayer(base); });
  // Rewards of levels reached before the game was closed are still owed: their dialogs return.
  for (int64_t level : model.pendingLevelRewards()) queueLevelUp(model.levelUpAt(level));
}

GameSave Game::newPlayer(int64_t base) {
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
  std::vector<std::string> names;
  for (const auto& entry : machines) names.push_back(entry.name);
  model.addMachines(names);
}

void Game::firstVisitRebasing() {
  // Only a record made in this run, before the lobby was ever entered: a late answer must not
  // reset a player already playing, nor a lost statistics file a returning one.
  const auto visits = privateStats.get("Visits");
  if (visits && visits->value == 1 && model.createdThisRun() && !lobbyEntered_) {
    model.rebase(kBaseAmount);
    model.reload();
    // Everything derived from `base` is computed again.
    machines = ::plumora::machines::catalogue(model.base());
    model.setCatalogue(machines);
    remoteData.localOrRemote();
    remoteData.requireFiles();
  }
  model.saveRecord();
}

void Game::updateStreak() { model.updateStreak(dayMark(engine.now())); }

}  // namespace plumora
