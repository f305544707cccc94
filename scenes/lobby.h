// The lobby, scene "menu": the game's home screen. A top bar with the coin
// balance, the level bar, the piggy bank and the menu button; a row of machine
// tiles that scrolls sideways; a bottom bar with the daily-bonus countdown, the
// lobby bonus and the social banner. A tile opens its machine in the play scene,
// first fetching the machine's files when they live on the maker's server. The
// lobby also gives the queued dialogs their first turn after start-up.
//
// The scene is rebuilt every time it is entered and thrown away when the game
// changes to another scene, so everything it shows follows the current records.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/scene_names.h"
#include "engine/display_object.h"
#include "engine/group.h"
#include "engine/handle.h"
#include "engine/scene.h"
#include "machines/catalogue.h"
#include "model/signal.h"
#include "scenes/lobby_services.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

namespace plumora {

class Theme;

class PopupMenu;

/// One machine tile in `machineGroup` (a display group named "machine:{name}").
struct MachineTile {
  machines::CatalogueEntry data;    ///< `data`: the catalogue entry
  std::weak_ptr<eng::Group> group;  ///< the tile itself
  eng::WeakObj bg, bg2;             ///< the cover; `bg2` on top darkens while the files download
  bool locked = false;              ///< `locked`
  eng::WeakObj lock;                ///< `lock`: the lock badge with the level
  eng::WeakObj download;            ///< `download`: the badge of a machine still to fetch
  std::weak_ptr<eng::Group> panel;  ///< the download progress panel while one is shown
};

/// What the lobby shares with the rest of the game (`menu`): its layers and the objects
/// other modules reach. Every reference is weak: the scene's display owns the objects.
struct LobbyState {
  std::weak_ptr<eng::Group> bg, content, ui;  ///< the current layers, bottom to top
  std::weak_ptr<eng::Group> machineGroup;     ///< the tile row
  std::weak_ptr<eng::Group> dailyBonus;       ///< bottom-bar tile
  std::weak_ptr<eng::Group> mainBonus;        ///< bottom-bar tile; flag "canCollect"
  std::weak_ptr<eng::Group> banner;           ///< social banner; string "type": "fbConnect" or "fbInvites"
  std::weak_ptr<eng::Group> firstBonus;       ///< the first-purchase banner while it counts down
  std::vector<std::shared_ptr<MachineTile>> tiles;
  std::shared_ptr<PopupMenu> popupMenu;  ///< the menu button's pop-up, once opened

  /// Forgets the objects of the previous lobby (a new one is being built).
  void clearDisplay();

  /// The tile of a machine, or nullptr.
  std::shared_ptr<MachineTile> tile(const std::string& name) const;
  /// True while the lobby bonus can be taken.
  bool canCollect() const;
  /// The banner's type, or "" without a banner.
  std::string bannerType() const;
};

/// The scene "menu".
class LobbyScene : public eng::Scene {
public:
  static constexpr const char* kName = sceneNames::menu;
  static constexpr const char* kPress = "sfx/slot-press";
  static constexpr double kDialogsAfterMs = 500;
  static constexpr double kFirstBonusAfterMs = 100;
  static constexpr double kOpenFadeMs = 100;

  explicit LobbyScene(LobbyServices& services) : services_(services) {}

  void create(eng::SceneEvent& event) override;
  void show(eng::SceneEvent& event) override;
  void hide(eng::SceneEvent& event) override;

private:
  LobbyServices& services_;
  Subscription dailyBonusDue_;
};

namespace lobby {

// The parts of the lobby, each building into the layers of `services.menu`.
/// Top bar: background, bar, coin balance, level bar, piggy icon, menu button; and 100 ms
/// later the first-purchase banner when it is due.
void buildTopBar(LobbyServices& services);
/// Bottom bar: daily-bonus tile, lobby-bonus tile, social banner.
void buildBottomBar(LobbyServices& services);
/// The tile row (`displayMachines`).
void displayMachines(LobbyServices& services);

/// The menu button's pop-up with its four entries, in `ui` below the button.
void openMenu(LobbyServices& services, const eng::ObjRef& menuBtn);
/// "Send feedback": the support mail with the save record (without the access token) and the
/// statistics attached.
void sendFeedback(LobbyServices& services);

/// A tile tap: the locked alert, the download, or opening the machine.
void tapTile(LobbyServices& services, const std::shared_ptr<MachineTile>& tile);
/// Sets the selection to the machine, discards the previous visit's modules and changes to
/// the play scene. False, and no change, for a machine whose files live on the server and are
/// not all in place and loadable.
bool openMachine(LobbyServices& services, const std::string& name);
/// True for a machine marked downloaded whose files all stand and load.
bool filesReady(LobbyServices& services, const std::string& name);
/// Fetches the tile's machine files and shows their progress on the tile (`downloadFiles`).
void downloadFiles(LobbyServices& services, const std::shared_ptr<MachineTile>& tile);
/// The darkened cover and the progress panel of the machine's current download.
void showDownloadPanel(LobbyServices& services, const std::shared_ptr<MachineTile>& tile);

/// Plays the press effect.
void press(LobbyServices& services);

/// The pictures the lobby shows as it comes in: those of its theme keys and every cover.
std::vector<std::string> pictures(const Theme& theme, const std::vector<machines::CatalogueEntry>& machines);

}  // namespace lobby

}  // namespace plumora
