// The lobby's tile row (`displayMachines`): one 450 × 450 tile per catalogue entry
// with its cover, jackpot badges, lock or download badge, the sideways drag, and
// what a tap does: the locked alert, the download of the machine's files with its
// progress panel, or opening the machine.
#include <algorithm>
#include <cmath>

#include "app/button_feedback.h"
#include "app/colors.h"
#include "app/device.h"
#include "app/display_config.h"
#include "app/helpers.h"
#include "app/registries.h"
#include "app/scene_names.h"
#include "app/settings.h"
#include "app/sound.h"
#include "app/stats.h"
#include "app/theme.h"
#include "dialogs/dialog_queue.h"
#include "dialogs/popup_menu.h"
#include "engine/display.h"
#include "engine/engine.h"
#include "machines/records.h"
#include "model/player_model.h"
#include "platform/social.h"
#include "scenes/level_bar.h"
#include "scenes/lobby.h"
#include "scenes/lobby_parts.h"
#include "scenes/lobby_services.h"
#include "scenes/machine_download.h"
#include "scenes/piggy_bank.h"
#include "scenes/play_selection.h"
#include "slots/jackpots.h"

namespace plumora::lobby {
namespace {

constexpr double kTileSize = 450;
constexpr double kTileStep = 500;   // tile plus gap
constexpr double kRowHeight = 550;  // of the invisible backing
constexpr double kRowLeftMargin = 50;
constexpr double kRowY = 10;
constexpr double kRightMargin = 100;  // extra room after the last tile
constexpr double kCornerRadius = 10;
constexpr double kEntranceMs = 500;
constexpr double kEntranceStartMs = 100;
constexpr double kBadgeStartMs = 1000;
constexpr double kFromScale = 0.1;
constexpr float kDarken = 0.1f;
constexpr double kDarkenAlpha = 0.8;
/// What the darkened copy leaves of the cover's brightness: the badge on top dims as much.
constexpr float kDimmed = static_cast<float>((1 - kDarkenAlpha) + kDarkenAlpha * kDarken);
constexpr double kFadeMs = 200;
constexpr double kBarStartScale = 0.01;
constexpr const char* kRetryText = " - tap to retry";

std::string coverPath(const std::string& name) { return "machines/" + name + "/images/cover.png"; }

bool downloaded(const LobbyServices& services, const std::string& name) {
  auto it = services.gameSave.machines.find(name);
  return it != services.gameSave.machines.end() && it->second.downloaded == "Y";
}

void growIn(LobbyServices& services, const eng::ObjRef& obj, double delay) {
  obj->xScale = obj->yScale = kFromScale;
  obj->alpha = 0;
  eng::TweenDef in;
  in.time = kEntranceMs;
  in.delay = delay;
  in.xScale = in.yScale = 1;
  in.alpha = 1;
  in.ease = eng::easing::outBack;
  services.registries.transition(obj, std::move(in));
}

void fadeOut(LobbyServices& services, const eng::ObjRef& obj, bool remove) {
  if (!obj || obj->isRemoved()) return;
  eng::TweenDef out;
  out.time = kFadeMs;
  out.alpha = 0;
  if (remove) {
    eng::WeakObj weak = obj;
    out.onComplete = [weak] {
      if (auto o = weak.lock()) o->removeSelf();
    };
  }
  services.registries.transition(obj, std::move(out));
}

void buildCover(LobbyServices& services, MachineTile& tile, const eng::GroupRef& group) {
  auto& d = services.engine.display();
  const std::string path = coverPath(tile.data.name);
  const bool twoCopies = services.device.isAndroid || (services.device.isApple && services.helpers.fileExists(path));
  if (twoCopies) {
    auto bg = d.newImageRect(group, path, kTileSize, kTileSize);
    bg->name = "tile.bg";
    auto bg2 = d.newImageRect(group, path, kTileSize, kTileSize);
    bg2->name = "tile.bg2";
    tile.bg = bg;
    tile.bg2 = bg2;
  } else {
    auto bg = d.newRoundedRect(group, 0, 0, kTileSize, kTileSize, kCornerRadius);
    bg->name = "tile.bg";
    tile.bg = bg;
  }
}

void buildLock(LobbyServices& services, MachineTile& tile, const eng::GroupRef& group, double delay) {
  auto& d = services.engine.display();
  const Theme& theme = services.theme;
  const ThemePicture p = theme.picture("ui.menu.machines.lock");
  auto badge = d.newGroup(group);
  badge->name = "tile.lock";
  badge->x = p.x;
  badge->y = p.y;
  picture(d, badge, ThemePicture{p.img, p.width, p.height, 0, 0}, "tile.lock.bg");
  if (tile.data.level < machines::kUnreachableLevel) {
    ThemeText t = theme.text("ui.menu.machines.lock");
    t.x = 0;
    t.y = theme.number("ui.menu.machines.lock.fontY", 10);
    auto level = text(d, badge, t, std::to_string(tile.data.level), "tile.lock.level");
    level->setAlign(eng::TextAlign::center);
  }
  growIn(services, badge, delay);
  tile.lock = badge;
}

void buildTile(LobbyServices& services, const eng::GroupRef& row, const machines::CatalogueEntry& entry, int i) {
  auto& d = services.engine.display();
  auto tile = std::make_shared<MachineTile>();
  tile->data = entry;
  auto group = d.newGroup(row);
  group->name = "machine:" + entry.name;
  group->x = kTileSize / 2 + (i - 1) * kTileStep;
  tile->group = group;
  buildCover(services, *tile, group);
  growIn(services, group, kEntranceStartMs + (i - 1) * kTileStep);

  const double jackpotY = services.theme.number("ui.menu.machines.jackpot.y", -215);
  for (size_t position : services.jackpots.positionsFor(entry.id)) {
    if (auto badge = services.jackpots.display(group, position)) badge->y = jackpotY;
  }

  tile->locked = entry.level > services.gameSave.level;
  if (tile->locked) buildLock(services, *tile, group, kBadgeStartMs + (i - 1) * kTileStep);

  if (entry.filesOnServer.value_or(false) && entry.level <= services.gameSave.level &&
      entry.level < machines::kUnreachableLevel && !downloaded(services, entry.name)) {
    const ThemePicture p = services.theme.picture("ui.menu.machines.downloading.download");
    tile->download = picture(d, group, p, "tile.download");
  }

  // A download still running from an earlier visit shows its progress again.
  if (services.machineDownloads.running(entry.name)) showDownloadPanel(services, tile);

  std::weak_ptr<MachineTile> weak = tile;
  services.engine.input().keys().add(group);
  onTap(group, [&services, weak] {
    if (auto t = weak.lock()) tapTile(services, t);
  });
  services.menu.tiles.push_back(tile);
}

}  // namespace

std::vector<std::string> pictures(const Theme& theme, const std::vector<machines::CatalogueEntry>& machines) {
  std::vector<std::string> out;
  auto walk = [&out](const nlohmann::json& j, auto&& self) -> void {
    if (!j.is_object()) return;
    for (const auto& [key, value] : j.items()) {
      if ((key == "img" || key == "bg") && value.is_string())
        out.push_back(value.template get<std::string>());
      else
        self(value, self);
    }
  };
  if (const nlohmann::json* menu = theme.find("ui.menu")) walk(*menu, walk);
  for (const auto& m : machines) out.push_back(coverPath(m.name));
  return out;
}

void displayMachines(LobbyServices& services) {
  auto& d = services.engine.display();
  auto content = services.menu.content.lock();
  if (!content) return;
  auto row = d.newGroup(content);
  row->name = "machineGroup";
  row->x = -services.screen.w / 2 + kRowLeftMargin;
  row->y = kRowY;
  const double entries = static_cast<double>(services.machines.size());
  auto backing = d.newRect(row, 0, 0, entries * kTileStep - (kTileStep - kTileSize), kRowHeight);
  backing->name = "machineGroup.backing";
  backing->anchorX = 0;
  backing->alpha = 0;
  backing->isHitTestable = true;  // drags that start between tiles still scroll
  services.menu.machineGroup = row;

  int i = 1;
  for (const auto& entry : services.machines) buildTile(services, row, entry, i++);
  services.helpers.scrollBoxH(content, row, kRightMargin);
}

void tapTile(LobbyServices& services, const std::shared_ptr<MachineTile>& tile) {
  press(services);
  const machines::CatalogueEntry& entry = tile->data;
  if (tile->locked) {
    services.engine.alerts().showAlert(
        "This game is locked", "Keep playing until level " + std::to_string(entry.level) + " to unlock it!", {"OK"});
    return;
  }
  if (!services.selection.select(services.machines, entry.name)) return;
  if (entry.filesOnServer.value_or(false) && !filesReady(services, entry.name)) {
    downloadFiles(services, tile);
    return;
  }
  openMachine(services, entry.name);
}

bool filesReady(LobbyServices& services, const std::string& name) {
  if (!downloaded(services, name)) return false;
  // Marked downloaded is not enough: files that were removed, cut or replaced since would give
  // a play area without its reels.
  const auto& theme = machines::themeFor(name);
  const auto& setup = machines::setupFor(name);
  return services.machineDownloads.filesLoad(name, machineFiles(theme, setup),
                                             machineFileCheck(services.engine, theme, setup));
}

bool openMachine(LobbyServices& services, const std::string& name) {
  if (!services.selection.select(services.machines, name)) return false;
  const auto entry = std::find_if(services.machines.begin(), services.machines.end(),
                                  [&](const machines::CatalogueEntry& e) { return e.name == name; });
  if (entry != services.machines.end() && entry->filesOnServer.value_or(false) && !filesReady(services, name))
    return false;
  // The play scene makes a fresh module for the selection when it is created: a new symbol
  // draw built for this machine and a new reel set.
  eng::SceneOptions fade;
  fade.effect = eng::SceneEffect::fade;
  fade.time = LobbyScene::kOpenFadeMs;
  return services.engine.scenes().gotoScene(sceneNames::play, fade);
}

void showDownloadPanel(LobbyServices& services, const std::shared_ptr<MachineTile>& tile) {
  auto group = tile->group.lock();
  if (!group) return;
  const std::string name = tile->data.name;
  // A cover drawn as a plain card has no second copy to darken: the panel alone shows the progress.
  if (auto bg2 = tile->bg2.lock()) {
    bg2->setFillColor(kDarken, kDarken, kDarken, 1);
    bg2->alpha = kDarkenAlpha;
  }
  // The badge lies above the darkened copy and would still look tappable: it dims with it.
  if (auto badge = tile->download.lock()) badge->setFillColor(kDimmed, kDimmed, kDimmed, 1);
  if (auto old = tile->panel.lock()) old->removeSelf();

  auto& d = services.engine.display();
  const Theme& theme = services.theme;
  const std::string key = "ui.menu.machines.downloading";
  const ThemePicture p = theme.picture(key);
  auto panel = d.newGroup(group);
  panel->name = "tile.downloading";
  panel->x = p.x;
  panel->y = p.y;
  picture(d, panel, ThemePicture{p.img, p.width, p.height, 0, 0}, "tile.downloading.bg");
  const ThemePicture barPic = theme.picture(key + ".bar");
  auto bar = d.newImageRect(panel, barPic.img, barPic.width, barPic.height);
  bar->name = "tile.downloading.bar";
  bar->anchorX = 0;
  bar->x = barPic.x;
  bar->y = barPic.y;
  bar->xScale = kBarStartScale;
  auto label = text(d, panel, theme.text(key + ".text"), "0/0", "tile.downloading.text");
  label->setAlign(eng::TextAlign::center);
  tile->panel = panel;

  std::weak_ptr<MachineTile> weakTile = tile;
  std::weak_ptr<eng::Image> weakBar = bar;
  std::weak_ptr<eng::Text> weakLabel = label;
  eng::WeakObj weakPanel = panel;
  services.engine.runtime().addEnterFrame(
      [&services, name, weakTile, weakBar, weakLabel, weakPanel] {
        auto panelNow = weakPanel.lock();
        auto barNow = weakBar.lock();
        auto labelNow = weakLabel.lock();
        const MachineDownloads::Progress* progress = services.machineDownloads.progress(name);
        if (!panelNow || !barNow || !labelNow || !progress || panelNow->flag("finishing")) return;
        const double share = progress->total > 0 ? double(progress->done) / progress->total : 0;
        // A download that ended short says so; a tap on the tile fetches what is missing.
        const bool stalled = progress->finished() && !progress->complete();
        const std::string percent = std::to_string(static_cast<int>(std::floor(share * 100))) + "%";
        labelNow->setText(stalled ? percent + kRetryText : percent);
        // A bar of no width would have no inverse transform for hit tests: keep a sliver.
        barNow->xScale = std::max(share, kBarStartScale);
        if (!progress->complete()) return;
        panelNow->setFlag("finishing", true);
        fadeOut(services, panelNow, true);
        if (auto t = weakTile.lock()) {
          fadeOut(services, t->bg2.lock(), false);
          fadeOut(services, t->download.lock(), false);
        }
      },
      panel);
}

void downloadFiles(LobbyServices& services, const std::shared_ptr<MachineTile>& tile) {
  const std::string name = tile->data.name;
  auto group = tile->group.lock();
  if (!group || !machines::isPlayable(name)) return;
  // A download under way is left to finish (a rebuilt lobby shows its panel again); a tap
  // never starts a second one for the same machine.
  if (services.machineDownloads.running(name)) {
    if (!tile->panel.lock()) showDownloadPanel(services, tile);
    return;
  }
  // A machine marked downloaded whose files no longer load is offered for download again.
  if (!tile->download.lock()) {
    const ThemePicture p = services.theme.picture("ui.menu.machines.downloading.download");
    tile->download = picture(services.engine.display(), group, p, "tile.download");
  }
  const auto& theme = machines::themeFor(name);
  const auto& setup = machines::setupFor(name);
  const bool started =
      services.machineDownloads.start(name, machineFiles(theme, setup), machineFileCheck(services.engine, theme, setup),
                                      [&services, name] { services.model.setMachineDownloaded(name); });
  if (started) showDownloadPanel(services, tile);
}

}  // namespace plumora::lobby
