// What the play scene uses of the game: engine services, the player model and its
// records, the dialog queue, statistics, jackpots and the machine chosen. The game
// builds it; every member outlives the scene.
#pragma once

#include <memory>
#include <vector>

#include "machines/catalogue.h"

namespace eng {
class Engine;
class Group;
}  // namespace eng

namespace plumora {

class Analytics;
class ButtonFeedback;
class DialogQueue;
class DialogTemplates;
class Helpers;
class Jackpots;
class PayTable;
class PiggyBank;
class LevelBar;
class PlayerModel;
class PlayerSettingsModel;
class Registries;
class Sound;
class Stats;
class Theme;
class Shop;
struct GameSave;
struct ScreenMetrics;
struct Selection;

struct PlayServices {
  eng::Engine& engine;
  Registries& registries;
  const ScreenMetrics& screen;
  const Theme& theme;
  Sound& sound;
  ButtonFeedback& buttonFeedback;
  Helpers& helpers;
  PlayerModel& model;
  const GameSave& gameSave;
  DialogQueue& dialogs;
  DialogTemplates& dialogTemplates;
  Analytics& analytics;
  Stats& publicStats;
  Stats& privateStats;
  Jackpots& jackpots;
  const Selection& selection;  ///< the machine to play (set before the scene is made)
  const std::vector<machines::CatalogueEntry>& machines;
  std::weak_ptr<LevelBar>& levelGroup;      ///< the scene's level bar becomes the current one
  std::weak_ptr<eng::Group>& captureGroup;  ///< the scene's root is what the "s" key saves
  bool scriptedDraws = false;               ///< spins may be scripted (tests and the demo)
  PiggyBank& piggyBank;                     ///< the view opens from the top bar's icon
  PayTable& payTable;                       ///< opens from the pay-table button
  Shop& shop;                               ///< opens from the coin balance's buy button
  PlayerSettingsModel& playerSettings;      ///< the player's choices; the gear opens them
};

}  // namespace plumora
