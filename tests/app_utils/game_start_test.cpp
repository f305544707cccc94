// The start: splash and spinner for 2000 ms, then the "menu" scene; and the program itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/game.h"
#include "engine/display.h"
#include "engine/testing.h"

namespace plumora {
namespace {

namespace fs = std::filesystem;

// Each test gets its own engine over the test resources and a game that SetUp has already started,
// so a test body begins at 0 ms with the splash up and no frame run yet. The engine is declared
// before the game because the game is built from it; members are destroyed in reverse, so the game
// goes first.
struct StartTest : ::testing::Test {
  eng::testing::TestEngine te{PLUMORA_TEST_RESOURCES};
  Game game{*te};
  void SetUp() override { game.start(); }
};

TEST_F(StartTest, MetricsFollowTheContentArea) {
  EXPECT_EQ(te->display().contentWidth(), 1365);
  EXPECT_EQ(te->display().contentHeight(), 768);
  // The game's own metrics are separate from the display's: the height is 770 against a content
  // height of 768, while centerX is half the width, 1365 / 2 = 682.5.
  EXPECT_DOUBLE_EQ(game.screen.w, 1365);
  EXPECT_DOUBLE_EQ(game.screen.h, 770);
  EXPECT_DOUBLE_EQ(game.screen.centerX, 682.5);
  EXPECT_TRUE(game.device.isSimulator);
}

TEST_F(StartTest, SplashWithTurningSpinnerThenTheMenuAfterItsFade) {
  te.driver.frames(1);
  auto splash = te.driver.find("splash");
  auto spinner = te.driver.find("splashSpinner");
  ASSERT_TRUE(splash);
  ASSERT_TRUE(spinner);
  EXPECT_DOUBLE_EQ(splash->width(), 1365);
  EXPECT_DOUBLE_EQ(splash->height(), 770);
  EXPECT_DOUBLE_EQ(splash->x, 682.5);
  // The spinner hangs 220 below the middle of the 768-high content, at 604.
  EXPECT_DOUBLE_EQ(spinner->y, 384 + 220);
  // After a single frame the spinner is still fading in; by 1000 ms it has to be fully opaque.
  EXPECT_LT(spinner->alpha, 1);

  te.driver.advance(1000);
  EXPECT_DOUBLE_EQ(spinner->alpha, 1);
  auto icon = te.driver.find("loader.icon");
  ASSERT_TRUE(icon);
  const double turned = icon->rotation;
  te.driver.frames(3);
  // The icon turns 10 degrees a frame, so three frames make 30. Comparing with the earlier angle
  // keeps the check independent of how many frames ran before.
  EXPECT_DOUBLE_EQ(icon->rotation - turned, 30);
  // No scene is entered while the splash is up, hence the empty name.
  EXPECT_EQ(te->scenes().currentSceneName(), "");

  te.driver.advance(1000);  // past 2000 ms: the splash goes at once, the spinner fades out
  EXPECT_TRUE(splash->isRemoved());
  EXPECT_FALSE(spinner->isRemoved());
  EXPECT_LT(spinner->alpha, 1);
  // A further 150 ms covers the rest of the fade. The menu must then be the current scene with no
  // transition left running.
  te.driver.advance(150);
  EXPECT_TRUE(spinner->isRemoved());
  EXPECT_EQ(te->scenes().currentSceneName(), "menu");
  EXPECT_FALSE(te->scenes().transitioning());
}

TEST_F(StartTest, SpinnerSwallowsTapsBelowIt) {
  int below = 0;
  auto target = te->display().newRect(nullptr, game.screen.centerX, game.screen.centerY + 220, 400, 400);
  target->addTapListener([&](eng::TapEvent&) {
    ++below;
    return true;
  });
  // The rectangle was created after the splash and so lies above it. Without this the tap would
  // land on the rectangle first and prove nothing about the spinner.
  te->display().stage()->findByName("splashSpinner")->toFront();
  te.driver.advance(500);
  // The tap has to be taken by something, and the zero count below shows it was not the rectangle.
  ASSERT_TRUE(te.driver.tapAt(game.screen.centerX, game.screen.centerY + 220));
  EXPECT_EQ(below, 0);
  // 500 + 2000 = 2500 ms, beyond both the 2000 ms splash and the spinner's fade.
  te.driver.advance(2000);  // spinner gone: taps reach the rectangle again
  target->toFront();        // above the lobby that has been entered meanwhile
  ASSERT_TRUE(te.driver.tapAt(game.screen.centerX, game.screen.centerY + 220));
  EXPECT_EQ(below, 1);
}

TEST_F(StartTest, SplashRunsEvenWithoutItsPictures) {
  // A second engine, apart from the fixture's, whose game SetUp has already started on full
  // resources. This one has to be started by hand, and 2200 ms leaves room for the splash and the
  // fade.
  eng::testing::TestEngine bare;  // no resources at all
  Game g(*bare);
  g.start();
  bare.driver.advance(2200);
  EXPECT_EQ(bare->scenes().currentSceneName(), "menu");
}

// Runs the real program through the shell and gives its exit code, or -1 when it did not exit
// normally, such as after a signal. The args go to the shell as they stand, so callers quote their
// paths. Both output streams land in the log, which each run overwrites.
int runGame(const std::string& args, const fs::path& log) {
  const std::string cmd = std::string("\"") + PLUMORA_GAME_BIN + "\" " + args + " >\"" + log.string() + "\" 2>&1";
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads the whole file, whitespace included. A file that cannot be opened gives an empty string,
// so a failed check shows no text instead of throwing.
std::string slurp(const fs::path& p) {
  std::ifstream in(p);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Program, HeadlessRunWritesTheAskedScreenshots) {
  eng::testing::TempDir tmp;
  const fs::path docs = tmp.file("docs"), shots = tmp.file("shots"), log = tmp.file("log.txt");
  // Both moments, 100 and 2200 ms, lie before the end of the run at 2300 ms, so two pictures are
  // due.
  const int rc = runGame("--headless --data-dir \"" + docs.string() + "\" --run-ms 2300 --screenshot-dir \"" +
                             shots.string() + "\" --screenshot-at 100,2200",
                         log);
  ASSERT_EQ(rc, 0) << slurp(log);
  int pngs = 0;
  for (const auto& entry : fs::directory_iterator(shots))
    if (entry.path().extension() == ".png") {
      ++pngs;
      EXPECT_GT(fs::file_size(entry.path()), 0u);
    }
  EXPECT_EQ(pngs, 2);
}

TEST(Program, BadFlagsExitWithTwoAndSayWhy) {
  eng::testing::TempDir tmp;
  const fs::path log = tmp.file("log.txt");
  EXPECT_EQ(runGame("--headless --bogus", log), 2);
  EXPECT_NE(slurp(log).find("unknown flag: --bogus"), std::string::npos);
  // The flag is the last word, so no value follows it. The log is written afresh, so the next
  // check cannot match text from the first run.
  EXPECT_EQ(runGame("--headless --run-ms", log), 2);
  EXPECT_NE(slurp(log).find("--run-ms needs a value"), std::string::npos);
}

TEST(Program, ScriptWithAMissingObjectFailsTheRun) {
  eng::testing::TempDir tmp;
  const fs::path script = tmp.file("s.txt"), log = tmp.file("log.txt");
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before the program reads it.
  std::ofstream(script) << "wait 100\ntap noSuchButton\n";
  const int rc =
      runGame("--headless --data-dir \"" + tmp.file("docs") + "\" --script \"" + script.string() + "\"", log);
  EXPECT_NE(rc, 0);
  EXPECT_NE(slurp(log).find("noSuchButton"), std::string::npos) << slurp(log);
}

TEST(Program, AScriptedRunWritesItsLedgerAndItAgreesWithTheSave) {
  eng::testing::TempDir tmp;
  const fs::path script = tmp.file("s.txt"), log = tmp.file("log.txt"), ledger = tmp.file("ledger.json");
  const std::string settings = tmp.file("settings.json");
  // Points the game at a local port where normally nothing answers, so the run plays as an offline
  // one.
  std::ofstream(settings) << R"({"gameURL": "http://127.0.0.1:1/plumoraslots/"})";
  // A new player: today's wheel first (spun, landed, collected, its outro closed), then the social
  // login and the first-purchase offer, three losing spins and a small win (3 × bet).
  std::string text =
      "wait 6500\ntap dailySpin.wheelBg\nwait 13000\ntap dailySpin.collect\nwait 1500\ntap dailySpinOutro.image\n"
      "wait 500\ntap fbLogin.close\nwait 500\ntap firstPurchase.close\nwait 500\nopen cupcakeCarnage\nwait 1700\n";
  for (int spin = 0; spin < 3; ++spin) text += "grid 1,2,3,4,5,4,1,2,3,4,5,4,1,2,3\ntap spinButton\nwait 3000\n";
  // Read in threes, this grid has a 1 in the middle of each of the first three groups (2,1,3 4,1,5
  // 2,1,3), which makes the small win. The ledger is written last, after the 3000 ms wait has let
  // the spin settle.
  text += "grid 2,1,3,4,1,5,2,1,3,4,5,4,2,3,2\ntap spinButton\nwait 3000\nledger " + ledger.string() + "\n";
  std::ofstream(script) << text;
  const int rc = runGame("--headless --data-dir \"" + tmp.file("docs") + "\" --resources \"" +
                             std::string(PLUMORA_TEST_RESOURCES) + "\" --settings \"" + settings +
                             "\" --seed 7 --script \"" + script.string() + "\"",
                         log);
  ASSERT_EQ(rc, 0) << slurp(log);
  // With exceptions off, broken or missing JSON gives a value that is not an object, and the next
  // check then prints the raw text.
  const auto written = nlohmann::json::parse(slurp(ledger), nullptr, false);
  ASSERT_TRUE(written.is_object()) << slurp(ledger);
  int64_t sum = written.at("start").get<int64_t>();
  // The starting coins plus every booked change must give the balance, so a change that reached
  // the balance without a reason would show here.
  for (const auto& [reason, delta] : written.at("byReason").items()) sum += delta.get<int64_t>();
  EXPECT_EQ(sum, written.at("balance").get<int64_t>()) << written.dump();
  EXPECT_EQ(written.at("byReason").at("stake"), -4 * 15000) << "every spin paid once";
  // The win is 3 × bet, so the bet is 1000, while each of the four spins costs a stake of 15000.
  EXPECT_EQ(written.at("byReason").at("lineWin"), 3000);
  EXPECT_GT(written.at("byReason").at("dailyWheel"), 0) << "the wheel's prize, once";
  EXPECT_EQ(written.at("byReason").at("rebasing"), 1000000) << "a new player offline: 2,000,000 coins";
  const auto saved = nlohmann::json::parse(slurp(fs::path(tmp.file("docs")) / "gameSave.json"), nullptr, false);
  EXPECT_EQ(saved.at("coins"), written.at("balance"));
}

}  // namespace
}  // namespace plumora
