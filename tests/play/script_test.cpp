// The game's script steps: opening a machine, scripting a spin's grid, reseeding,
// and how malformed scripts are reported.
#include <gtest/gtest.h>

#include "scenes/play_script.h"
#include "tests/play/play_support.h"

namespace plumora::testing {
namespace {

// Scripts are text with one step to a line, and they can fail in two places: parse() refuses
// malformed steps, while run() reports steps that the state of the game doesn't allow. The cases
// check both the errors and what a successful run leaves in the game. Here a grid step has already
// turned scripted drawing on by the end of parse(), before run() opens the machine.
TEST(GameScript, OpensAMachineAndLandsTheScriptedGrid) {
  PlayRig rig({.open = false, .scripted = false});
  GameScript script(*rig.game);
  ASSERT_TRUE(
      script.parse("# a spin\n"
                   "open cupcakeCarnage\n"
                   "wait 1600\n"
                   "grid 9,scatter,3, 9,scatter,5, 9,scatter,3, 4,5,4, wild,3,bonus\n"
                   "tap spinButton\n"
                   "wait 2500\n"))
      << script.error();
  EXPECT_TRUE(script.scriptsSpins());
  EXPECT_TRUE(rig.game->scriptedDraws);
  const auto result = script.run();
  ASSERT_TRUE(result.ok) << result.error;
  ASSERT_NE(rig.game->play, nullptr);
  EXPECT_EQ(rig.engine().scenes().currentSceneName(), "play");
  // Symbol names come back as ids, with scatter as 10, wild as 11 and bonus as 12, while numbers
  // stay as written. The ids go reel by reel, so the last three, 11, 3, 12, are the fifth reel
  // from top to bottom.
  EXPECT_EQ(rig.play().slotM->visibleGrid().ids, grid({9, 10, 3, 9, 10, 5, 9, 10, 3, 4, 5, 4, 11, 3, 12}).ids);
}

TEST(GameScript, WithoutAGridStepTheGameDrawsByWeight) {
  PlayRig rig({.open = false, .scripted = false});
  GameScript script(*rig.game);
  ASSERT_TRUE(script.parse("open cupcakeCarnage\nwait 1600\n"));
  EXPECT_FALSE(script.scriptsSpins());
  ASSERT_TRUE(script.run().ok);
  EXPECT_FALSE(rig.game->scriptedDraws);
  // A machine opened without scripted drawing refuses a grid by returning false.
  EXPECT_FALSE(rig.play().scriptNextSpin(losingGrid()));
}

TEST(GameScript, ReportsWhatIsWrongAndWhere) {
  PlayRig rig({.open = false, .scripted = false});
  struct Case {
    const char* text;
    const char* error;
    // Doubles as the expected result of parse(): true means the text parses and the error must
    // come from run().
    bool atRun;
  };
  // Blank and comment lines count towards the line number. All cases share one game, so the script
  // that opens a machine has to stay last: the grid case before it needs none to be open.
  const Case cases[] = {
      {"wait 10\ngrid 1,2,3\n", "line 2: a grid needs 15 symbols", false},
      {"grid 1,2,3,4,5,6,7,8,9,10,11,12,1,2,cherry\n", "line 1: unknown symbol \"cherry\"", false},
      {"wait 10\n\nbogus step\n", "line 3: unknown step", false},
      {"seed -4\n", "line 1: seed needs a whole number", false},
      {"open\n", "line 1: open needs an argument", false},
      {"store maybe\n", "line 1: store answers buy, cancel or fail", false},
      {"wait 10\nstore buy\n", "line 2: store needs the emulated store", true},
      {"wait 10\nopen comingSoon\n", "line 2: no playable machine \"comingSoon\"", true},
      {"grid 1,2,3,4,5,4,1,2,3,4,5,4,1,2,3\n", "line 1: grid needs an open machine", true},
      {"open cupcakeCarnage\nwait 1600\n# now\ntap nothing-here\n", "line 4: ", true},
  };
  for (const Case& c : cases) {
    GameScript script(*rig.game);
    const bool parsed = script.parse(c.text);
    EXPECT_EQ(parsed, c.atRun) << c.text;
    std::string error = script.error();
    if (parsed) {
      const auto result = script.run();
      EXPECT_FALSE(result.ok) << c.text;
      error = result.error;
    }
    // A prefix test, since a message may go on after the expected part.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
  }
}

TEST(GameScript, LongScriptsLoadInOnePassAndKeepTheirLineNumbers) {
  PlayRig rig({.open = false});
  std::string text;
  for (int line = 1; line < 100000; ++line) text += line % 2 ? "seed 1\n" : "wait 0\n";
  GameScript script(*rig.game);
  ASSERT_TRUE(script.parse(text)) << script.error();
  text += "bogus step\n";
  EXPECT_FALSE(script.parse(text));
  EXPECT_EQ(script.error().rfind("line 100000: unknown step", 0), 0u) << script.error();
}

TEST(GameScript, SeedRestartsTheSharedGenerator) {
  PlayRig rig({.open = false});
  GameScript script(*rig.game);
  ASSERT_TRUE(script.parse("seed 42\n"));
  ASSERT_TRUE(script.run().ok);
  const int first = rig.engine().random().random(1, 1000000);
  // The draw above moved the generator on, so only a fresh reseed by the second run can give the
  // same number again.
  ASSERT_TRUE(script.run().ok);
  EXPECT_EQ(rig.engine().random().random(1, 1000000), first);
}

}  // namespace
}  // namespace plumora::testing
