// The pop-up menu widget and the lobby's menu: rows and their layout, closing by
// a row or by a tap outside, and what the four lobby entries do.
#include <gtest/gtest.h>

#include "engine/native.h"
#include "support/model_access.h"
#include "tests/lobby/lobby_support.h"

namespace plumora {
namespace {

using lobbytest::Install;
using lobbytest::kNoServer;
using lobbytest::Launch;
using lobbytest::readBytes;

// Holds one launched lobby per test. The queued dialogs are dismissed first, so that a tap meant
// for a menu row cannot land on a dialog.
struct MenuFixture {
  MenuFixture() : launch(install, kNoServer) { launch.dismissDialogs(); }
  // Builds the menu directly through newPopupMenu, without the lobby's button, and returns it
  // settled, so positions can be checked at once. The fixed origin of 400, 200 is what the
  // expected bounds in the tests are counted from.
  std::shared_ptr<PopupMenu> open(std::vector<PopupMenuEntry> entries, std::optional<double> fontSize = {},
                                  bool blocker = true) {
    auto ui = launch.game->menu.ui.lock();
    // The panel must be as tall as its rows together: 50 matches the row height passed below, so
    // three entries give 150.
    const double height = 50.0 * static_cast<double>(entries.size());
    auto menu = launch.game->dialog2.newPopupMenu(ui, 300, height, ArrowSide::top, 35, {1, 1, 1, 1}, std::move(entries),
                                                  50, fontSize, blocker);
    ui->insert(menu->group());
    menu->group()->x = 400;
    menu->group()->y = 200;
    launch.driver.advance(700);  // faded in, rows settled
    return menu;
  }
  // Must stay declared before launch: members are built in this order and launch's constructor
  // reads install. Destruction runs the other way, so the game is gone before its directories.
  Install install;
  Launch launch;
};

// Looks a row up by its label within this menu only. It gives null when there is no such row, so a
// caller that dereferences the result relies on the label being present.
std::shared_ptr<eng::Group> row(const std::shared_ptr<PopupMenu>& menu, const std::string& label) {
  return std::dynamic_pointer_cast<eng::Group>(menu->group()->findByName("popupMenu:" + label));
}

TEST(PopupMenu, RowsSeparatorsIconsAndLabels) {
  MenuFixture f;
  {
    auto menu = f.open({{"Only", std::nullopt, {}}});
    EXPECT_FALSE(menu->group()->findByName("popupMenuSeparator")) << "one entry: no separator";
    auto label = std::dynamic_pointer_cast<eng::Text>(row(menu, "Only")->findByName("popupMenuLabel"));
    EXPECT_DOUBLE_EQ(label->fontSize(), 20) << "the default size";
    // The row sits at the panel's left edge once it has slid in; the label 20 from it.
    EXPECT_NEAR(label->contentBounds().xMin, 400 + 20, 1);
    menu->closePopupMenu();
  }
  // Lets the first menu finish fading out before the second one opens in the same ui group.
  f.launch.driver.advance(300);
  {
    auto menu =
        f.open({{"One", "images/icons/coin.png", {}}, {"Two", std::nullopt, {}}, {"Three", std::nullopt, {}}}, 26);
    int separators = 0;
    // Each lookup adds 0 or 1: One and Two add 1 each, Three adds none, which makes 2.
    for (const char* l : {"One", "Two", "Three"}) separators += bool(row(menu, l)->findByName("popupMenuSeparator"));
    EXPECT_EQ(separators, 2) << "every row but the last";
    EXPECT_FALSE(row(menu, "Three")->findByName("popupMenuSeparator"));
    auto withIcon = std::dynamic_pointer_cast<eng::Text>(row(menu, "One")->findByName("popupMenuLabel"));
    auto without = std::dynamic_pointer_cast<eng::Text>(row(menu, "Two")->findByName("popupMenuLabel"));
    // An icon moves the label from 20 to 60 inside the row, so this one starts at 460 and the row
    // without an icon at 420.
    EXPECT_NEAR(withIcon->contentBounds().xMin, 400 + 60, 1);
    EXPECT_NEAR(without->contentBounds().xMin, 400 + 20, 1);
    EXPECT_DOUBLE_EQ(without->fontSize(), 26);
    EXPECT_NEAR(row(menu, "Two")->contentBounds().yMin, 200 + 50, 1) << "row 2 below row 1";
    // The arrow's point sticks out above the panel, 35 from its left.
    auto arrow = menu->group()->findByName("popupMenuArrow");
    EXPECT_NEAR((arrow->contentBounds().xMin + arrow->contentBounds().xMax) / 2, 435, 1e-6);
    EXPECT_LT(arrow->contentBounds().yMin, 200);
  }
}

TEST(PopupMenu, RowTapRunsOnlyThatListenerOnceAndOutsideTapRunsNone) {
  MenuFixture f;
  int a = 0, b = 0;
  // Each listener has its own counter, so a tap that ran the wrong row, or the right row twice,
  // would show.
  auto menu = f.open({{"A", std::nullopt, [&a] { ++a; }}, {"B", std::nullopt, [&b] { ++b; }}});
  auto parent = f.launch.game->menu.ui.lock();
  // The blocker is registered on the parent group, not on the menu's own group.
  ASSERT_TRUE(parent->hasField("blocker"));
  ASSERT_TRUE(f.launch.driver.tap("popupMenu:B"));
  EXPECT_EQ(b, 1);
  EXPECT_FALSE(f.launch.driver.find("popupMenuBlocker")) << "the blocker goes at once";
  // While it fades out no other row answers.
  f.launch.driver.tap("popupMenu:A");
  // The result of the tap on A is not checked, since only the counter matters; these 300 ms take
  // the menu past the end of its fade.
  f.launch.driver.advance(300);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  // The test still holds the PopupMenu itself, so the object outlives its group and can be asked
  // to close again.
  EXPECT_FALSE(menu->group()) << "removed after its fade";
  EXPECT_TRUE(menu->closePopupMenu()) << "closing a gone menu only answers true";

  auto second = f.open({{"A", std::nullopt, [&a] { ++a; }}});
  // The panel spans 400 to 700 across and, with one row, 200 to 250 down, so this point lies
  // outside it.
  ASSERT_TRUE(f.launch.driver.tapAt(1200, 600));
  f.launch.driver.advance(300);
  EXPECT_FALSE(second->group());
  EXPECT_EQ(a, 0);
  EXPECT_EQ(f.launch.game->engine.scenes().currentSceneName(), "menu") << "the tap went to the blocker only";
}

TEST(LobbyMenu, FourEntriesUnderTheButton) {
  MenuFixture f;
  Game& game = *f.launch.game;
  // Every row tap closes the menu, so it is opened afresh before each entry is tried. The wait
  // lets the rows slide in before their bounds are read.
  auto openMenu = [&] {
    EXPECT_TRUE(f.launch.driver.tap("menuBtn"));
    f.launch.driver.advance(700);
    return game.menu.popupMenu;
  };
  auto menu = openMenu();
  ASSERT_TRUE(menu && menu->group());
  // Comes to 22.5: 682.5 is half of the 1365 wide stage, less 625 gives 57.5, less 35 gives 22.5.
  EXPECT_NEAR(menu->group()->x, 682.5 - 625 - 35, 1e-9);
  EXPECT_NEAR(menu->group()->y, 85, 1e-9);
  const char* labels[] = {"More free games", "Rate the game", "Send feedback", "Restore purchases"};
  for (int i = 0; i < 4; ++i) {
    auto r = row(menu, labels[i]);
    ASSERT_TRUE(r) << labels[i];
    // Rows are 65 apart here, not the fixture's 50, so they start at 85, 150, 215 and 280, and the
    // order of the labels array matters.
    EXPECT_NEAR(r->contentBounds().yMin, 85 + 65.0 * i, 1) << labels[i];
  }

  ASSERT_TRUE(f.launch.driver.tap("popupMenu:More free games"));
  EXPECT_EQ(game.engine.native().lastOpenedURL(), game.settings.text("developerPageURLiOS"));
  f.launch.driver.advance(300);

  openMenu();
  ASSERT_TRUE(f.launch.driver.tap("popupMenu:Rate the game"));
  // Asserted rather than expected, because the next lines index the first request.
  ASSERT_EQ(game.engine.native().ratingRequests().size(), 1u);
  EXPECT_EQ(game.engine.native().ratingRequests()[0].iOSAppId, game.appID);
  EXPECT_EQ(game.engine.native().ratingRequests()[0].supportedAndroidStores, std::vector<std::string>{"google"});
  f.launch.driver.advance(300);

  openMenu();
  ASSERT_TRUE(f.launch.driver.tap("popupMenu:Restore purchases"));
  f.launch.driver.advance(300);
  // Checks only that the menu has closed, not what the restore itself did.
  EXPECT_FALSE(f.launch.driver.find("popupMenu"));
}

TEST(LobbyMenu, FeedbackMailCarriesTheRecordsWithoutTheAccessToken) {
  MenuFixture f;
  Game& game = *f.launch.game;
  testing::record(game.model).fbToken = "secret-access-token";
  testing::record(game.model).facebookID = "10001";
  // Writes the token to gameSave.json on disk, which the check of the saved record at the end of
  // the test depends on.
  game.model.saveRecord();
  game.privateStats.add("Visits", 0, "dynamic");
  ASSERT_TRUE(f.launch.driver.tap("menuBtn"));
  f.launch.driver.advance(700);
  ASSERT_TRUE(f.launch.driver.tap("popupMenu:Send feedback"));

  ASSERT_EQ(game.engine.native().sentMail().size(), 1u);
  // Each sent mail is a folder holding message.txt and the attached files.
  const auto folder = game.engine.native().sentMail()[0];
  const std::string message = readBytes(folder / "message.txt");
  EXPECT_NE(message.find("To: support@quenfield.example\n"), std::string::npos) << message;
  EXPECT_NE(message.find("Subject: Plumora Slots Feedback\n"), std::string::npos);
  EXPECT_NE(message.find("text/html"), std::string::npos);
  // The player's group follows the version number with nothing between them, so a group "X" would
  // read "1.09X".
  EXPECT_NE(message.find("<i>Version: 1.09" + game.gameSave.group +
                         "</i><br/><i>Device: iPhone</i><br/><br/><br/>"
                         "<b>Please provide your feedback:</b>"),
            std::string::npos)
      << message;
  for (const char* name : {"gameSave.json", "gameStats.json", "gameStatsPrivate.json"})
    EXPECT_NE(message.find(std::string("Attachment: ") + name + " (application/json)"), std::string::npos) << name;

  const auto copy = nlohmann::json::parse(readBytes(folder / "gameSave.json"));
  // The key has to be absent altogether; an empty value would fail too. The other fields must come
  // through with their values.
  EXPECT_FALSE(copy.contains("fbToken"));
  EXPECT_EQ(copy.at("facebookID"), "10001");
  EXPECT_EQ(copy.at("coins"), *game.gameSave.coins);
  EXPECT_EQ(f.install.read("gameSave.json").at("fbToken"), "secret-access-token") << "the record itself is untouched";
  EXPECT_FALSE(std::filesystem::exists(f.install.doc("feedback/gameSave.json"))) << "no copy left behind";
}

}  // namespace
}  // namespace plumora
