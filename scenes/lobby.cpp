#include "scenes/lobby.h"
#include "app/scene_names.h"

#include "app/game.h"
#include "engine/display.h"
#include "engine/engine.h"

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

JackpotsContext jackpotsContext(Game& game) {
  JackpotsContext c{game.engine, [&game]() -> const std::vector<machines::CatalogueEntry>& { return game.machines; },
                    [&game] { return game.model.base(); }};
  c.playTotalBet = [&game]() -> std::optional<int64_t> {
    const auto play = game.openMachine.lock();
    if (!play || game.engine.scenes().currentSceneName() != sceneNames::play) return std::nullopt;
    return play->totalBet();
  };
  return c;
}

void LobbyScene::registerWith(Game& game) {
  game.engine.scenes().registerScene(kName, [&game] { return std::make_unique<LobbyScene>(game); });
}

void LobbyScene::create(eng::SceneEvent&) {
  Game& game = game_;
  auto& d = game.engine.display();
  // The jackpots come with the lobby and stay for the rest of the run.
  game.jackpots.badgeStyle = JackpotBadgeStyle::fromTheme(game.theme, game.colors);
  game.jackpots.start();

  game.menu.clearDisplay();
  auto bg = d.newGroup(view());
  bg->name = "menu.bg";
  auto content = d.newContainer(view(), game.screen.w, game.screen.h);
  content->name = "menu.content";
  content->x = game.screen.centerX;
  content->y = game.screen.centerY;
  auto ui = d.newGroup(view());
  ui->name = "menu.ui";
  game.menu.bg = bg;
  game.menu.content = content;
  game.menu.ui = ui;

  lobby::buildTopBar(game);
  lobby::buildBottomBar(game);
  lobby::displayMachines(game);

  // The wheel goes to the head of the queue once its dialog is part of the game.
  dailyBonusDue_ = game.model.dailyBonusDue.subscribe([&game](const DailyBonusDue&) {
    if (game.dialogs.hasTemplate(DialogType::dailySpin)) game.dialogs.insertAt(1, {DailySpinDialog{}});
  });

  if (game.piggyBank.introDue()) game.dialogs.append({PiggyIntroDialog{}});

  game.selection = Selection{};

  eng::WeakObj weakView = view();
  game.registries.timer(kDialogsAfterMs, [&game, weakView](eng::TimerEvent&) {
    auto v = weakView.lock();
    if (v && !v->isRemoved()) game.dialogs.processDialogs();
  });
}

void LobbyScene::show(eng::SceneEvent& event) {
  if (event.phase != eng::ScenePhase::will) return;
  // Fresh layers on top: dialogs and pop-ups opened from now on lie above all the scene built.
  auto& d = game_.engine.display();
  auto bg = d.newGroup(view());
  auto content = d.newGroup(view());
  auto ui = d.newGroup(view());
  bg->name = "menu.top.bg";
  content->name = "menu.top.content";
  ui->name = "menu.top.ui";
  game_.menu.bg = bg;
  game_.menu.content = content;
  game_.menu.ui = ui;
  game_.captureGroup = view();
}

void LobbyScene::hide(eng::SceneEvent& event) {
  // Another scene has taken over: the lobby's display goes, and with it every listener bound to it.
  if (event.phase == eng::ScenePhase::did) game_.engine.scenes().removeScene(kName);
}

namespace lobby {

void press(Game& game) { game.sound.playEffect(LobbyScene::kPress); }

}  // namespace lobby

}  // namespace plumora
