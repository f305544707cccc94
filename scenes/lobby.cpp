#include "scenes/lobby.h"
#include "app/scene_names.h"

#include "app/button_feedback.h"
#include "app/colors.h"
#include "app/device.h"
#include "app/display_config.h"
#include "app/helpers.h"
#include "app/registries.h"
#include "app/settings.h"
#include "app/sound.h"
#include "app/stats.h"
#include "app/theme.h"
#include "dialogs/dialog_queue.h"
#include "dialogs/popup_menu.h"
#include "engine/display.h"
#include "engine/engine.h"
#include "model/player_model.h"
#include "platform/social.h"
#include "scenes/level_bar.h"
#include "scenes/lobby_services.h"
#include "scenes/machine_download.h"
#include "scenes/piggy_bank.h"
#include "scenes/play_selection.h"
#include "slots/jackpots.h"

namespace plumora {

std::shared_ptr<MachineTile> LobbyState::tile(const std::string& name) const {
  for (const auto& t : tiles)
    if (t && t->data.name == name) return t;
  return nullptr;
}

void LobbyState::clearDisplay() { *this = LobbyState{}; }

bool LobbyState::canCollect() const {
  auto g = mainBonus.lock();
  return g && !g->isRemoved() && g->flag("canCollect");
}

std::string LobbyState::bannerType() const {
  auto g = banner.lock();
  return g && !g->isRemoved() ? g->string("type") : std::string();
}

void LobbyScene::create(eng::SceneEvent&) {
  LobbyServices& services = services_;
  auto& d = services.engine.display();
  // The jackpots come with the lobby and stay for the rest of the run.
  services.jackpots.badgeStyle = JackpotBadgeStyle::fromTheme(services.theme, services.colors);
  services.jackpots.start();

  services.menu.clearDisplay();
  auto bg = d.newGroup(view());
  bg->name = "menu.bg";
  auto content = d.newContainer(view(), services.screen.w, services.screen.h);
  content->name = "menu.content";
  content->x = services.screen.centerX;
  content->y = services.screen.centerY;
  auto ui = d.newGroup(view());
  ui->name = "menu.ui";
  services.menu.bg = bg;
  services.menu.content = content;
  services.menu.ui = ui;

  lobby::buildTopBar(services);
  lobby::buildBottomBar(services);
  lobby::displayMachines(services);

  // The wheel goes to the head of the queue once its dialog is part of the game.
  dailyBonusDue_ = services.model.dailyBonusDue.subscribe([&services](const DailyBonusDue&) {
    if (services.dialogs.hasTemplate(DialogType::dailySpin)) services.dialogs.insertAt(1, {DailySpinDialog{}});
  });

  if (services.piggyBank.introDue()) services.dialogs.append({PiggyIntroDialog{}});

  services.selection = Selection{};

  eng::WeakObj weakView = view();
  services.registries.timer(kDialogsAfterMs, [&services, weakView](eng::TimerEvent&) {
    auto v = weakView.lock();
    if (v && !v->isRemoved()) services.dialogs.processDialogs();
  });
}

void LobbyScene::show(eng::SceneEvent& event) {
  if (event.phase == eng::ScenePhase::did) {
    // A pick game won before the game was closed is still owed: its machine opens to play it.
    if (const auto& owed = services_.model.pendingBonus()) lobby::openMachine(services_, owed->machine);
    return;
  }
  if (event.phase != eng::ScenePhase::will) return;
  // Fresh layers on top: dialogs and pop-ups opened from now on lie above all the scene built.
  auto& d = services_.engine.display();
  auto bg = d.newGroup(view());
  auto content = d.newGroup(view());
  auto ui = d.newGroup(view());
  bg->name = "menu.top.bg";
  content->name = "menu.top.content";
  ui->name = "menu.top.ui";
  services_.menu.bg = bg;
  services_.menu.content = content;
  services_.menu.ui = ui;
  services_.captureGroup = view();
}

void LobbyScene::hide(eng::SceneEvent& event) {
  // Another scene has taken over: the lobby's display goes, and with it every listener bound to it.
  if (event.phase == eng::ScenePhase::did) services_.engine.scenes().removeScene(kName);
}

namespace lobby {

void press(LobbyServices& services) { services.sound.playEffect(LobbyScene::kPress); }

}  // namespace lobby

}  // namespace plumora
