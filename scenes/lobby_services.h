// What the lobby uses of the game: engine services, the player model and its
// records, the dialog queue, the jackpots, the machine downloads, the identity
// settings and the selection it makes. The game owns one for the whole run, so
// the lobby's listeners may hold it by reference.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "machines/catalogue.h"

namespace eng {
class Engine;
class Group;
}  // namespace eng

namespace plumora {

class ButtonFeedback;
class DialogQueue;
class DialogWidgets;
class Helpers;
class Jackpots;
class LevelBar;
class MachineDownloads;
class PiggyBank;
class PlayerModel;
class PlayerSettingsModel;
class Registries;
class SocialNetwork;
class Sound;
class Stats;
class Theme;
class Purchases;
class Shop;
struct Colors;
struct Device;
struct GameSave;
struct LobbyState;
struct ScreenMetrics;
struct Selection;
struct Settings;
struct TimerData;

namespace slots {
class SlotHost;
}

struct LobbyServices {
  eng::Engine& engine;
  Registries& registries;
  const ScreenMetrics& screen;
  const Theme& theme;
  const Colors& colors;
  Sound& sound;
  ButtonFeedback& buttonFeedback;
  Helpers& helpers;
  DialogWidgets& dialog2;
  PlayerModel& model;
  const GameSave& gameSave;
  const TimerData& timerData;
  Stats& privateStats;
  DialogQueue& dialogs;
  PiggyBank& piggyBank;
  Jackpots& jackpots;
  MachineDownloads& machineDownloads;
  SocialNetwork& social;
  const std::vector<machines::CatalogueEntry>& machines;
  LobbyState& menu;                          ///< the lobby's objects other modules reach
  Selection& selection;                      ///< set when a machine is opened
  std::weak_ptr<LevelBar>& levelGroup;       ///< the lobby's level bar becomes the current one
  std::weak_ptr<eng::Group>& captureGroup;   ///< the lobby's root is what the "s" key saves
  std::weak_ptr<slots::SlotHost>& spinHost;  ///< the open machine's side of the spin, if any
  const Settings& settings;
  const Device& device;
  const std::string& gameName;
  const std::string& gameVersion;
  const std::string& appID;
  std::function<void()> inviteFriends;  ///< `inviteFbFriends`
  Shop& shop;                           ///< opens from the coin balance's buy button
  Purchases& purchases;                 ///< the menu's restore
  PlayerSettingsModel& playerSettings;  ///< the player's choices; the menu opens them
};

}  // namespace plumora
