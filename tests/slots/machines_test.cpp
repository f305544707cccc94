// Machine data: the catalogue and its source machines/machines.json, spot checks of
// the setup records against the designers' tables, and the theme records.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "machines/catalogue.h"
#include "machines/records.h"

namespace plumora {
namespace {

// Reads the machine data back through its lookups and compares it with literals and with
// machines.json. The catalogue is built from a base amount that scales its jackpot ranges, while
// setup and theme records are fetched by a machine's key, such as "theHorror", not by its display
// name. Tests that cover all machines loop on playableMachines, which leaves out the catalogue's
// last entry, comingSoon. The JSON test ties keys, order and folder names together, so adding a
// machine means changing its data, its folder and the counts and totals written out here.
TEST(Catalogue, FifteenEntriesInLobbyOrder) {
  const auto list = machines::catalogue(1000000);
  ASSERT_EQ(list.size(), 15u);
  for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].id, static_cast<int>(i) + 1);
  const auto* horror = machines::findByName(list, "theHorror");
  ASSERT_NE(horror, nullptr);
  EXPECT_EQ(horror->id, 4);
  EXPECT_EQ(horror->level, 1);
  EXPECT_EQ(horror->order, 14);
  const auto* soon = machines::findById(list, 15);
  ASSERT_NE(soon, nullptr);
  EXPECT_EQ(soon->name, "comingSoon");
  EXPECT_TRUE(soon->neverUnlocks());
  // These fields are optional, and the placeholder entry must leave all four unset, which differs
  // from holding 0 or false.
  EXPECT_FALSE(soon->order || soon->jackpotRange || soon->minimumJackpotBet || soon->filesOnServer);
  EXPECT_EQ(machines::findById(list, 16), nullptr);
  EXPECT_EQ(machines::findByName(list, "nowhere"), nullptr);
  // The star applies to the optional and not to the pointer, so this compares the stored value:
  // false here means set to false, not missing.
  EXPECT_EQ(*machines::findByName(list, "onTheFarm")->filesOnServer, false);
  EXPECT_EQ(*machines::findByName(list, "summerBreeze")->filesOnServer, true);
  EXPECT_EQ(*machines::findByName(list, "autumnAdventures")->minimumJackpotBet, 1000000);
}

// machines/machines.json is the one list of machines: the catalogue, the setup and theme
// records and the folders under machines/ all follow it. assets/machines/test_machines.py
// holds the machine art and music to the same file.
TEST(Catalogue, FollowsMachinesJsonAndTheFolders) {
  // The source tree is read at run time, so the test needs it in place where it runs and not just
  // when compiled.
  const std::filesystem::path machinesDir = std::filesystem::path(PLUMORA_SOURCE_DIR) / "machines";
  std::ifstream in(machinesDir / "machines.json");
  ASSERT_TRUE(in.good());
  const auto doc = nlohmann::json::parse(in);
  const auto& listed = doc.at("machines");
  constexpr std::int64_t base = 3000;  // any base: the jackpot numbers are multiples of it
  const auto list = machines::catalogue(base);
  // The extra entry is comingSoon, which the JSON keeps under its own key outside the machines
  // array. Asserting the size keeps list[i] valid below.
  ASSERT_EQ(list.size(), listed.size() + 1);

  std::vector<std::string> names;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const auto& want = listed[i];
    const auto& got = list[i];
    SCOPED_TRACE(got.name);
    EXPECT_EQ(got.name, want.at("name").get<std::string>());
    EXPECT_EQ(got.level, want.at("level").get<int>());
    EXPECT_EQ(got.order, want.at("order").get<int>());
    const auto& bases = want.at("jackpotBases");
    // The range is stored as multiples of the base, so each JSON number is scaled before
    // comparing. The outer parentheses stop the macro from splitting its arguments at the commas
    // inside the braces.
    EXPECT_EQ(got.jackpotRange,
              (std::pair{bases.at(0).get<std::int64_t>() * base, bases.at(1).get<std::int64_t>() * base}));
    // Compared without the base: unlike the jackpot range, the minimum bet is an absolute amount.
    EXPECT_EQ(got.minimumJackpotBet, want.at("minimumJackpotBet").get<std::int64_t>());
    EXPECT_EQ(got.filesOnServer, want.at("filesOnServer").get<bool>());
    names.push_back(got.name);
  }
  EXPECT_EQ(list.back().name, doc.at("comingSoon").at("name").get<std::string>());
  EXPECT_EQ(list.back().level, doc.at("comingSoon").at("level").get<int>());

  const auto playable = machines::playableMachines();
  // Compared as a sequence, so the order must match the JSON as well as the names.
  EXPECT_EQ(std::vector<std::string>(playable.begin(), playable.end()), names);

  // A folder the list lacks still compiles, so nothing else would notice it.
  std::set<std::string> folders;
  // Plain files such as machines.json are skipped, but any stray directory here makes the test
  // fail.
  for (const auto& entry : std::filesystem::directory_iterator(machinesDir))
    if (entry.is_directory()) folders.insert(entry.path().filename().string());
  // Sets, because directory iteration comes in no fixed order.
  EXPECT_EQ(folders, std::set<std::string>(names.begin(), names.end()));
}

TEST(Catalogue, JackpotRangeFollowsBase) {
  const auto small = machines::catalogue(1000), big = machines::catalogue(1000000);
  // The first machine spans 1 to 100 times the base, and the sixth 10 to 1000 times.
  EXPECT_EQ(small[0].jackpotRange, (std::pair<std::int64_t, std::int64_t>{1000, 100000}));
  EXPECT_EQ(big[5].jackpotRange, (std::pair<std::int64_t, std::int64_t>{10000000, 1000000000}));
  // 10000 × 1000000 is 10^10, too large for 32 bits, hence the ll on the literal.
  EXPECT_EQ(big[13].jackpotRange->second, 10000ll * 1000000);
}

TEST(Setups, WeightTotalsMatchTheDesignTable) {
  // Each playable machine needs an entry: totals.at throws for a missing key, so a new machine
  // fails here until its total is added.
  const std::map<std::string, int> totals{
      {"cupcakeCarnage", 17100}, {"onTheFarm", 808},        {"summerBreeze", 907},    {"theHorror", 915},
      {"doggyDreams", 930},      {"atTheMovies", 998},      {"pharaohsFortune", 955}, {"musicalTreasures", 830},
      {"jungleJapes", 837},      {"globetrotting", 918},    {"itsACatsLife", 748},    {"culinaryCreations", 915},
      {"fruitFrenzy", 915},      {"autumnAdventures", 918},
  };
  ASSERT_EQ(machines::playableMachines().size(), 14u);
  for (auto name : machines::playableMachines()) {
    const auto& s = machines::setupFor(name);
    const int sum =
        std::accumulate(s.tiles.begin(), s.tiles.end(), 0, [](int a, const auto& t) { return a + t.weight; });
    EXPECT_EQ(sum, totals.at(std::string(name))) << name;
    EXPECT_EQ(s.multiplier, 1000);
    EXPECT_EQ(s.defaultLines, s.maxLines);
    EXPECT_EQ(s.reelAmount, 5);
    EXPECT_EQ(s.tileAmount, 3);
    ASSERT_EQ(s.tiles.size(), 12u);
    for (int id = 1; id <= 12; ++id) {
      EXPECT_EQ(s.tile(id).id, id);
      // pay is indexed by run length minus one, so pay[0] is a single symbol and pay[2] a run of
      // three; payFor takes the length itself.
      EXPECT_EQ(s.tile(id).pay[0], 0);  // one of a kind never pays
    }
    for (int count = 1; count <= 5; ++count) EXPECT_EQ(s.tile(12).payFor(count), 0);  // bonus pays nothing
  }
  // comingSoon is in the catalogue but has no setup record, and the lookup throws where findByName
  // would return null for an unknown name.
  EXPECT_THROW(machines::setupFor("comingSoon"), std::out_of_range);
}

TEST(Setups, SpotChecksOfPaysAndTexts) {
  const auto& farm = machines::setupFor("onTheFarm");
  // Id 11 is the wild; these pays are for runs made of wilds alone.
  EXPECT_EQ(farm.tile(11).pay, (std::array<int, 5>{0, 10, 50, 250, 5000}));
  // Id 10 is the scatter, whose numbers are free spins and not coin multiples: a run of three
  // gives 5.
  EXPECT_EQ(farm.tile(10).pay, (std::array<int, 5>{0, 1, 5, 20, 100}));
  EXPECT_EQ(machines::setupFor("doggyDreams").tile(11).payFor(5), 10000);
  EXPECT_EQ(machines::setupFor("atTheMovies").tile(11).pay, (std::array<int, 5>{0, 15, 75, 350, 5000}));
  EXPECT_EQ(machines::setupFor("jungleJapes").tile(7).pay, (std::array<int, 5>{0, 3, 40, 150, 350}));
  EXPECT_EQ(machines::setupFor("itsACatsLife").tile(1).payFor(3), 5);
  // Standard pays shared by eight machines.
  for (auto name : {"cupcakeCarnage", "summerBreeze", "theHorror", "pharaohsFortune", "globetrotting",
                    "culinaryCreations", "fruitFrenzy", "autumnAdventures"}) {
    EXPECT_EQ(machines::setupFor(name).tile(9).pay, (std::array<int, 5>{0, 7, 40, 200, 750})) << name;
    EXPECT_EQ(machines::setupFor(name).tile(11).payFor(5), 1000) << name;
  }
  const auto& fruit = machines::setupFor("fruitFrenzy");
  EXPECT_EQ(fruit.name, "Fruit Frenzy");
  EXPECT_EQ(fruit.tile(12).description,
            "3 or more Bonus symbols anywhere on the machine will activate the 'Find the Forbidden Fruit' bonus game.");
  EXPECT_EQ(fruit.tile(11).description, "WILD PAYS! Substitutes for any other symbol except Scatter and Bonus.");
  // src is a short key and not a file path: a word for the scatter, the id as text for symbol 3.
  EXPECT_EQ(fruit.tile(10).image.src, "scatter");
  EXPECT_EQ(fruit.tile(3).image.src, "3");
  EXPECT_EQ(machines::setupFor("theHorror").name, "The Horror!");
  EXPECT_EQ(machines::setupFor("theHorror").maxBet, 37);
  EXPECT_EQ(machines::setupFor("cupcakeCarnage").maxLines, 15);
  EXPECT_EQ(machines::setupFor("autumnAdventures").defaultBet, 33);
  EXPECT_EQ(machines::setupFor("onTheFarm").tile(12).description,
            "3 or more Bonus symbols anywhere on the machine will activate the Pick-a-Chicken bonus game.");
}

TEST(Themes, FixedValuesAndTheFourCombinations) {
  const auto& movies = machines::themeFor("atTheMovies");
  ASSERT_TRUE(movies.hiddenItem.color.has_value());
  EXPECT_EQ(*movies.hiddenItem.color, machines::black);
  // musicLooped is an optional bool, so this holds only when it is both set and true.
  EXPECT_EQ(movies.musicLooped, true);
  // Not just a display value: bulk play takes reelDelay and spinTime from the theme, and they set
  // the phases of the reels it draws.
  EXPECT_EQ(movies.reelDelay, 2);
  EXPECT_EQ(machines::themeFor("cupcakeCarnage").reelDelay, 3);
  EXPECT_FALSE(machines::themeFor("cupcakeCarnage").musicLooped.has_value());
  EXPECT_FALSE(machines::themeFor("summerBreeze").musicLooped.has_value());
  EXPECT_EQ(machines::themeFor("autumnAdventures").musicLooped, true);

  // Counts themes by music, delay and prize colour: 0 is looped, 2, coloured; 1 is looped, 2,
  // plain; 2 is unset, 3, plain; 3 is unset, 2, plain. cupcakeCarnage, with music unset and delay
  // 3, lands in 2.
  int combos[4] = {};
  for (auto name : machines::playableMachines()) {
    const auto& t = machines::themeFor(name);
    // value_or folds unset into false, so combinations 2 and 3 also test !t.musicLooped, which
    // asks whether a value is present. A theme that stores an explicit false matches none of the
    // four and fails the assertion below.
    const bool looped = t.musicLooped.value_or(false);
    const bool colored = t.hiddenItem.color.has_value();
    int combo = -1;
    if (looped && t.reelDelay == 2 && colored) combo = 0;
    if (looped && t.reelDelay == 2 && !colored) combo = 1;
    if (!looped && !t.musicLooped && t.reelDelay == 3 && !colored) combo = 2;
    if (!looped && !t.musicLooped && t.reelDelay == 2 && !colored) combo = 3;
    ASSERT_NE(combo, -1) << name;
    ++combos[combo];
    // Only atTheMovies and the themes that copy its combination colour the prizes black.
    if (colored) {
      EXPECT_EQ(*t.hiddenItem.color, machines::black);
    }
    EXPECT_EQ(t.winningColor, machines::mainGreen);
    EXPECT_EQ(t.tileWidth, 180);
    EXPECT_EQ(t.spinSpeed, 50);
    EXPECT_EQ(t.spinTime, 20);
    // The size follows the grid: 5 reels × 180 = 900 wide and 3 rows × 180 = 540 high.
    EXPECT_EQ(t.slotBG.width, 900);
    EXPECT_EQ(t.slotBG.height, 540);
    EXPECT_EQ(t.slotY(384), 364);
    const std::string dir = "machines/" + std::string(name);
    // The order matters: seven images at 0 to 6, their @2x versions seven places later at 7 to 13,
    // then the sound at 14. Only the ends of each block are checked, after the size assertion
    // makes the indexes valid.
    ASSERT_EQ(t.filesToDownload.size(), 15u);
    EXPECT_EQ(t.filesToDownload[0], dir + "/images/layout/bg.png");
    EXPECT_EQ(t.filesToDownload[6], dir + "/images/bonus/hiddenItem/all.png");
    EXPECT_EQ(t.filesToDownload[7], dir + "/images/layout/bg@2x.png");
    EXPECT_EQ(t.filesToDownload[13], dir + "/images/bonus/hiddenItem/all@2x.png");
    EXPECT_EQ(t.filesToDownload[14], dir + "/music/spin.wav");
    EXPECT_EQ(t.background.img, dir + "/images/layout/bg.png");
    EXPECT_EQ(t.hiddenItem.item, dir + "/images/bonus/hiddenItem/item.png");
    EXPECT_EQ(t.hiddenItem.coins.y, 330);
  }
  // Four combinations with at least two themes each take up 8 of the 14 machines; the rest may
  // fall anywhere.
  for (int c : combos) EXPECT_GE(c, 2) << "the open machines vary across the four combinations";
}

}  // namespace
}  // namespace plumora
