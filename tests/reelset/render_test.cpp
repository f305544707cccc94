// A picture of a reel set at rest with the machine's own art, for people to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/display.h"
#include "tests/reelset/reelset_support.h"

namespace plumora {
namespace {

TEST(ReelSetPicture, CupcakeCarnageAtRestWithItsLines) {
  testing::ReelSetRig rig;
  eng::Display& display = rig.engine().display();
  const auto& theme = rig.theme;
  // As the play scene lays it out: background, reel set centred at slotY, frame over it.
  auto background =
      display.newImageRect(nullptr, theme.background.img, theme.background.width, theme.background.height);
  background->x = rig.game.screen.centerX;
  background->y = rig.game.screen.centerY;
  background->toBack();
  auto& reels = *rig.slotM->group;
  reels.toFront();
  reels.x = rig.game.screen.centerX - 2 * theme.tileWidth;
  reels.y = theme.slotY(rig.game.screen.centerY) - 2 * theme.tileHeight;
  auto frame = display.newImage(nullptr, theme.slotFrame.img);
  frame->x = rig.game.screen.centerX;
  frame->y = theme.slotY(rig.game.screen.centerY);
  ASSERT_TRUE(background->loaded());
  ASSERT_TRUE(frame->loaded());
  ASSERT_TRUE(rig.slotM->bg->loaded());

  ASSERT_TRUE(rig.land(testing::grid({1, 9, 2, 3, 9, 4, 5, 9, 6, 11, 10, 12, 7, 8, 7})));
  rig.slotM->toggleLines(rig.setup.maxLines, false);  // stops the win cycle, shows all 15
  rig.te.driver.advance(300);
  const std::string path = std::string(PLUMORA_BINARY_DIR) + "/reelset-cupcakeCarnage.png";
  ASSERT_TRUE(display.capturePng(path));
  EXPECT_GT(std::filesystem::file_size(path), 10000u);
}

}  // namespace
}  // namespace plumora
