// The global theme's keys of the top bar (shared by the lobby and the play scene),
// the play scene's controls and the win overlays. Positions are from the centre of
// the bar or panel that holds them; the pictures' own layouts (windows, tracks)
// decide where texts sit.
#include "app/colors.h"
#include "app/fonts.h"
#include "app/pictures.h"
#include "app/theme.h"

#include <optional>

namespace plumora {
namespace {

using nlohmann::json;

json picture(const char* img, double width, double height) {
  return {{"img", img}, {"width", width}, {"height", height}};
}

json at(json entry, double x, double y) {
  entry["x"] = x;
  entry["y"] = y;
  return entry;
}

/// Gold of the win numbers, matching the overlays' rims.
constexpr Rgb kWinGold = Colors::from255(255, 225, 90);

}  // namespace

json topBarKeys(const ThemeContext& c) {
  const std::string bold = c.fonts.main.bold;
  json ui;
  ui["coinGroup"] = {
      {"x", 457.5},
      {"y", 0},
      {"bg", picture("images/ui/buy-bg.png", 400, 60)},
      {"icon", at(picture(pictures::coin, 60, 60), 170, 0)},
      {"button", at(picture("images/buttons/buy.png", 95, 63), -155, 0)},
      {"text", {{"font", bold}, {"fontSize", 36}, {"x", 40}, {"y", 0}}},
  };
  // The frame's track is 300 × 30 centred 12 units right of the frame's centre; the
  // fill and the mask sit on it.
  ui["levelGroup"] = {
      {"x", -20},
      {"y", 0},
      {"bg", picture("images/ui/level/frame.png", 360, 56)},
      {"bar", at(picture("images/ui/level/bar.png", 300, 30), 12, 0)},
      {"mask", {{"img", "images/ui/level/mask.png"}, {"width", 308}, {"height", 40}}},
      {"text", {{"textFont", c.fonts.sub}, {"textSize", 30}, {"x", 12}, {"y", 1}}},
  };
  ui["piggy"] = {{"x", 205}, {"y", 0}, {"bg", picture("images/ui/piggy.png", 80, 80)}};
  ui["menuBtn"] = {{"x", -625}, {"y", 0}, {"bg", picture("images/buttons/menu.png", 76, 76)}};
  return ui;
}

json playKeys(const ThemeContext& c) {
  const std::string bold = c.fonts.main.bold;
  const std::string sub = c.fonts.sub;
  json ui;
  ui["payTableButton"] = at(picture("images/buttons/paytable.png", 76, 76), -535, 0);
  // Drawn, beside the pay table's button: a gear on a disc of the same size.
  ui["settingsButton"] = {{"x", -445}, {"y", 0}, {"size", 76}};

  // The panel's four read-out windows; values sit in the lower part of each window and
  // their labels 25 units above them.
  auto readout = [&](double x, std::optional<double> btnX) {
    json r = {{"x", x}, {"y", 12}, {"textFont", sub}, {"textSize", 34}, {"labelFont", bold}, {"labelSize", 14}};
    if (btnX) r["btnX"] = *btnX;
    return r;
  };
  ui["controls"] = at(picture("images/ui/controls.png", 820, 110), -175, 5);
  ui["controls"]["dirButtons"] = {{"img", "images/buttons/arrow.png"}, {"width", 44}, {"height", 56}, {"btnX", 70}};
  ui["controls"]["lines"] = readout(-300, 70.0);
  ui["controls"]["bet"] = readout(-90, 70.0);
  ui["controls"]["total"] = readout(112, std::nullopt);
  ui["controls"]["win"] = readout(302, std::nullopt);

  ui["spinButton"] = at(picture("images/buttons/spin.png", 220, 110), 555, 5);
  ui["spinButton"]["text"] = {{"font", sub}, {"fontSize", 62}, {"x", 0}, {"y", 4}};
  ui["spinButton"]["freeTextTitle"] = {{"font", sub}, {"fontSize", 30}, {"x", 0}, {"y", -22}};
  ui["spinButton"]["freeTextNum"] = {{"font", sub}, {"fontSize", 48}, {"x", 0}, {"y", 20}};
  ui["maxLinesButton"] = at(picture("images/buttons/max-lines.png", 170, 90), 335, 5);

  auto overlay = [&](const char* img) {
    json o = picture(img, 860, 320);
    o["y"] = -110;
    o["text"] = {
        {"bg", "images/dialogs/win-panel.png"}, {"width", 520}, {"height", 120},  {"font", sub}, {"fontSize", 96},
        {"color", themeColor(kWinGold)},        {"y", 130},     {"fitWidth", 460}};
    return o;
  };
  ui["dialogs"]["bigWin"] = overlay("images/dialogs/big-win.png");
  ui["dialogs"]["freeSpins"] = overlay("images/dialogs/free-spins.png");
  return ui;
}

}  // namespace plumora
