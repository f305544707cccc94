// The global theme's lobby keys (`ui.menu.*`): the background and both bars, the
// bonus tiles and social banners of the bottom bar, the badges and download panel
// of the machine tiles, and the first-purchase banner. Positions are from the
// centre of the bar, tile or panel that holds them.
#include "app/colors.h"
#include "app/fonts.h"
#include "app/pictures.h"
#include "app/theme.h"

namespace plumora {
namespace {

using nlohmann::json;

json picture(const char* img, double width, double height) {
  return {{"img", img}, {"width", width}, {"height", height}};
}

// The short form for texts; callers add a picture or a scale to the returned entry where they need
// one.
json text(const std::string& font, double size, double x, double y) {
  return {{"font", font}, {"fontSize", size}, {"x", x}, {"y", y}};
}

/// A bottom-bar tile: its picture, the title, the countdown and the coin amount.
json bonusTile(const char* img, double x, const std::string& bold) {
  json tile = picture(img, 360, 110);
  tile["x"] = x;
  tile["y"] = 0;
  tile["title"] = text(bold, 20, 0, -35);
  // The countdown and the coin amount share the point 0, 22, so a tile showing both at once would
  // draw one over the other.
  tile["timer"] = text(bold, 40, 0, 22);
  tile["timer"]["img"] = "images/icons/timer.png";
  tile["coins"] = text(bold, 30, 0, 22);
  tile["coins"]["img"] = pictures::coin;
  tile["coins"]["scale"] = 0.6;
  return tile;
}

}  // namespace

// Everything is returned under the single key "menu", which is what makes paths such as
// `ui.menu.machines.jackpot.onLevelY` resolve.
json lobbyKeys(const ThemeContext& c) {
  const std::string& bold = c.fonts.main.bold;
  const std::string& regular = c.fonts.main.regular;
  json menu;
  menu["bg"] = picture("images/ui/menu/background.png", 1365, 768);
  menu["topBar"] = picture("images/ui/menu/top-bar.png", 1365, 120);

  // The bar has a size but no picture of its own. In its 1365 units, a 360-wide tile centred at
  // 492.5 spans 312.5 to 672.5, which leaves 10 units to the edge at 682.5. The 560-wide banners
  // reach 280, so 32.5 units separate them from the tiles.
  menu["bottomBar"] = {{"width", 1365}, {"height", 118}, {"alpha", 0}};
  menu["bottomBar"]["mainBonus"] = bonusTile("images/ui/menu/bonus.png", 492.5, bold);
  menu["bottomBar"]["dailyBonus"] = bonusTile("images/ui/menu/daily-reward.png", -492.5, bold);
  menu["bottomBar"]["banners"]["fbConnect"] = picture("images/ui/menu/banners/connect-fb.png", 560, 110);
  menu["bottomBar"]["banners"]["fbConnect"]["x"] = 0;
  menu["bottomBar"]["banners"]["fbConnect"]["y"] = -2;
  menu["bottomBar"]["banners"]["fbConnect"]["text"] = text(bold, 46, -160, 25);
  menu["bottomBar"]["banners"]["fbInvites"] = picture("images/ui/menu/banners/invite-fb.png", 560, 110);
  menu["bottomBar"]["banners"]["fbInvites"]["x"] = 0;
  menu["bottomBar"]["banners"]["fbInvites"]["y"] = -2;

  // This has to be a reference: a plain json would be a copy, and the entries below would never
  // reach the menu.
  json& machines = menu["machines"];
  // The y value places the badge on a lobby tile, while onLevelY is read by the play scene and
  // counts from the screen's centre.
  machines["jackpot"] = {{"bg", "images/ui/jackpot.png"},
                         {"width", 360},
                         {"height", 72},
                         {"iconSize", 40},
                         {"x", 0},
                         {"y", -215},
                         {"font", c.fonts.sub},
                         {"fontSize", 46},
                         {"fontY", 9},
                         {"textY", 18},
                         {"onLevelY", 236}};
  machines["lock"] = {
      {"bg", "images/ui/locked.png"}, {"x", 140}, {"y", 140}, {"font", bold}, {"fontSize", 28}, {"fontY", 10}};
  machines["downloading"] = {{"bg", "images/ui/menu/downloading.png"}, {"x", 0}, {"y", 0}};
  machines["downloading"]["bar"] = picture("images/ui/menu/download-bar.png", 300, 30);
  // Minus half the bar's width of 300, the left edge of a centred bar; change the two together.
  machines["downloading"]["bar"]["x"] = -150;
  machines["downloading"]["bar"]["y"] = 46;
  machines["downloading"]["text"] = text(regular, 20, 0, -15);
  machines["downloading"]["download"] = {{"bg", "images/ui/download-icon.png"}, {"x", 140}, {"y", 140}};

  menu["firstBonus"] = picture("images/ui/first-bonus.png", 240, 136);
  menu["firstBonus"]["x"] = -330;
  menu["firstBonus"]["y"] = 0;
  menu["firstBonus"]["timer"] = text(regular, 24, 0, 50);
  menu["firstBonus"]["timer"]["img"] = "images/icons/timer.png";

  return {{"menu", menu}};
}

}  // namespace plumora
