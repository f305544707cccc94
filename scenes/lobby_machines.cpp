// The lobby's tile row (`displayMachines`): one 450 × 450 tile per catalogue entry
// with its cover, jackpot badges, lock or download badge, the sideways drag, and
// what a tap does: the locked alert, the download of the machine's files with its
// progress panel, or opening the machine.
#include <algorithm>
#include <cmath>

#include "app/game.h"
#include "app/scene_names.h"
#include "engine/display.h"
#include "engine/engine.h"
#include "machines/records.h"
#include "scenes/lobby.h"
#include "scenes/lobby_parts.h"
#include "scenes/machine_download.h"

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
constexpr double kFadeMs = 200;
constexpr double kBarStartScale = 0.01;

std::string coverPath(const std::string& name) { return "machines/" + name + "/images/cover.png"; }

bool downloaded(const Game& game, const std::string& name) {
  auto it = game.gameSave.machines.find(name);
  return it != game.gameSave.machines.end() && it->second.downloaded == "Y";
}

void growIn(Game& game, const eng::ObjRef& obj, double delay) {
  obj->xScale = obj->yScale = kFromScale;
  obj->alpha = 0;
  eng::TweenDef in;
  in.time = kEntranceMs;
  in.delay = delay;
  in.xScale = in.yScale = 1;
  in.alpha = 1;
  in.ease = eng::easing::outBack;
  game.registries.transition(obj, std::move(in));
}

void fadeOut(Game& game, const eng::ObjRef& obj, bool remove) {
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
  game.registries.transition(obj, std::move(out));
}

void buildCover(Game& game, MachineTile& tile, const eng::GroupRef& group) {
  auto& d = game.engine.display();
  const std::string path = coverPath(tile.data.name);
  const bool twoCopies = game.device.isAndroid || (game.device.isApple && game.helpers.fileExists(path));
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

void buildLock(Game& game, MachineTile& tile, const eng::GroupRef& group, double delay) {
  auto& d = game.engine.display();
  const Theme& theme = game.theme;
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
  growIn(game, badge, delay);
  tile.lock = badge;
}

void buildTile(Game& game, const eng::GroupRef& row, const machines::CatalogueEntry& entry, int i) {
  auto& d = game.engine.display();
  auto tile = std::make_shared<MachineTile>();
  tile->data = entry;
  auto group = d.newGroup(row);
  group->name = "machine:" + entry.name;
  group->x = kTileSize / 2 + (i - 1) * kTileStep;
  tile->group = group;
  buildCover(game, *tile, group);
  growIn(game, group, kEntranceStartMs + (i - 1) * kTileStep);

  const double jackpotY = game.theme.number("ui.menu.machines.jackpot.y", -215);
  for (size_t position : game.jackpots.positionsFor(entry.id)) {
    if (auto badge = game.jackpots.display(group, position)) badge->y = jackpotY;
  }

  tile->locked = entry.level > game.gameSave.level;
  if (tile->locked) buildLock(game, *tile, group, kBadgeStartMs + (i - 1) * kTileStep);

  if (entry.filesOnServer.value_or(false) && entry.level <= game.gameSave.level &&
      entry.level < machines::kUnreachableLevel && !downloaded(game, entry.name)) {
    const ThemePicture p = game.theme.picture("ui.menu.machines.downloading.download");
    tile->download = picture(d, group, p, "tile.download");
  }

  // A download still running from an earlier visit shows its progress again.
  if (game.machineDownloads.running(entry.name)) showDownloadPanel(game, tile);

  std::weak_ptr<MachineTile> weak = tile;
  onTap(group, [&game, weak] {
    if (auto t = weak.lock()) tapTile(game, t);
  });
  game.menu.tiles.push_back(tile);
}

}  // namespace

void displayMachines(Game& game) {
  auto& d = game.engine.display();
  auto content = game.menu.content.lock();
  if (!content) return;
  auto row = d.newGroup(content);
  row->name = "machineGroup";
  row->x = -game.screen.w / 2 + kRowLeftMargin;
  row->y = kRowY;
  const double entries = static_cast<double>(game.machines.size());
  auto backing = d.newRect(row, 0, 0, entries * kTileStep - (kTileStep - kTileSize), kRowHeight);
  backing->name = "machineGroup.backing";
  backing->anchorX = 0;
  backing->alpha = 0;
  backing->isHitTestable = true;  // drags that start between tiles still scroll
  game.menu.machineGroup = row;

  int i = 1;
  for (const auto& entry : game.machines) buildTile(game, row, entry, i++);
  game.helpers.scrollBoxH(content, row, kRightMargin);
}

void tapTile(Game& game, const std::shared_ptr<MachineTile>& tile) {
  press(game);
  const machines::CatalogueEntry& entry = tile->data;
  if (tile->locked) {
    game.engine.alerts().showAlert(
        "This game is locked", "Keep playing until level " + std::to_string(entry.level) + " to unlock it!", {"OK"});
    return;
  }
  if (!game.selection.select(game.machines, entry.name)) return;
  if (entry.filesOnServer.value_or(false) && !downloaded(game, entry.name)) {
    downloadFiles(game, tile);
    return;
  }
  openMachine(game, entry.name);
}

bool openMachine(Game& game, const std::string& name) {
  if (!game.selection.select(game.machines, name)) return false;
  // The play scene makes a fresh module for the selection when it is created: a new symbol
  // draw built for this machine and a new reel set.
  eng::SceneOptions fade;
  fade.effect = eng::SceneEffect::fade;
  fade.time = LobbyScene::kOpenFadeMs;
  return game.engine.scenes().gotoScene(sceneNames::play, fade);
}

void showDownloadPanel(Game& game, const std::shared_ptr<MachineTile>& tile) {
  auto group = tile->group.lock();
  if (!group) return;
  const std::string name = tile->data.name;
  // A cover drawn as a plain card has no second copy to darken: the panel alone shows the progress.
  if (auto bg2 = tile->bg2.lock()) {
    bg2->setFillColor(kDarken, kDarken, kDarken, 1);
    bg2->alpha = kDarkenAlpha;
  }
  if (auto old = tile->panel.lock()) old->removeSelf();

  auto& d = game.engine.display();
  const Theme& theme = game.theme;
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
  game.engine.runtime().addEnterFrame(
      [&game, name, weakTile, weakBar, weakLabel, weakPanel] {
        auto panelNow = weakPanel.lock();
        auto barNow = weakBar.lock();
        auto labelNow = weakLabel.lock();
        const MachineDownloads::Progress* progress = game.machineDownloads.progress(name);
        if (!panelNow || !barNow || !labelNow || !progress || panelNow->flag("finishing")) return;
        const double share = progress->total > 0 ? double(progress->done) / progress->total : 0;
        labelNow->setText(std::to_string(static_cast<int>(std::floor(share * 100))) + "%");
        // A bar of no width would have no inverse transform for hit tests: keep a sliver.
        barNow->xScale = std::max(share, kBarStartScale);
        if (!progress->complete()) return;
        panelNow->setFlag("finishing", true);
        fadeOut(game, panelNow, true);
        if (auto t = weakTile.lock()) {
          fadeOut(game, t->bg2.lock(), false);
          fadeOut(game, t->download.lock(), false);
        }
      },
      panel);
}

void downloadFiles(Game& game, const std::shared_ptr<MachineTile>& tile) {
  const std::string name = tile->data.name;
  if (!tile->group.lock() || !machines::isPlayable(name)) return;
  // A download under way is left to finish (a rebuilt lobby shows its panel again); a tap
  // never starts a second one for the same machine.
  if (game.machineDownloads.running(name)) {
    if (!tile->panel.lock()) showDownloadPanel(game, tile);
    return;
  }
  auto files = machineFiles(machines::themeFor(name), machines::setupFor(name));
  const bool started =
      game.machineDownloads.start(name, std::move(files), [&game, name] { game.model.setMachineDownloaded(name); });
  if (started) showDownloadPanel(game, tile);
}

}  // namespace plumora::lobby
