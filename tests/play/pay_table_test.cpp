// The pay table over a real play scene: the raw pays of both pages, the arrows,
// the jackpot mark, the close fade, and the certified figures in the footer.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "engine/group.h"
#include "engine/text.h"
#include "slots/certification.h"
#include "slots/pay_table.h"
#include "tests/play/play_support.h"

namespace plumora::testing {
namespace {

/// The texts of a group's children with a given name, in order.
std::vector<std::string> texts(eng::Driver& driver, const std::string& group, const std::string& child) {
  // The list keeps only direct children that are texts and carry exactly the child name, so
  // headings and pictures in the same group drop out.
  std::vector<std::string> out;
  auto g = std::dynamic_pointer_cast<eng::Group>(driver.find(group));
  // A group that is absent, or an object that is no group, gives one marker entry. An expected
  // empty list therefore proves that the group exists and holds no such text.
  if (!g) return {"<missing " + group + ">"};
  for (const auto& obj : g->children())
    if (auto t = std::dynamic_pointer_cast<eng::Text>(obj); t && t->name == child) out.push_back(t->text());
  return out;
}

// A missing object reads as -1, which equals neither 0 nor 1, so a page that was never built
// cannot pass for a hidden one.
double alphaOf(eng::Driver& driver, const std::string& name) {
  auto obj = driver.find(name);
  return obj ? obj->alpha : -1;
}

using Lines = std::vector<std::string>;

TEST(PayTable, ListsTheRawPaysOnTwoPagesAndTheArrowsCycle) {
  PlayRig rig;
  ASSERT_TRUE(rig.driver().tap("payTableButton").ok);
  rig.driver().advance(300);
  EXPECT_EQ(rig.game->analytics.count("Machines:cupcakeCarnage:payTable"), 1);
  auto& d = rig.driver();
  EXPECT_EQ(texts(d, "payTable.column.scatter", "payTable.column.scatter.pay"),
            (Lines{"5 = 50", "4 = 20", "3 = 5", "2 = 1"}));
  EXPECT_EQ(texts(d, "payTable.column.wild", "payTable.column.wild.pay"),
            (Lines{"5 = 1,000", "4 = 250", "3 = 50", "2 = 10"}));
  // The bonus column must exist with no pay rows; were it missing, the marker entry from texts
  // would differ from this empty list.
  EXPECT_EQ(texts(d, "payTable.column.bonus", "payTable.column.bonus.pay"), Lines{});
  EXPECT_EQ(texts(d, "payTable.column.wild", "payTable.column.wild.title"), Lines{"WILD"});
  EXPECT_EQ(texts(d, "payTable.cell.1", "payTable.cell.1.pay").size(), 3u) << "pays for 2 and 1 are 0";
  rig.driver().shot(std::string(PLUMORA_BINARY_DIR) + "/screenshots/pay-table-page1.png");

  // Both arrows go round the two pages.
  const struct {
    const char* arrow;
    double page1, page2;
  } turns[] = {{nullptr, 1, 0},
               {"payTable.next", 0, 1},
               {"payTable.next", 1, 0},
               {"payTable.previous", 0, 1},
               {"payTable.previous", 1, 0}};
  // The null arrow checks the opening state before any tap. After that, next goes 1, 2, 1 and
  // previous goes 2, 1, so each arrow is seen wrapping. The turns end on page one, which is why
  // one more next is needed before the second screenshot.
  for (const auto& t : turns) {
    if (t.arrow) ASSERT_TRUE(d.tap(t.arrow).ok) << t.arrow;
    EXPECT_EQ(alphaOf(d, "payTable.page1"), t.page1) << (t.arrow ? t.arrow : "at first");
    EXPECT_EQ(alphaOf(d, "payTable.page2"), t.page2) << (t.arrow ? t.arrow : "at first");
  }
  ASSERT_TRUE(d.tap("payTable.next").ok);
  rig.driver().shot(std::string(PLUMORA_BINARY_DIR) + "/screenshots/pay-table-page2.png");

  ASSERT_TRUE(d.tap("payTable.close").ok);
  // The table stays findable until its fade ends: this stops 100 ms short of the end, and the 200
  // ms that follow pass it by 100.
  d.advance(PayTable::kCloseFadeMs - 100);
  EXPECT_NE(d.find("payTable"), nullptr) << "still fading";
  d.advance(200);
  EXPECT_EQ(d.find("payTable"), nullptr);
  // A tap that lands here shows that the closed table no longer covers the controls beneath it.
  EXPECT_TRUE(d.tap("spinButton").ok) << "the play scene answers again";
}

TEST(PayTable, TheJackpotMarkIsOnSymbolNineOfAMachineWithAJackpotEntryOnly) {
  for (const bool entry : {false, true}) {
    PlayRig rig;
    auto& list = rig.game->jackpots.jackpotData;
    // Entries already in the list could put a mark on this machine, so each round starts from an
    // empty one.
    list.clear();
    const int id = rig.game->selection.selectedSlotsID;
    // Another machine has an entry in both rounds: 3 normally, 4 when the selected one is 3. A
    // mark that appeared for just any entry would fail the round without an entry of its own.
    list.push_back(JackpotEntry{id == 3 ? 4 : 3, rig.game->engine.now() + 3600, 0, 5000000});
    if (entry) list.push_back(JackpotEntry{id, rig.game->engine.now() + 3600, 0, 5000000});
    ASSERT_TRUE(rig.driver().tap("payTableButton").ok);
    auto& d = rig.driver();
    auto mark = d.find("payTable.jackpot");
    auto win = std::dynamic_pointer_cast<eng::Text>(d.find("payTable.jackpot.text"));
    EXPECT_EQ(mark != nullptr, entry);
    EXPECT_EQ(win != nullptr, entry);
    // Without an entry both pointers are null, so the round must end before they are used.
    if (!entry) continue;
    EXPECT_EQ(win->text(), "< WIN!");
    EXPECT_EQ(mark->parent()->name, "payTable.cell.9");
    EXPECT_EQ(win->parent()->name, "payTable.cell.9");
  }
}

TEST(PayTable, TheFooterShowsTheCertifiedFiguresForTheLinesPlayedAndNothingWithout) {
  PlayRig rig;
  // The count comes from the running machine and keys the figures below, so the test holds
  // whatever number of lines it opens with.
  const int lines = rig.play().values.lines;
  rig.game->payTable.setCertification(Certification::fromJson(
      {{"spins", 10000000},
       {"seed", 1},
       {"machines",
        {{"cupcakeCarnage",
          {{std::to_string(lines), {{"rtp", 0.951}, {"hitRate", 0.31}, {"freeSpinRate", 0.01}}}}}}}}));
  ASSERT_TRUE(rig.driver().tap("payTableButton").ok);
  // Fractions become percentages with one decimal: 0.951 reads 95.1% and 0.31 reads 31.0%, the
  // zero kept.
  const std::string expected = "RETURN TO PLAYER 95.1%   HIT RATE 31.0%   AT " + std::to_string(lines) + " LINES";
  auto& d = rig.driver();
  EXPECT_EQ(texts(d, "payTable.page1", "payTable.footer"), Lines{expected});
  EXPECT_EQ(texts(d, "payTable.page2", "payTable.footer"), Lines{expected});
  d.advance(300);
  d.shot(std::string(PLUMORA_BINARY_DIR) + "/screenshots/pay-table-footer.png");
  ASSERT_TRUE(d.tap("payTable.close").ok);
  // The old table has to be gone before the next look, or its footer could still be found while it
  // fades.
  d.advance(PayTable::kCloseFadeMs + 50);

  // Other lines, or no certification at all: no footer, never a made-up figure.
  ASSERT_TRUE(d.tap("linesCtrl.less").ok);
  // One step down leaves a line count that the certification has no figures for.
  ASSERT_TRUE(d.tap("payTableButton").ok);
  EXPECT_EQ(d.find("payTable.footer"), nullptr);
  ASSERT_TRUE(d.tap("payTable.close").ok);
  d.advance(PayTable::kCloseFadeMs + 50);
  rig.game->payTable.setCertification(Certification{});
  // Back at the certified count, only the empty certification can explain a missing footer.
  ASSERT_TRUE(d.tap("linesCtrl.more").ok);
  ASSERT_TRUE(d.tap("payTableButton").ok);
  EXPECT_EQ(d.find("payTable.footer"), nullptr);
}

TEST(PayTable, TheShippedCertificationFeedsTheFooter) {
  // The file the simulator's certification run wrote, read here on its own.
  std::ifstream in(std::string(PLUMORA_TEST_RESOURCES) + "/" + Certification::kFile);
  if (!in) GTEST_SKIP() << "no certification shipped with these resources";
  const auto file = nlohmann::json::parse(in);
  PlayRig rig;
  const int lines = rig.play().values.lines;
  // A shipped file without this machine or line count makes at() throw, which fails the test; just
  // an absent file skips it.
  const auto& published = file.at("machines").at("cupcakeCarnage").at(std::to_string(lines));
  char expected[160];
  std::snprintf(expected, sizeof expected, "RETURN TO PLAYER %.1f%%   HIT RATE %.1f%%   AT %d LINES",
                100 * published.at("rtp").get<double>(), 100 * published.at("hitRate").get<double>(), lines);
  ASSERT_TRUE(rig.driver().tap("payTableButton").ok);
  EXPECT_EQ(texts(rig.driver(), "payTable.page1", "payTable.footer"), Lines{expected});
}

TEST(Certification, TakesOnlyWellFormedEntries) {
  const nlohmann::json good = {{"rtp", 0.9}, {"hitRate", 0.3}};
  struct Case {
    const char* what;
    nlohmann::json file;
    bool found;
  };
  // Each bad case breaks one thing, while the lookup stays at machine m with 20 lines. Bad input
  // has to end in an empty result, since an exception from fromJson would fail the test.
  const Case cases[] = {
      {"well formed", {{"machines", {{"m", {{"20", good}}}}}}, true},
      {"not an object", nlohmann::json::array({1}), false},
      {"machines not an object", {{"machines", nlohmann::json::array()}}, false},
      {"lines not a number", {{"machines", {{"m", {{"twenty", good}}}}}}, false},
      {"rtp a string", {{"machines", {{"m", {{"20", {{"rtp", "0.9"}, {"hitRate", 0.3}}}}}}}}, false},
      {"hit rate missing", {{"machines", {{"m", {{"20", {{"rtp", 0.9}}}}}}}}, false},
      {"negative rtp", {{"machines", {{"m", {{"20", {{"rtp", -0.1}, {"hitRate", 0.3}}}}}}}}, false},
  };
  for (const Case& c : cases) {
    const auto figures = Certification::fromJson(c.file).find("m", 20);
    EXPECT_EQ(figures.has_value(), c.found) << c.what;
  }
  // Rounding goes to the nearest tenth: 95.74 gives 95.7 and 28.49 gives 28.5. A single line takes
  // the singular word.
  EXPECT_EQ(certificationLine({0.9574, 0.2849}, 1), "RETURN TO PLAYER 95.7%   HIT RATE 28.5%   AT 1 LINE");
}

}  // namespace
}  // namespace plumora::testing
