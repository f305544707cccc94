// The global theme record as the game builds it: every screen's group is there, the
// fixed values are as given, every picture it names ships with the game, and reads
// of missing keys say which key.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/theme.h"
#include "tests/play/play_support.h"

namespace plumora::testing {
namespace {

// Looks up dotted paths, each part a key one level deeper, in the theme's nested JSON record. The
// first three cases read the record that a game without an open machine has built, checking its
// groups, its values and its picture files. The last one fills a bare Theme by hand, so its
// results depend only on the lookup and merge code. Failed expectations inside the loops don't end
// the test, so one run lists every path that is wrong.
TEST(GlobalTheme, HasAGroupForEveryScreen) {
  PlayRig rig({.open = false});
  const Theme& theme = rig.game->theme;
  const char* groups[] = {
      "mainFont.bold",
      "mainFont.regular",
      "colors",
      // lobby
      "ui.menu.bg",
      "ui.menu.topBar",
      "ui.menu.bottomBar.mainBonus",
      "ui.menu.bottomBar.dailyBonus",
      "ui.menu.bottomBar.banners.fbConnect",
      "ui.menu.bottomBar.banners.fbInvites",
      "ui.menu.machines.jackpot",
      "ui.menu.machines.lock",
      "ui.menu.machines.downloading.bar",
      "ui.menu.machines.downloading.text",
      "ui.menu.machines.downloading.download",
      "ui.menu.firstBonus.timer",
      // top bars
      "ui.coinGroup.bg",
      "ui.coinGroup.icon",
      "ui.coinGroup.button",
      "ui.coinGroup.text",
      "ui.levelGroup.bg",
      "ui.levelGroup.bar",
      "ui.levelGroup.mask",
      "ui.levelGroup.text",
      "ui.piggy.bg",
      "ui.menuBtn.bg",
      // play scene
      "ui.payTableButton",
      "ui.controls.img",
      "ui.controls.dirButtons.btnX",
      "ui.controls.lines.btnX",
      "ui.controls.bet.labelSize",
      "ui.controls.total.textFont",
      "ui.controls.win.textSize",
      "ui.spinButton.text",
      "ui.spinButton.freeTextTitle",
      "ui.spinButton.freeTextNum",
      "ui.maxLinesButton",
      "ui.menu.machines.jackpot.onLevelY",
      // overlays and dialogs
      "ui.dialogs.bigWin.text.bg",
      "ui.dialogs.freeSpins.text.fontSize",
      "ui.dialogs.piggy.intro.text",
      "ui.payTable.tiles.jackpot",
      "ui.dialogs.levelUp",
      "ui.dialogs.newGame",
      "ui.dialogs.keepPlaying",
      "ui.dialogs.minimumBet",
      "ui.dialogs.rate",
      "ui.dialogs.first",
      "ui.dialogs.purchase",
      "ui.dialogs.fbLogin",
      "ui.dialogs.dailySpin.intro",
      "ui.dialogs.dailySpin.outro",
      "store.bg",
  };
  for (const char* path : groups) EXPECT_TRUE(theme.has(path)) << path;
}

TEST(GlobalTheme, KeepsTheFixedValues) {
  PlayRig rig({.open = false});
  const Theme& theme = rig.game->theme;
  struct Number {
    const char* path;
    double value;
  };
  const Number numbers[] = {
      {"ui.coinGroup.x", 457.5},         {"ui.coinGroup.y", 0},
      {"ui.coinGroup.bg.width", 400},    {"ui.coinGroup.bg.height", 60},
      {"ui.coinGroup.icon.width", 60},   {"ui.coinGroup.icon.x", 170},
      {"ui.coinGroup.button.width", 95}, {"ui.coinGroup.button.height", 63},
      {"ui.coinGroup.button.x", -155},   {"ui.coinGroup.text.fontSize", 36},
      {"ui.coinGroup.text.x", 40},       {"ui.menu.machines.jackpot.onLevelY", 236},
      {"ui.menu.bg.width", 1365},        {"ui.menu.topBar.height", 120},
      {"ui.menu.bottomBar.height", 118}, {"ui.menu.bottomBar.alpha", 0},
  };
  // Compared exactly, without a tolerance; even 457.5 has an exact binary form.
  for (const Number& n : numbers) EXPECT_EQ(theme.number(n.path), n.value) << n.path;
  EXPECT_EQ(theme.string("ui.coinGroup.bg.img"), "images/ui/buy-bg.png");
  EXPECT_EQ(theme.string("ui.coinGroup.icon.img"), "images/icons/coin.png");
  EXPECT_EQ(theme.string("ui.coinGroup.button.img"), "images/buttons/buy.png");
  EXPECT_EQ(theme.string("ui.coinGroup.text.font"), "Montserrat-Bold");
  EXPECT_EQ(theme.string("ui.menu.bg.img"), "images/ui/menu/background.png");
  EXPECT_EQ(theme.string("mainFont.bold"), "Montserrat-Bold");
  // The group has to exist but hold nothing, so has("colors") is true while its value is empty.
  EXPECT_TRUE(theme.at("colors").empty());
}

TEST(GlobalTheme, EveryPictureItNamesShipsWithTheGame) {
  PlayRig rig({.open = false});
  // The picture names in the theme are relative to this directory.
  const std::filesystem::path resources = PLUMORA_TEST_RESOURCES;
  int pictures = 0;
  // A std::function rather than auto, because the lambda has to call itself by name. The path is
  // carried along only for the failure message; it starts empty, so a hit reads like
  // ".ui.coinGroup.icon.img".
  std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& j,
                                                                            const std::string& path) {
    if (j.is_string()) {
      const auto s = j.get<std::string>();
      // The size check skips a bare ".png" with no name before it. Fonts and other strings fall
      // through uncounted.
      if (s.size() > 4 && s.ends_with(".png")) {
        ++pictures;
        EXPECT_TRUE(std::filesystem::exists(resources / s)) << path << ": " << s;
      }
      return;
    }
    if (j.is_object())
      for (auto it = j.begin(); it != j.end(); ++it) walk(*it, path + "." + it.key());
    if (j.is_array())
      for (size_t i = 0; i < j.size(); ++i) walk(j[i], path + "[" + std::to_string(i) + "]");
  };
  walk(rig.game->theme.record, "");
  // Without this the test would pass on an empty record, where no file is ever looked for. It
  // counts mentions, so a picture named twice adds two.
  EXPECT_GT(pictures, 50);
}

TEST(GlobalTheme, ReadsNameTheMissingKeyAndPartsMergeWithoutReplacing) {
  Theme theme;
  theme.record = {{"ui", {{"dialogs", {{"bigWin", {{"img", "a.png"}, {"y", -110}}}}}}}};
  // Both sides have a "dialogs" key. The merge goes down into it and adds "rate" beside "bigWin";
  // replacing the whole value would lose a.png, which the next line reads.
  mergeThemeKeys(theme.record["ui"], {{"dialogs", {{"rate", {{"bg", "r.png"}}}}}});
  EXPECT_EQ(theme.picture("ui.dialogs.bigWin").img, "a.png");
  EXPECT_EQ(theme.picture("ui.dialogs.bigWin").y, -110);
  // This entry has no "img" key, so the file name is taken from "bg".
  EXPECT_EQ(theme.picture("ui.dialogs.rate").img, "r.png");
  // With a fallback argument a missing key gives the fallback, here 7, instead of throwing.
  EXPECT_EQ(theme.number("ui.dialogs.bigWin.x", 7), 7);
  // Caught by hand because the message matters too: it must contain the full path asked for, not
  // just its last key. ADD_FAILURE is reached only if nothing was thrown.
  try {
    theme.number("ui.dialogs.freeSpins.y");
    ADD_FAILURE() << "no error";
  } catch (const ThemeKeyError& e) {
    EXPECT_NE(std::string(e.what()).find("ui.dialogs.freeSpins.y"), std::string::npos);
  }
  // The path itself exists, but a group with only "img" and "y" can't be read as a text.
  EXPECT_THROW(theme.text("ui.dialogs.bigWin"), ThemeKeyError);
  // The pictures named below a path (what a dialog decodes ahead): each once, no other files.
  mergeThemeKeys(
      theme.record["ui"],
      {{"dialogs", {{"rate", {{"ok", {{"img", "ok.jpg"}}}, {"again", {{"img", "r.png"}}}, {"font", "x.ttf"}}}}}});
  // JSON objects iterate in key order, so "bigWin" comes before "rate", and inside "rate" the
  // order is "again", "bg", "font", "ok". That gives a.png, then r.png, whose second mention under
  // "bg" is dropped, then ok.jpg; the .ttf isn't a picture.
  EXPECT_EQ(theme.pictures("ui.dialogs"), (std::vector<std::string>{"a.png", "r.png", "ok.jpg"}));
  EXPECT_EQ(theme.pictures("ui.dialogs.rate.ok"), std::vector<std::string>{"ok.jpg"});
  // Unlike number() without a fallback, a missing path is no error here and gives an empty list.
  EXPECT_TRUE(theme.pictures("ui.dialogs.missing").empty());
}

}  // namespace
}  // namespace plumora::testing
