// The global theme's keys of the queue's own dialogs (`dialogs.levelUp`, `newGame`,
// `purchase`, `fbLogin`, `rate`, `minimumBet`). Positions are from the dialog's
// centre, which is the screen centre; the pictures' own layouts decide where
// texts sit. `width` inside a text entry is the width the text is fitted to.
#include "app/colors.h"
#include "app/fonts.h"
#include "app/theme.h"

namespace plumora {
namespace {

using nlohmann::json;

json picture(const char* img, double width, double height, double x = 0, double y = 0) {
  return {{"img", img}, {"width", width}, {"height", height}, {"x", x}, {"y", y}};
}

json text(const std::string& font, double size, Rgb color, double x = 0, double y = 0) {
  return {{"font", font}, {"fontSize", size}, {"color", themeColor(color)}, {"x", x}, {"y", y}};
}

constexpr Rgb kGold = Colors::from255(255, 225, 90);
constexpr Rgb kCream = Colors::from255(255, 240, 205);

}  // namespace

json dialogKeys(const ThemeContext& c) {
  const std::string bold = c.fonts.main.bold;
  const std::string sub = c.fonts.sub;
  const Rgb white = c.colors.white;
  json d;

  // The rewards panel's caption band is its top 60 units; the items row sits below it, each
  // item's icon 70 above the item's centre.
  d["levelUp"] = picture("images/dialogs/level-up/title.png", 680, 170, 0, -280);
  d["levelUp"]["star"] = picture("images/dialogs/level-up/star.png", 230, 220, 0, -120);
  d["levelUp"]["level"] = text(sub, 110, white, 0, -112);
  d["levelUp"]["reward"] = {
      {"bg", "images/dialogs/level-up/rewards.png"},
      {"width", 560},
      {"height", 230},
      {"y", 110},
      {"caption", text(bold, 24, kCream, 0, -80)},
      {"item",
       {{"x", 0},
        {"y", 158},
        {"iconSize", 72},
        {"title", text(bold, 18, kCream, 0, -12)},
        {"value", text(sub, 52, kGold, 0, 24)}}},
  };
  d["levelUp"]["collect"] = picture("images/buttons/collect.png", 280, 90, 0, 300);

  d["newGame"] = picture("images/dialogs/new-game/title.png", 700, 160, 0, -300);
  d["newGame"]["glow"] = picture("images/dialogs/new-game/glow.png", 600, 600, 0, -10);
  d["newGame"]["game"] = {{"x", 0}, {"y", -10}, {"width", 400}, {"height", 400}};
  d["newGame"]["ok"] = picture("images/buttons/ok.png", 220, 80, 0, 290);

  d["purchase"] = {{"bg", "images/dialogs/purchase/bg.png"}, {"width", 640}, {"height", 360}};
  d["purchase"]["text"] = text(sub, 64, kGold, -120, 62);
  d["purchase"]["text"]["width"] = 300;

  d["fbLogin"] = {{"bg", "images/dialogs/fb-login/bg.png"}, {"width", 720}, {"height", 440}};
  d["fbLogin"]["text"] = text(sub, 76, kGold, 0, 40);
  d["fbLogin"]["text"]["width"] = 380;
  d["fbLogin"]["close"] = {{"bg", "images/buttons/close.png"}, {"width", 70}, {"height", 70}, {"x", 318}, {"y", -170}};

  d["rate"] = {{"bg", "images/dialogs/rate/bg.png"}, {"width", 680}, {"height", 420}};
  d["rate"]["ok"] = picture("images/buttons/ok.png", 220, 80, -130, 135);
  d["rate"]["later"] = picture("images/buttons/later.png", 220, 80, 130, 135);

  // Each line is an icon with its amount `gap` to the right, the pair centred on (x, y).
  d["minimumBet"] = {{"bg", "images/dialogs/minimum-bet/bg.png"}, {"width", 640}, {"height", 400}};
  d["minimumBet"]["jackpot"] = text(sub, 64, kGold, 0, -22);
  d["minimumBet"]["jackpot"]["icon"] = picture("images/icons/jackpot.png", 70, 70);
  d["minimumBet"]["jackpot"]["width"] = 360;
  d["minimumBet"]["jackpot"]["gap"] = 14;
  d["minimumBet"]["bet"] = text(sub, 52, white, 0, 108);
  d["minimumBet"]["bet"]["icon"] = picture("images/icons/bet.png", 70, 70);
  d["minimumBet"]["bet"]["icon"]["scale"] = 0.8;
  d["minimumBet"]["bet"]["gap"] = 14;

  // The settings screen is drawn, not pictured: a panel in the pay table's purple with a gold
  // edge, a row per setting from `rows.y` every `rows.step`, labels from `rows.labelX`.
  d["settings"] = {{"width", 1000}, {"height", 720}, {"radius", 28}, {"edge", 6}};
  d["settings"]["title"] = text(sub, 64, kGold, 0, -300);
  d["settings"]["label"] = text(bold, 26, kCream);
  d["settings"]["rows"] = {{"y", -226}, {"step", 54}, {"labelX", -440}, {"toggleX", -10}, {"sliderX", 305}};
  d["settings"]["button"] = text(sub, 36, white);
  d["settings"]["close"] = picture("images/buttons/close.png", 70, 70, 470, -330);
  d["settings"]["howToPlay"] = {{"width", 900}, {"height", 470}, {"y", 10}};
  d["settings"]["howToPlay"]["heading"] = text(sub, 38, kGold);
  d["settings"]["howToPlay"]["body"] = text(c.fonts.main.regular, 22, white);

  json ui;
  ui["dialogs"] = d;
  return ui;
}

}  // namespace plumora
