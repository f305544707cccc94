// The jackpot list: the first start, growth per frame, expiry with its
// replacement in the same position, the periodic save and reload, and the badges.
#include <gtest/gtest.h>

#include <set>

#include "app/helpers.h"
#include "engine/display.h"
#include "engine/files.h"
#include "engine/testing.h"
#include "machines/catalogue.h"
#include "slots/jackpots.h"

namespace plumora {
namespace {

// Checks the jackpot list on a headless engine with a fixed seed, so that the random draws repeat.
// The fixture holds the engine, the catalogue and the current bet, and context() hands Jackpots
// callbacks that read them through `this`; the fixture therefore has to outlive the Jackpots built
// from it and stay at its address. Tests load the list, then either call enterFrame() for one
// exact step of growth or run engine frames, so that timers and badges act too. Results are read
// from the list in memory, the saved file and the badge's display objects.
struct Fixture {
  explicit Fixture(uint64_t seed = 1) : engine(config(seed)) {}
  // Static because it runs in the initialiser of `engine`, before the catalogue and the bet are
  // constructed.
  static eng::EngineConfig config(uint64_t seed) {
    eng::EngineConfig c = eng::testing::headlessConfig("", PLUMORA_TEST_RESOURCES);
    c.seed = seed;
    return c;
  }
  JackpotsContext context() {
    JackpotsContext c{*engine, [this]() -> const std::vector<machines::CatalogueEntry>& { return catalogue; },
                      [] { return int64_t{1000000}; }};
    c.playTotalBet = [this] { return totalBet; };
    return c;
  }
  eng::testing::TestEngine engine;
  std::vector<machines::CatalogueEntry> catalogue = machines::catalogue(1000000);
  std::optional<int64_t> totalBet;
};

// Ids start at 1 and the catalogue is in id order, so machine 3 is c[2]. The optional is
// dereferenced unchecked: pass only a machine that has a jackpot.
int64_t minimumBet(const std::vector<machines::CatalogueEntry>& c, int id) {
  return *c[size_t(id - 1)].minimumJackpotBet;
}

TEST(Jackpots, FirstStartGivesFiveRandomMachinesAndSummerBreeze) {
  std::set<int> seen;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    Fixture f(seed);
    Jackpots jackpots(f.context());
    jackpots.load();
    const auto& list = jackpots.jackpotData;
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[5].machine, 3) << "summerBreeze always has one, last";
    std::set<int> machines;
    const int64_t now = f.engine->now();
    for (size_t i = 0; i < list.size(); ++i) {
      const JackpotEntry& e = list[i];
      machines.insert(e.machine);
      if (i < 5) {
        EXPECT_GE(e.machine, 4);
        EXPECT_LE(e.machine, 14);
        seen.insert(e.machine);
      }
      // For summerBreeze, with a minimum of 250000, the amount lies in 25,000,000..37,500,000 and
      // the growth per frame between 250 + 300 = 550 and 250 + 3000 = 3250.
      const int64_t m = minimumBet(f.catalogue, e.machine);
      EXPECT_GE(e.time, now + 1800);
      EXPECT_LE(e.time, now + 7200);
      EXPECT_GE(e.jackpot, m * 100);
      EXPECT_LE(e.jackpot, m * 150);
      EXPECT_GE(e.increase, m / 1000 + e.machine * 100);
      EXPECT_LE(e.increase, m / 1000 + e.machine * 1000);
    }
    EXPECT_EQ(machines.size(), 6u) << "no machine twice";
    // Written at once.
    EXPECT_TRUE(f.engine->files().readJson(Jackpots::kFile));
  }
  EXPECT_EQ(seen.count(1) + seen.count(2) + seen.count(15), 0u);
  EXPECT_GE(seen.size(), 9u) << "the draw reaches across 4..14";
}

TEST(Jackpots, GrowEveryFrameAndContinueAfterARestart) {
  Fixture f;
  std::vector<JackpotEntry> before;
  {
    Jackpots jackpots(f.context());
    jackpots.load();
    before = jackpots.jackpotData;
    jackpots.enterFrame();
    for (size_t i = 0; i < before.size(); ++i)
      EXPECT_EQ(jackpots.jackpotData[i].jackpot, before[i].jackpot + before[i].increase);
    // Nothing is written until the 301st frame: a restart before it starts from the first amounts.
    for (int n = 2; n <= 300; ++n) jackpots.enterFrame();
    EXPECT_EQ(JackpotEntry::fromJson(f.engine->files().readJson(Jackpots::kFile)->at(0))->jackpot, before[0].jackpot);
    // The 301st call grows the list before it writes, so the file holds all 301 steps: an increase
    // of 550 adds 165,550.
    jackpots.enterFrame();
    EXPECT_EQ(JackpotEntry::fromJson(f.engine->files().readJson(Jackpots::kFile)->at(0))->jackpot,
              before[0].jackpot + 301 * before[0].increase);
  }
  Jackpots again(f.context());
  again.load();
  EXPECT_EQ(again.jackpotData[0].jackpot, before[0].jackpot + 301 * before[0].increase);
}

TEST(Jackpots, UnreadableFileStartsAfresh) {
  for (const char* text : {"not json", "{\"machine\": 4}", "[{\"machine\": 4, \"time\": \"soon\"}]"}) {
    Fixture f;
    f.engine->files().writeText(Jackpots::kFile, text);
    Jackpots jackpots(f.context());
    jackpots.load();
    EXPECT_EQ(jackpots.jackpotData.size(), 6u) << text;
    EXPECT_EQ(f.engine->files().readJson(Jackpots::kFile)->size(), 6u) << text;
  }
}

TEST(Jackpots, AFileThatIsNotSixEntriesOfDifferentJackpotMachinesStartsAfresh) {
  auto entry = [](nlohmann::json machine, nlohmann::json time = 4000000000LL, nlohmann::json jackpot = 5000000) {
    return nlohmann::json{{"machine", machine}, {"time", time}, {"increase", 1000}, {"jackpot", jackpot}};
  };
  // Machines 4 to 8 plus the given last entry. With entry(9) the list is valid, so a case that
  // passes another last entry breaks one rule alone.
  auto six = [&](nlohmann::json last) {
    nlohmann::json list = nlohmann::json::array();
    for (int m = 4; m <= 8; ++m) list.push_back(entry(m));
    list.push_back(std::move(last));
    return list;
  };
  nlohmann::json many = nlohmann::json::array();
  for (int n = 0; n < 100000; ++n) many.push_back(entry(4 + n % 6));
  nlohmann::json padded = six(entry(9));
  padded[0]["note"] = std::string(5000, 'x');
  struct Case {
    const char* what;
    nlohmann::json file;
  } cases[] = {
      {"empty", nlohmann::json::array()},
      {"five",
       [&] {
         auto l = six(entry(9));
         l.erase(5);
         return l;
       }()},
      {"an unknown machine", six(entry(99))},
      {"a machine without a jackpot", six(entry(1))},
      {"a machine twice", six(entry(4))},
      {"100,000 entries", many},
      {"larger than a few kilobytes", padded},
      {"a time past the range", six(entry(9, 1e19))},
      {"a negative amount", six(entry(9, 4000000000LL, -5))},
      {"an amount past the 64-bit range", six(entry(9, 4000000000LL, 1e30))},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.engine->files().writeJsonAtomic(Jackpots::kFile, c.file);
    Jackpots jackpots(f.context());
    jackpots.load();
    EXPECT_EQ(jackpots.jackpotData.size(), 6u) << c.what;
    // A generated list ends with kAlwaysOn. None of the files above ends with machine 3, so
    // finding it last shows that the file was dropped, even where its size was six as well.
    EXPECT_EQ(jackpots.jackpotData.back().machine, Jackpots::kAlwaysOn) << c.what << ": a first start";
    std::set<int> machines;
    for (const auto& e : jackpots.jackpotData) machines.insert(e.machine);
    EXPECT_EQ(machines.size(), 6u) << c.what;
  }
  // A sound file is taken as it stands.
  Fixture f;
  // The same list the cases were made from; that it loads unchanged shows the rejections come from
  // the single changes and not from the base values.
  f.engine->files().writeJsonAtomic(Jackpots::kFile, six(entry(9)));
  Jackpots jackpots(f.context());
  jackpots.load();
  ASSERT_EQ(jackpots.jackpotData.size(), 6u);
  EXPECT_EQ(jackpots.jackpotData[5], (JackpotEntry{9, 4000000000LL, 1000, 5000000}));
}

TEST(Jackpots, ExpiredEntryLosesItsBadgeAndIsReplacedInPlaceByAMachineThatHadNone) {
  Fixture f;
  Jackpots jackpots(f.context());
  jackpots.load();
  auto parent = f.engine->display().newGroup();
  // The second argument is a position in jackpotData, counted from 0, not a machine id.
  auto badge = jackpots.display(parent, 2);
  ASSERT_TRUE(badge);
  f.engine.driver.frames(1);
  EXPECT_FALSE(badge->isRemoved());

  std::set<int> before;
  for (const auto& e : jackpots.jackpotData) before.insert(e.machine);
  const int old = jackpots.jackpotData[2].machine;
  // An entry whose time equals the clock already counts as expired; no further second has to pass.
  jackpots.jackpotData[2].time = f.engine->now();  // expires now
  jackpots.enterFrame();
  EXPECT_EQ(jackpots.jackpotData[2].jackpot, 0);
  EXPECT_EQ(jackpots.jackpotData[2].machine, old) << "replaced only after 10 ms";
  f.engine.driver.frames(1);  // the badge sees it expired; the replacement timer fires
  EXPECT_TRUE(badge->isRemoved());
  f.engine.driver.frames(1);
  const JackpotEntry& fresh = jackpots.jackpotData[2];
  // `before` holds the expired machine as well as the five that stay, so one check rules out both.
  // Of machines 3 to 14, six are left to choose from.
  EXPECT_EQ(before.count(fresh.machine), 0u) << "a machine that had none, never the expired one";
  EXPECT_GT(fresh.jackpot, 0);
  EXPECT_GT(fresh.time, f.engine->now());
  std::set<int> after;
  for (const auto& e : jackpots.jackpotData) after.insert(e.machine);
  EXPECT_EQ(after.size(), 6u);
  // Only a few frames have run, far from the 301st, so this write comes from the replacement
  // itself and not from the periodic save.
  EXPECT_EQ(JackpotEntry::fromJson(f.engine->files().readJson(Jackpots::kFile)->at(2))->machine, fresh.machine)
      << "saved";
}

TEST(Jackpots, AListHoldingEveryMachineLeavesItsExpiredEntryWithoutHanging) {
  // A file like that starts afresh; a list in memory holding every machine must not hang either.
  Fixture f;
  Jackpots jackpots(f.context());
  jackpots.start();
  jackpots.jackpotData.clear();
  // The twelve ids 3 to 14 are all the machines with a jackpot, so no candidate is free. A search
  // that retried until it found one would never return; the entries stay at 0 instead.
  for (int id = 3; id <= 14; ++id) jackpots.jackpotData.push_back(JackpotEntry{id, f.engine->now() - 1, 100, 5000});
  f.engine.driver.frames(3);
  ASSERT_EQ(jackpots.jackpotData.size(), 12u);
  for (const auto& e : jackpots.jackpotData) EXPECT_EQ(e.jackpot, 0);
}

TEST(Jackpots, BadgeShowsTheAmountAndInThePlaySceneTheBetAgainstTheMinimum) {
  Fixture f;
  Jackpots jackpots(f.context());
  jackpots.load();
  auto parent = f.engine->display().newGroup();
  auto badge = jackpots.display(parent, 5);  // summerBreeze, minimum 250000
  auto amount = std::dynamic_pointer_cast<eng::Text>(badge->findByName("jackpotAmount"));
  ASSERT_TRUE(amount);
  jackpots.enterFrame();
  f.engine.driver.frames(1);
  EXPECT_EQ(amount->text(), Helpers::addThous(jackpots.jackpotData[5].jackpot));
  // The amount and its coin fit inside the badge's margins, centred.
  const double width = badge->findByName("jackpotBadgeBg")->width();
  // 40 is the coin and 8 the gap beside it; 80 takes a margin of 40 from each side. width() is
  // unscaled, hence the factor xScale.
  EXPECT_LE(amount->width() * amount->xScale + 40 + 8, width - 80 + 1e-6);
  EXPECT_NEAR(badge->findByName("jackpotCoin")->x - 20, -(amount->x + amount->width() * amount->xScale), 1e-6);

  struct Case {
    std::optional<int64_t> totalBet;
    float red;
    double alpha;
  };
  const float white = 1, red = 224 / 255.f;
  // One below the minimum is dimmed and tinted, the minimum itself is not. The low bet at the end
  // shows that the tint comes back after white.
  const Case cases[] = {{249999, red, 0.8}, {250000, white, 1}, {1000000, white, 1}, {1000, red, 0.8}};
  for (const auto& c : cases) {
    f.totalBet = c.totalBet;
    f.engine.driver.frames(1);
    EXPECT_FLOAT_EQ(amount->fillColor().r, c.red) << *c.totalBet;
    EXPECT_FLOAT_EQ(amount->fillColor().b, c.red == white ? 1.f : 88 / 255.f) << *c.totalBet;
    EXPECT_DOUBLE_EQ(badge->alpha, c.alpha) << *c.totalBet;
  }
}

}  // namespace
}  // namespace plumora
