// Paylines told apart without colour: with the player's setting each line graphic
// carries its number at both ends, just outside the reels; without it the lines look
// as they always have, and a change of the setting shows or hides the numbers at once.
#include <gtest/gtest.h>

#include "engine/text.h"
#include "tests/play/play_support.h"

namespace plumora::testing {
namespace {

bool shown(eng::Driver& d, const std::string& name) {
  auto obj = d.find(name);
  if (!obj) return false;
  for (const eng::DisplayObject* o = obj.get(); o; o = o->parent())
    if (!o->isVisible) return false;
  return true;
}

TEST(LineNumbers, FollowTheSettingAndSitOutsideTheReelsAtBothEnds) {
  PlayRig rig;
  auto& d = rig.driver();
  EXPECT_FALSE(d.find("line1.mark.start"));  // the default draws none
  rig.game->playerSettings.change([](PlayerSettings& s) { s.colourFreeMarks = true; });
  ASSERT_TRUE(rig.land(smallWinGrid()));
  d.advance(400);
  for (const char* end : {"start", "end"}) {
    const std::string name = std::string("line1.mark.") + end;
    ASSERT_TRUE(shown(d, name)) << name;
    EXPECT_EQ(rig.text(name + ".number"), "1");
  }
  // Left of the first reel and right of the last.
  const auto reels = d.find("slotM")->contentBounds();
  EXPECT_LT(d.find("line1.mark.start")->contentBounds().xMin, reels.xMin + 40);
  EXPECT_GT(d.find("line1.mark.end")->contentBounds().xMax, reels.xMax - 40);
  EXPECT_EQ(rig.text("line50.mark.end.number"), "50");

  rig.game->playerSettings.change([](PlayerSettings& s) { s.colourFreeMarks = false; });
  EXPECT_FALSE(shown(d, "line1.mark.start"));
}

}  // namespace
}  // namespace plumora::testing
