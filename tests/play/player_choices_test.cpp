// The player's settings in the running game: the settings screen's controls, the record
// across a relaunch, the left-handed bar, reduced motion, and notifications.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <tuple>

#include "dialogs/settings_screen.h"
#include "engine/alert.h"
#include "engine/display.h"
#include "model/player_settings.h"
#include "scenes/play_script.h"
#include "tests/play/play_support.h"

namespace plumora::testing {
namespace {

// ASSERT_TRUE returns from this helper alone, so after a failed tap the calling test still runs
// on. The two frames let the tap take effect before the caller looks.
void tapOrFail(PlayRig& rig, const std::string& name) {
  const auto r = rig.driver().tap(name);
  ASSERT_TRUE(r.ok) << name << ": " << r.error;
  rig.driver().frames(2);
}

TEST(PlayerChoices, TheScreenChangesEverySettingAndARelaunchKeepsThem) {
  PlayRig rig({.open = false});
  tapOrFail(rig, "menuBtn");
  rig.driver().advance(600);
  tapOrFail(rig, "popupMenu:Settings");
  rig.driver().advance(400);
  ASSERT_TRUE(rig.driver().find("settings")) << "the menu's fifth row opens the screen";

  struct Row {
    // The key builds the control's name and the member pointer reaches the matching setting, so
    // one loop can check the screen and the record together.
    const char* key;
    bool PlayerSettings::*field;
  };
  const Row rows[] = {
      {"effects", &PlayerSettings::soundEffects},       {"music", &PlayerSettings::music},
      {"turbo", &PlayerSettings::turboSpins},           {"reducedMotion", &PlayerSettings::reducedMotion},
      {"leftHanded", &PlayerSettings::leftHanded},      {"notifications", &PlayerSettings::notifications},
      {"lineNumbers", &PlayerSettings::colourFreeMarks}};
  // Expected states come from a default record, so the loop holds for switches that start on as
  // well as those that start off.
  const PlayerSettings defaults;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.key);
    const std::string toggle = std::string("settings.") + row.key + ".toggle";
    EXPECT_EQ(rig.text(toggle + ".state"), defaults.*row.field ? "ON" : "OFF");
    tapOrFail(rig, toggle);
    // The parentheses are needed: ! binds tighter than .* and would otherwise apply to the whole
    // record.
    EXPECT_EQ(rig.game->playerSettings.get().*row.field, !(defaults.*row.field));
    EXPECT_EQ(rig.text(toggle + ".state"), defaults.*row.field ? "OFF" : "ON") << "the switch shows the change";
  }
  // The minutes rows step through their choices and come round again.
  for (const auto& [key, field, shown] :
       {std::tuple{"reminder", &PlayerSettings::reminderMinutes,
                   std::vector<std::string>{"30 MIN", "60 MIN", "120 MIN", "OFF", "30 MIN"}},
        std::tuple{"offerSpacing", &PlayerSettings::offerSpacingMinutes,
                   std::vector<std::string>{"10 MIN", "30 MIN", "60 MIN", "ANY TIME", "10 MIN"}}}) {
    SCOPED_TRACE(key);
    const std::string choice = std::string("settings.") + key + ".choice";
    // Four choices and five taps: the last tap lands where the first did, which shows the wrap.
    for (const std::string& next : shown) {
      tapOrFail(rig, choice);
      EXPECT_EQ(rig.text(choice + ".value"), next);
    }
    // stoi reads the leading digits, so "30 MIN" gives 30. The list has to end on a choice with a
    // number, as "OFF" would make it throw.
    EXPECT_EQ(rig.game->playerSettings.get().*field, std::stoi(shown.back()));
  }
  // Volumes: two steps down, and a drag to the far left of the track.
  tapOrFail(rig, "settings.music.volume.less");
  tapOrFail(rig, "settings.music.volume.less");
  // Volumes move by tenths, which binary fractions cannot hold exactly, hence the tolerance. The
  // drag below must stop at exactly 0, and one step up from there gives 0.1.
  EXPECT_NEAR(rig.game->playerSettings.get().musicVolume, 0.8, 1e-9);
  ASSERT_TRUE(rig.driver().drag("settings.effects.volume.track", -500, 0).ok);
  rig.driver().frames(2);
  EXPECT_DOUBLE_EQ(rig.game->playerSettings.get().effectsVolume, 0);
  tapOrFail(rig, "settings.effects.volume.more");
  EXPECT_NEAR(rig.game->playerSettings.get().effectsVolume, 0.1, 1e-9);

  // The page explaining the game, and back.
  tapOrFail(rig, "settings.howToPlay");
  EXPECT_TRUE(rig.driver().find("howToPlay.content"));
  EXPECT_FALSE(rig.driver().find("settings.turbo"));
  tapOrFail(rig, "howToPlay.back");
  tapOrFail(rig, "settings.close");
  rig.driver().advance(400);
  EXPECT_FALSE(rig.driver().find("settings"));

  // This is a copy, because the relaunch destroys the game that owns the record.
  const PlayerSettings chosen = rig.game->playerSettings.get();
  EXPECT_TRUE(std::filesystem::exists(rig.te.docs.file(PlayerSettingsModel::kFile)));
  rig.relaunch();
  EXPECT_TRUE(rig.game->playerSettings.get().same(chosen));
  // Differing from the defaults shows that the values were read back, not merely reset alike.
  EXPECT_FALSE(rig.game->playerSettings.get().same(defaults));
}

TEST(PlayerChoices, LeftHandedMirrorsTheBottomBarAndTheGearOpensTheScreen) {
  PlayRig rig;
  // These handles are kept through both changes, so the test sees the same objects move rather
  // than new ones built in their place.
  const auto spin = rig.driver().find("spinButton");
  const auto maxLines = rig.driver().find("maxLinesButton");
  const auto controls = rig.driver().find("controls");
  ASSERT_TRUE(spin && maxLines && controls);
  const double spinX = spin->x, maxX = maxLines->x, controlsX = controls->x;
  // A button at 0 would be its own mirror image, and the check for the negated position would
  // prove nothing.
  ASSERT_GT(spinX, 0) << "right-handed by default";

  tapOrFail(rig, "settingsButton");
  rig.driver().advance(400);
  tapOrFail(rig, "settings.leftHanded.toggle");
  tapOrFail(rig, "settings.close");
  rig.driver().advance(400);
  EXPECT_DOUBLE_EQ(spin->x, -spinX);
  EXPECT_DOUBLE_EQ(maxLines->x, -maxX);
  EXPECT_DOUBLE_EQ(controls->x, -controlsX);
  // The button works where it now is.
  const int64_t before = rig.coins();
  // land taps the button by name, and a losing grid pays nothing back, so a lower balance means
  // the stake was taken by a tap at the new place.
  ASSERT_TRUE(rig.land(losingGrid()));
  EXPECT_LT(rig.coins(), before);

  // No frame runs between this change and the checks: the bar must move back within the call
  // itself.
  rig.game->playerSettings.change([](PlayerSettings& s) { s.leftHanded = false; });
  EXPECT_DOUBLE_EQ(spin->x, spinX);
  EXPECT_DOUBLE_EQ(controls->x, controlsX);
}

/// What moves on screen, sampled every few frames of a scripted big win: the names of the
/// shower's coins and, per object, every size its bounds took (a scale or a turn changes it).
struct Motion {
  std::set<std::string> showers;
  std::map<std::string, std::set<std::pair<long, long>>> sizes;
  std::string ledger;
  std::vector<int> grid;
};

void walk(const nlohmann::json& o, const std::string& path, Motion& m) {
  const std::string name = o.value("name", "");
  const std::string here = path + "/" + name;
  // Coins count by name before visibility is looked at, so even a hidden shower coin shows up
  // here.
  if (name.rfind("coinShower", 0) == 0 || name.find("fountainCoin") != std::string::npos) m.showers.insert(name);
  // Texts change size as their figures count; invisible objects are not seen.
  // Groups grow with what moves inside them; the leaves are what is drawn.
  if (o.contains("bounds") && !o.contains("children") && o.value("type", "") != "text" && o.value("isVisible", true) &&
      o.value("alpha", 1.0) > 0) {
    const auto& b = o["bounds"];
    const double w = b["xMax"].get<double>() - b["xMin"].get<double>();
    const double h = b["yMax"].get<double>() - b["yMin"].get<double>();
    // Rounding to whole units keeps tiny differences from counting as a new size: widths 40.2 and
    // 40.4 are both 40. Plain movement across the screen leaves the size alone and is not caught.
    if (w > 0 && h > 0) m.sizes[here].insert({std::lround(w), std::lround(h)});
  }
  // The child's index goes into the path, so siblings with the same name keep separate records. A
  // path therefore stands for a place in the tree.
  if (o.contains("children"))
    for (size_t i = 0; i < o["children"].size(); ++i) walk(o["children"][i], here + "#" + std::to_string(i), m);
}

Motion playBigWin(bool reduced) {
  // Each run has its own rig with the same starting balance, which lets the ledgers of the two
  // runs be compared as text.
  PlayRig rig;
  rig.game->playerSettings.change([reduced](PlayerSettings& s) { s.reducedMotion = reduced; });
  GameScript script(*rig.game);
  std::string steps = "grid 2,9,3, 4,9,5, 2,9,3, 4,9,5, 2,9,3\ntap spinButton\n";
  const auto dir = rig.te.docs.file("dumps");
  std::filesystem::create_directories(dir);
  // Forty dumps 200 ms apart follow the screen for 8 s after the tap.
  for (int i = 0; i < 40; ++i) steps += "wait 200\ndump " + dir + "/" + std::to_string(i) + ".json\n";
  EXPECT_TRUE(script.parse(steps)) << script.error();
  const auto result = script.run();
  EXPECT_TRUE(result.ok) << result.error;
  Motion m;
  for (int i = 0; i < 40; ++i) {
    std::ifstream in(dir + "/" + std::to_string(i) + ".json");
    walk(nlohmann::json::parse(in), "", m);
  }
  m.ledger = rig.game->model.ledger().toJson().dump();
  const auto ids = rig.play().slotM->visibleGrid().ids;
  m.grid.assign(ids.begin(), ids.end());
  return m;
}

TEST(PlayerChoices, ReducedMotionShowsTheSameBigWinWithoutMovement) {
  const Motion full = playBigWin(false);
  const Motion calm = playBigWin(true);
  // The full run is the control: if the coins had other names, the empty set of the calm run would
  // mean nothing.
  EXPECT_FALSE(full.showers.empty()) << "the big win showers coins in full motion";
  EXPECT_TRUE(calm.showers.empty());
  // Symbols that wiggle, pictures that pop in: in full motion some object takes several sizes.
  auto resized = [](const Motion& m) {
    // Shower coins are left out here because the sets above already cover them.
    std::vector<std::string> out;
    for (const auto& [path, sizes] : m.sizes)
      if (sizes.size() > 1 && path.find("coinShower") == std::string::npos) out.push_back(path);
    return out;
  };
  EXPECT_FALSE(resized(full).empty());
  const auto still = resized(calm);
  for (const auto& path : still) {
    std::string seen;
    for (const auto& [w, h] : calm.sizes.at(path)) seen += " " + std::to_string(w) + "x" + std::to_string(h);
    ADD_FAILURE() << path << " changed size:" << seen;
  }
  // Reduced motion may change only what is shown: the bookings and the symbols that landed must
  // match.
  EXPECT_EQ(calm.ledger, full.ledger);
  EXPECT_EQ(calm.grid, full.grid);
}

TEST(PlayerChoices, NotificationsOffSendNothingAndShowNothingAndOnRegistersAgain) {
  PlayRig rig({.open = false});
  // Starting the game may already have posted tags, so the checks compare with this count rather
  // than with zero.
  const int tags = rig.game->push.tagPosts();
  rig.game->playerSettings.change([](PlayerSettings& s) { s.notifications = false; });
  rig.game->pushNotifications.reportBalance();
  rig.game->openNotification({"A gift", {{"coins", 500}}});
  rig.driver().frames(2);
  EXPECT_EQ(rig.game->push.tagPosts(), tags);
  EXPECT_FALSE(rig.engine().alerts().active());

  rig.game->playerSettings.change([](PlayerSettings& s) { s.notifications = true; });
  EXPECT_EQ(rig.game->push.tagPosts(), tags + 1) << "the group and platform tags, with the registration";
  // The same notice that stayed hidden before now opens an alert, so the setting alone made the
  // difference.
  rig.game->openNotification({"A gift", {{"coins", 500}}});
  rig.driver().frames(2);
  EXPECT_TRUE(rig.engine().alerts().active());
}

}  // namespace
}  // namespace plumora::testing
