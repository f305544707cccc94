// The global theme's keys of the screens that sit over the lobby and the play scene:
// the pay table, the piggy bank, the daily wheel, the coin offers and the shop. The
// numbers follow the layout each picture was drawn for (see the assets' table of
// shared pictures); positions are from the picture's centre.
#include "app/colors.h"
#include "app/fonts.h"
#include "app/theme.h"

namespace plumora {
namespace {

using nlohmann::json;

constexpr Rgb kGold = Colors::from255(255, 225, 90);
constexpr Rgb kCream = Colors::from255(255, 244, 214);

// Writes the keys Theme::text() reads with an empty prefix.
json text(const std::string& font, double size, double x, double y) {
  return {{"font", font}, {"fontSize", size}, {"x", x}, {"y", y}};
}

// The colour stands before the position here, unlike in the finished entry's reading order. It is
// stored as an array, the form toColor() in theme.cpp accepts.
json text(const std::string& font, double size, Rgb color, double x, double y) {
  json t = text(font, size, x, y);
  t["color"] = themeColor(color);
  return t;
}

// Makes a picture entry for Theme::picture() without a forced size, so its width and height read
// as 0.
json at(const char* img, double x, double y) { return {{"img", img}, {"x", x}, {"y", y}}; }

}  // namespace

// The keys are relative to `ui.payTable`, where buildTheme() merges them. In `special`, the text's
// x of -85 is minus half the column width of 170. The text inside `jackpot` has a colour and an x
// but no font, so Theme::text() would throw on it; its values have to be read one by one.
json payTableKeys(const ThemeContext& c) {
  const std::string bold = c.fonts.main.bold, regular = c.fonts.main.regular, sub = c.fonts.sub;
  const json white = themeColor(c.colors.white);
  json t;
  t["bg"] = at("images/dialogs/paytable/bg.png", 0, 0);
  // Page 1: scatter, wild and bonus side by side in the 1100 × 560 page area.
  t["special"] = {
      {"columns", {{"width", 170}, {"margin", 170}}},
      {"title", text(sub, 44, kGold, 0, 112)},
      {"text", text(regular, 17, c.colors.white, -85, 140)},
      {"payHeight", 26},
      {"x", 0},
      {"y", -110},
  };
  // Page 2: the nine regular symbols, five to a row.
  t["tiles"] = {
      {"columns", {{"width", 120}, {"margin", 90}, {"max", 5}}},
      {"rows", {{"height", 120}, {"margin", 110}}},
      {"text", {{"font", bold}, {"fontSize", 18}, {"color", white}, {"x", 0}, {"y", 78}, {"height", 24}}},
      {"jackpot",
       {{"img", "images/ui/paytable-jackpot.png"},
        {"x", 0},
        {"y", -70},
        {"text", {{"color", themeColor(kGold)}, {"x", 150}}}}},
      {"x", 0},
      {"y", -80},
  };
  t["button"] = at("images/buttons/close.png", 566, -316);
  t["dir"] = at("images/buttons/page-arrow.png", 560, 30);
  // The certified figures under each page.
  t["footer"] = text(regular, 18, kCream, 0, 298);
  return t;
}

// Merged below `ui.dialogs.piggy`. The background is a bare string, so Theme::picture() gives it
// no size or position.
json piggyKeys(const ThemeContext& c) {
  const std::string bold = c.fonts.main.bold, sub = c.fonts.sub;
  json p;
  p["bg"] = "images/dialogs/piggy/bg.png";
  p["text"] = text(bold, 52, kGold, 20, -22);
  // Added separately because text() has no width argument. ThemeText has no width either, so a
  // reader must fetch it by its own path, such as "ui.dialogs.piggy.text.width".
  p["text"]["width"] = 250;
  // Holds both a picture and a font, so Theme::picture() and Theme::text() can read the same entry
  // and get the same position.
  p["button"] = {{"bg", "images/buttons/wide.png"}, {"font", sub}, {"fontSize", 40}, {"x", 0}, {"y", 170}};
  p["close"] = {{"bg", "images/buttons/close.png"}, {"x", 345}, {"y", -200}};
  p["x"] = 0;
  p["y"] = 0;
  p["intro"] = {{"bg", "images/dialogs/piggy/intro.png"}, {"x", 0}, {"y", 0}};
  // Must follow the assignment of `intro` above, which replaces the whole object and would drop a
  // text set earlier.
  p["intro"]["text"] = text(bold, 48, kGold, 20, 72);
  p["intro"]["text"]["width"] = 250;
  return p;
}

json dailySpinKeys(const ThemeContext& c) {
  const std::string regular = c.fonts.main.regular, sub = c.fonts.sub;
  json d;
  d["bg"] = {{"img", "images/dialogs/daily-spin/bg.png"}, {"width", 1320}, {"height", 740}};
  // The label has no x or y, so Theme::text() places it at 0, 0; its distance of 235 is a separate
  // number on the wheel.
  d["wheel"] = {{"x", -300},
                {"y", 0},
                {"labelDistance", 235},
                {"label", {{"font", sub}, {"fontSize", 46}, {"color", themeColor(c.colors.white)}, {"width", 120}}}};
  // The heading and the button share x 330, the midpoint of the two columns at 210 and 450. Each
  // note lies 46 units below its figure, from -22 to 24. Moving a column means moving its note
  // too.
  d["daily"] = text(sub, 56, kGold, 330, -152);
  d["loyalty"] = text(sub, 44, c.colors.white, 210, -22);
  d["loyaltyNote"] = text(regular, 16, kCream, 210, 24);
  d["friends"] = text(sub, 44, c.colors.white, 450, -22);
  d["friendsNote"] = text(regular, 16, kCream, 450, 24);
  d["total"] = text(sub, 64, kGold, 205, 140);
  d["total"]["width"] = 250;
  d["button"] = {{"bg", "images/buttons/collect.png"}, {"x", 330}, {"y", 262}};
  d["intro"] = {{"img", "images/dialogs/daily-spin/intro.png"}, {"x", 0}, {"y", 0}};
  d["outro"] = {{"img", "images/dialogs/daily-spin/outro.png"}, {"x", 0}, {"y", 0}};
  return d;
}

// Returns the children of `dialogs` themselves, so both offers carry their own name as the top
// key.
json offerKeys(const ThemeContext& c) {
  const std::string bold = c.fonts.main.bold, sub = c.fonts.sub;
  json o;
  // The reference creates the object inside `o`, so the lines below fill the returned value
  // directly.
  json& first = o["first"];
  first["bg"] = "images/dialogs/first-purchase/bg.png";
  // The size stands beside `bg`, not inside it, so Theme::picture() must be given the path of the
  // offer itself to get the file together with 900 by 560.
  first["width"] = 900;
  first["height"] = 560;
  first["was"] = text(sub, 60, c.colors.white, -150, -62);
  first["was"]["width"] = 300;
  first["now"] = text(sub, 72, kGold, -150, 32);
  first["now"]["width"] = 330;
  first["price"] = text(bold, 30, c.colors.white, 0, 112);
  first["price"]["width"] = 420;
  first["button"] = {{"bg", "images/buttons/buy-now.png"}, {"x", 0}, {"y", 200}};
  first["timer"] = {{"img", "images/icons/timer.png"}, {"x", 262}, {"y", 200}, {"font", bold}, {"fontSize", 24}};
  first["close"] = {{"bg", "images/buttons/close.png"}, {"x", 420}, {"y", -228}};

  json& keep = o["keepPlaying"];
  keep["bg"] = "images/dialogs/keep-playing/bg.png";
  keep["width"] = 1000;
  keep["height"] = 620;
  // Three positions 310 units apart. Dotted paths cannot enter an array, so a reader takes the
  // whole list with Theme::at() and indexes it.
  keep["iaps"] = json::array({{{"x", -310}, {"y", 20}}, {{"x", 0}, {"y", 20}}, {{"x", 310}, {"y", 20}}});
  keep["badge"] = at("images/dialogs/keep-playing/badge.png", 0, -128);
  // Has the same position as the badge, 0, -128, so the two must be moved together. The angle is
  // not part of ThemeText and needs its own read.
  keep["free"] = text(sub, 40, c.colors.white, 0, -128);
  keep["free"]["angle"] = -6;
  keep["coins"] = text(sub, 40, kGold, 0, 78);
  keep["coins"]["width"] = 200;
  keep["price"] = {{"bg", "images/buttons/price.png"}, {"font", bold}, {"fontSize", 26}, {"x", 0}, {"y", 148}};
  keep["more"] = at("images/buttons/more-coins.png", 0, 262);
  keep["close"] = {{"bg", "images/buttons/close.png"}, {"x", 450}, {"y", -252}};
  return o;
}

// Merged into `store` beside `ui`, so its paths start with "store." and not "ui.".
json storeKeys(const ThemeContext& c) {
  const std::string bold = c.fonts.main.bold, sub = c.fonts.sub;
  json s;
  s["bg"] = {{"img", "images/shop/bg.png"}, {"width", 1100}, {"height", 720}};
  s["firstRowY"] = -150;
  s["margin"] = 100;
  // The amount, bonus, total and button all have y 0 and differ only in x, from -290 to 390. The
  // vertical layout is kept apart from them, in `firstRowY` and `margin`.
  s["amount"] = text(sub, 44, c.colors.white, -290, 0);
  s["bonus"] = text(sub, 40, kGold, -40, 0);
  s["bonus"]["width"] = 110;
  s["total"] = text(sub, 44, kGold, 175, 0);
  s["button"] = {{"img", "images/buttons/price.png"}, {"font", bold}, {"fontSize", 26}, {"x", 390}, {"y", 0}};
  s["sale"] = text(bold, 24, c.colors.white, 0, 312);
  s["closeBtn"] = at("images/buttons/close.png", 520, -328);
  return s;
}

}  // namespace plumora
