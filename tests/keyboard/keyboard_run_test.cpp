// A whole visit played by keys alone: Tab to a machine, Enter, spins by space and Enter,
// the lines and the bet by the arrows, Escape out of a dialog, Escape asking before leaving,
// and back in the lobby; the dump shows the ring and the ledger balances.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/key_focus.h"
#include "scenes/play_keys.h"
#include "scenes/play_script.h"
#include "tests/play/play_support.h"

namespace plumora::testing {
namespace {

bool dumpHas(const nlohmann::json& node, const std::string& name) {
  if (node.value("name", "") == name && node.value("isVisible", true)) return true;
  if (node.contains("children"))
    for (const auto& c : node["children"])
      if (dumpHas(c, name)) return true;
  return false;
}

nlohmann::json readJson(const std::string& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in);
}

struct Step {
  std::string keys;
  double waitMs;
};

/// Runs key steps (each followed by a wait) through the game's script runner.
void keys(PlayRig& rig, const std::vector<Step>& steps) {
  std::string text;
  for (const Step& s : steps) text += "key " + s.keys + "\nwait " + std::to_string(int(s.waitMs)) + "\n";
  GameScript script(*rig.game);
  ASSERT_TRUE(script.parse(text)) << script.error();
  const auto result = script.run();
  ASSERT_TRUE(result.ok) << result.error;
}

std::string focused(PlayRig& rig) {
  auto f = rig.engine().input().keys().current();
  return f ? f->name : "";
}

TEST(KeyboardRun, LobbyToMachineSpinsLinesBetEscapeAndBack) {
  PlayRig rig({.open = false});
  const std::string dir = rig.te.docs.path();

  // Tab walks the lobby's controls in reading order up to the first machine.
  const auto order = rig.engine().input().keys().order();
  size_t tabs = 0;
  while (tabs < order.size() && order[tabs]->name != "machine:cupcakeCarnage") ++tabs;
  ASSERT_LT(tabs, order.size());
  std::vector<Step> toMachine(tabs + 1, Step{"tab", 50});
  keys(rig, toMachine);
  EXPECT_EQ(focused(rig), "machine:cupcakeCarnage");
  // Shift-Tab goes back one and Tab forth again.
  keys(rig, {{"shift+tab", 50}});
  EXPECT_EQ(focused(rig), order[tabs - 1]->name);
  keys(rig, {{"tab", 50}});
  EXPECT_TRUE(rig.engine().display().findByName(eng::KeyFocus::kRingName)->isShownOnScreen());
  rig.te.driver.dump(dir + "/lobby.json");
  EXPECT_TRUE(dumpHas(readJson(dir + "/lobby.json"), eng::KeyFocus::kRingName));

  keys(rig, {{"return", 1800}});
  ASSERT_EQ(rig.engine().scenes().currentSceneName(), "play");
  Play& play = rig.play();
  const int lines = play.lines();
  const int64_t bet = play.bet();
  ASSERT_GT(lines, 1);

  // A spin by space, the lines and the bet by the arrows, a spin by Enter: with nothing
  // focused (as after a mouse click) they are the scene's own keys.
  rig.engine().input().keys().clear();
  // Losing grids: no win show covers the controls after the spin.
  ASSERT_TRUE(play.scriptNextSpin(losingGrid()));
  keys(rig, {{"space", 4000}});
  EXPECT_EQ(rig.game->model.ledger().byReason.at("stake"), -lines * bet);
  keys(rig, {{"left", 100}, {"left", 100}});
  EXPECT_EQ(play.lines(), lines - 2);
  keys(rig, {{"right", 100}});
  EXPECT_EQ(play.lines(), lines - 1);
  // Up is the bet's "more" arrow, down its "less": one undoes the other.
  keys(rig, {{"up", 100}});
  const int64_t raised = play.bet();
  EXPECT_NE(raised, bet);
  keys(rig, {{"down", 100}});
  EXPECT_EQ(play.bet(), bet);
  keys(rig, {{"up", 100}});
  EXPECT_EQ(play.bet(), raised);
  EXPECT_EQ(play.totalBet(), (lines - 1) * raised);
  ASSERT_TRUE(play.scriptNextSpin(losingGrid()));
  keys(rig, {{"return", 4000}});
  EXPECT_EQ(rig.game->model.ledger().byReason.at("stake"), -lines * bet - (lines - 1) * raised);

  // Escape asks first; Escape again closes the dialog and the machine stays open.
  keys(rig, {{"back", 400}});
  ASSERT_NE(rig.te.driver.find("leaveMachine.stay"), nullptr);
  rig.te.driver.dump(dir + "/confirm.json");
  EXPECT_TRUE(dumpHas(readJson(dir + "/confirm.json"), "leaveMachine.leave"));
  // The keys of the covered controls do nothing while it is open.
  keys(rig, {{"left", 100}, {"space", 100}});
  EXPECT_EQ(play.lines(), lines - 1);
  keys(rig, {{"back", 500}});
  EXPECT_EQ(rig.te.driver.find("leaveMachine.stay"), nullptr);
  EXPECT_EQ(rig.engine().scenes().currentSceneName(), "play");
  EXPECT_EQ(rig.game->analytics.count("Dialogs:leave machine:shown"), 1);

  // Escape, Tab (the dialog's first button, "Stay"), Tab to "Leave", Enter: the lobby.
  keys(rig, {{"back", 400}, {"tab", 50}});
  EXPECT_EQ(focused(rig), "leaveMachine.stay");
  keys(rig, {{"tab", 50}});
  EXPECT_EQ(focused(rig), "leaveMachine.leave");
  keys(rig, {{"return", 2500}});
  EXPECT_EQ(rig.engine().scenes().currentSceneName(), "menu");
  EXPECT_EQ(rig.game->play, nullptr);
  // Escape in the lobby changes nothing.
  keys(rig, {{"back", 500}});
  EXPECT_EQ(rig.engine().scenes().currentSceneName(), "menu");

  const Ledger& ledger = rig.game->model.ledger();
  EXPECT_TRUE(ledger.balances()) << ledger.toJson().dump();
  EXPECT_EQ(rig.game->model.coins(), ledger.balance);
}

TEST(KeyboardRun, EscapeClosesTheMachinesOwnScreensOneLayerAtATime) {
  PlayRig rig;
  struct Case {
    std::vector<const char*> taps;    // what opens it, in turn
    std::vector<const char*> layers;  // what each Escape closes, from the top
  };
  const Case cases[] = {
      {{"settingsButton"}, {"settings.close"}},
      {{"autoplayButton"}, {"autoplay.cancel"}},
      {{"payTableButton", "payTable.history"}, {"history.back", "payTable.close"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layers.front());
    for (const char* tap : c.taps) {
      ASSERT_TRUE(rig.te.driver.tap(tap)) << tap;
      rig.te.driver.advance(600);
    }
    for (const char* layer : c.layers) {
      ASSERT_NE(rig.te.driver.find(layer), nullptr) << layer;
      keys(rig, {{"back", 800}});
      EXPECT_EQ(rig.te.driver.find(layer), nullptr) << layer;
    }
    EXPECT_EQ(rig.te.driver.find("leaveMachine.stay"), nullptr) << "the machine's own Escape waits for them";
  }
  EXPECT_EQ(rig.engine().scenes().currentSceneName(), "play");
}

TEST(KeyboardRun, EveryPlayKeyNamesAControlOfThePlayScene) {
  PlayRig rig;
  for (const PlayKey& k : kPlayKeys) EXPECT_NE(rig.te.driver.find(k.control), nullptr) << k.key;
  for (const char* word : {"Space", "Enter", "Left", "Right", "Up", "Down", "Esc", "Tab", "F11"})
    EXPECT_NE(std::string(kKeyboardHelp).find(word), std::string::npos) << word;
}

}  // namespace
}  // namespace plumora::testing
