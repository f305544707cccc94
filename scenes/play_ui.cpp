// `buildUI`: the top bar (coin balance, level bar, piggy, home and pay-table buttons)
// and the bottom bar (read-outs, arrows, max-lines and spin buttons) of the play scene.
#include <algorithm>
#include <cmath>

#include "app/button_feedback.h"
#include "app/display_config.h"
#include "app/helpers.h"
#include "app/registries.h"
#include "app/sound.h"
#include "app/stats.h"
#include "app/theme.h"
#include "dialogs/dialog_queue.h"
#include "dialogs/templates.h"
#include "engine/engine.h"
#include "model/player_model.h"
#include "platform/analytics.h"
#include "scenes/coin_balance.h"
#include "scenes/level_bar.h"
#include "scenes/piggy_bank.h"
#include "scenes/play.h"
#include "scenes/play_selection.h"
#include "shop/shop.h"
#include "slots/jackpots.h"
#include "slots/pay_table.h"

namespace plumora {

// The order matters: the bars fill in the control members first, and layoutControls and bindKeys
// run once those controls exist.
void Play::buildUI(const rules::Setup& setup, const machines::MachineTheme& slotTheme) {
  (void)setup;
  buildTopBar(slotTheme);
  buildBottomBar(slotTheme);
  layoutControls();
  bindKeys();
}

void Play::buildTopBar(const machines::MachineTheme& slotTheme) {
  eng::Display& display = services_.engine.display();
  const Theme& theme = services_.theme;
  topBar = buildBar("topBar", slotTheme.topBar, +1);

  const CoinBalance balance = CoinBalance::build(services_.engine, services_.theme, services_.buttonFeedback,
                                                 services_.helpers, services_.model, topBar);
  coinGroup = balance.group;
  coinText = balance.figure;
  services_.registries.frameListener(balance.fitting);
  onTap(coinGroup, [this] {
    playPress();
    services_.shop.newShop();
  });

  // The service's levelGroup is a weak pointer, so this assignment makes the new bar the current
  // one without keeping it alive.
  services_.levelGroup = LevelBar::newLevelBar(services_.engine, services_.registries, services_.model, topBar, theme);

  // The piggy is made without button(), so it carries no "enabled" flag, and its tap handler does
  // not ask for one.
  const ThemePicture pig = theme.picture("ui.piggy.bg");
  piggy = display.newImageRect(topBar, pig.img, pig.width, pig.height);
  piggy->name = "piggy";
  piggy->x = theme.number("ui.piggy.x");
  piggy->y = theme.number("ui.piggy.y");
  services_.buttonFeedback.attach(piggy);
  onTap(piggy, [this] {
    playPress();
    services_.piggyBank.open();
  });
  services_.piggyBank.pulseOnStake(piggy);

  // The shared menuBtn keys give only the size and the position here; the picture is home.png,
  // because in this scene the button leads out through homePressed.
  const ThemePicture home = theme.picture("ui.menuBtn.bg");
  menuBtn = button(topBar, "menuBtn", "images/buttons/home.png", home.width, home.height);
  menuBtn->x = theme.number("ui.menuBtn.x");
  menuBtn->y = theme.number("ui.menuBtn.y");
  onTap(menuBtn, [this] { homePressed(); });

  const ThemePicture table = theme.picture("ui.payTableButton");
  payTableButton = button(topBar, "payTableButton", table.img, table.width, table.height);
  payTableButton->x = table.x;
  payTableButton->y = table.y;
  onTap(payTableButton, [this] {
    // onTap runs its action whatever the "enabled" flag says, so a button that can be switched off
    // has to test the flag itself.
    if (!enabled(payTableButton)) return;
    playPress();
    // The lines and the directory are read at the moment of the tap, so the table follows bets
    // changed since the bar was built.
    services_.payTable.createPayTable(values.lines, values.directory);
  });
  buildSettingsButton();
}

void Play::buildBottomBar(const machines::MachineTheme& slotTheme) {
  eng::Display& display = services_.engine.display();
  const Theme& theme = services_.theme;
  bottomBar = buildBar("bottomBar", slotTheme.bottomBar, -1);

  buildJackpots();

  const ThemePicture panelPic = theme.picture("ui.controls");
  auto panel = display.newGroup(bottomBar);
  panel->name = "controls";
  panel->x = panelPic.x;
  panel->y = panelPic.y;
  display.newImageRect(panel, panelPic.img, panelPic.width, panelPic.height)->name = "controls.img";

  // The read-outs come before everything that uses them: onTap dereferences the arrows, and
  // showBet measures the gap between them. Only lines and bet get arrows, as the player can change
  // those two; total and win just display.
  buildReadout(linesCtrl, "lines", "L I N E S", true, panel);
  buildReadout(betCtrl, "bet", "B E T", true, panel);
  buildReadout(totalCtrl, "total", "T O T A L  B E T", false, panel);
  buildReadout(winCtrl, "win", "L A S T  W I N", false, panel);
  // A fit width of 0 leaves the text at full scale; the amounts below can grow long, so they are
  // shrunk to a width instead.
  setText(linesCtrl.text, std::to_string(values.lines), 0);
  showBet();
  showTotal();
  setText(winCtrl.text, Helpers::addThous(values.winnings), kReadoutFit);
  onTap(linesCtrl.less, [this] { changeLines(-1); });
  onTap(linesCtrl.more, [this] { changeLines(+1); });
  onTap(betCtrl.less, [this] { changeBet(-1); });
  onTap(betCtrl.more, [this] { changeBet(+1); });

  const ThemePicture spin = theme.picture("ui.spinButton");
  // The spin button is a group, since it holds a picture and three texts. It therefore repeats by
  // hand what button() does for a single image: the name, the "enabled" flag and the tap feedback.
  spinButton.group = display.newGroup(bottomBar);
  spinButton.group->name = "spinButton";
  spinButton.group->x = spin.x;
  spinButton.group->y = spin.y;
  spinButton.group->setFlag("enabled", true);
  display.newImageRect(spinButton.group, spin.img, spin.width, spin.height)->name = "spinButton.img";
  auto spinText = [&](const char* key, const std::string& value) {
    const ThemeText t = theme.text(std::string("ui.spinButton.") + key);
    auto text = display.newText(spinButton.group, t.textDef());
    text->name = std::string("spinButton.") + key;
    text->x = t.x;
    text->y = t.y;
    text->setText(value);
    return text;
  };
  spinButton.text = spinText("text", "SPIN");
  spinButton.freeTextTitle = spinText("freeTextTitle", "FREE SPINS");
  spinButton.freeTextNum = spinText("freeTextNum", std::to_string(services_.model.shownFreeSpins()));
  services_.buttonFeedback.attach(spinButton.group);
  onTap(spinButton.group, [this] { spinPressed(); });
  // Called only after all three texts have been made, so that the button starts in a state that
  // matches the model.
  toggleSpinButton();

  const ThemePicture maxPic = theme.picture("ui.maxLinesButton");
  maxLinesButton = button(bottomBar, "maxLinesButton", maxPic.img, maxPic.width, maxPic.height);
  maxLinesButton->x = maxPic.x;
  maxLinesButton->y = maxPic.y;
  onTap(maxLinesButton, [this] { maxLinesPressed(); });
}

// Makes a full-width bar at the top (side +1) or the bottom (side -1) of the screen. A picture
// without a width is taken to be as wide as the screen, which gives scale 1 and avoids a division
// by zero.
eng::GroupRef Play::buildBar(const std::string& name, const machines::Picture& picture, double side) {
  const ScreenMetrics& s = services_.screen;
  // The bar and everything in it scale together to the screen's width.
  const double barW = picture.width > 0 ? picture.width : s.w;
  const double barH = picture.height;
  const double scale = s.w / barW;
  auto bar = services_.engine.display().newGroup(ui);
  bar->name = name;
  bar->xScale = bar->yScale = scale;
  bar->x = s.centerX;
  // The bar is placed by its centre, so it moves inwards by half its scaled height. For a 1365 by
  // 120 picture on a screen 2730 wide, the scale is 2 and the centre lies 120 units below the top
  // edge, or 120 above the bottom one.
  bar->y = (side > 0 ? s.top : s.bottom) + side * barH * scale / 2;
  auto barImg = services_.engine.display().newImageRect(bar, picture.img, barW, barH);
  barImg->name = name + ".bg";
  // The listener does nothing but report the tap as handled, so a tap between the buttons stops at
  // the bar.
  barImg->isHitTestable = true;
  barImg->addTapListener([](eng::TapEvent&) { return true; });
  return bar;
}

// Does nothing for a machine that holds no jackpot position. Otherwise each position gets its
// badge and a minimum-bet notice.
void Play::buildJackpots() {
  const ScreenMetrics& s = services_.screen;
  // The lobby theme sets this key to 236, which puts the badge 236 units below the screen's
  // centre; the constant serves a theme without the key.
  const double y = s.centerY + services_.theme.number("ui.menu.machines.jackpot.onLevelY", kJackpotOnLevelY);
  for (size_t index : services_.jackpots.positionsFor(services_.selection.selectedSlotsID)) {
    if (auto badge = services_.jackpots.display(ui, index)) {
      badge->x = s.centerX;
      badge->y = y;
    }
    // The notice opens at once, outside the queue, over this scene's controls.
    HostRef host = services_.dialogs.createDialog();
    if (auto group = host->group()) {
      ui->insert(group);
      group->x = s.centerX;
      group->y = s.centerY;
    }
    // The template fills the host before the host becomes the current dialog, so the queue is not
    // handed an empty one.
    services_.dialogTemplates.minimumBet(host, {MinimumBetDialog{static_cast<int>(index)}});
    services_.dialogs.dialog = host;
  }
}

// Builds one window of the panel from the theme keys under "ui.controls." plus key. Without arrows
// it returns early and leaves less and more as they were, which is why showBet tests both before
// measuring.
void Play::buildReadout(PlayReadout& readout, const char* key, const std::string& label, bool arrows,
                        const eng::GroupRef& panel) {
  eng::Display& display = services_.engine.display();
  const Theme& theme = services_.theme;
  const std::string path = std::string("ui.controls.") + key;
  const double x = theme.number(path + ".x");
  const double y = theme.number(path + ".y");

  readout.text = display.newText(panel, theme.text(path, "text").textDef());
  readout.text->name = std::string(key) + "Ctrl.text";
  readout.text->x = x;
  readout.text->y = y;
  readout.label = display.newText(panel, theme.text(path, "label").textDef());
  readout.label->name = std::string(key) + "Ctrl.label";
  readout.label->setText(label);
  readout.label->x = x;
  readout.label->y = y - kLabelAbove;
  if (!arrows) return;

  const ThemePicture arrow = theme.picture("ui.controls.dirButtons");
  // A read-out's own btnX wins over the shared one. For "lines", with x at -300 and btnX at 70,
  // the arrows stand at -370 and -230.
  const double btnX = theme.number(path + ".btnX", theme.number("ui.controls.dirButtons.btnX"));
  const double arrowY = theme.number("ui.controls.dirButtons.y", 0);
  readout.less = button(panel, std::string(key) + "Ctrl.less", arrow.img, arrow.width, arrow.height);
  // Both arrows use the same picture; turning it half round makes the "less" arrow point the other
  // way.
  readout.less->rotation = 180;
  readout.less->x = x - btnX;
  readout.less->y = arrowY;
  readout.more = button(panel, std::string(key) + "Ctrl.more", arrow.img, arrow.width, arrow.height);
  readout.more->x = x + btnX;
  readout.more->y = arrowY;
}

// The "enabled" flag set here is only a mark: handlers that care about it must check it
// themselves.
std::shared_ptr<eng::Image> Play::button(const eng::GroupRef& parent, const std::string& name, const std::string& img,
                                         double width, double height) {
  auto b = services_.engine.display().newImageRect(parent, img, width, height);
  b->name = name;
  b->setFlag("enabled", true);
  services_.buttonFeedback.attach(b);
  return b;
}

// The listener holds the scene weakly, so a display object does not keep it alive, and an action
// that captured a bare `this` runs only while the scene exists. The locked pointer also keeps the
// scene alive until the action returns, even if the action leaves it. The scene must already be
// owned by a shared_ptr when this is called; otherwise the weak pointer is empty and taps do
// nothing.
void Play::onTap(const eng::ObjRef& obj, std::function<void()> action) {
  std::weak_ptr<Play> weak = weak_from_this();
  obj->addTapListener([weak, action = std::move(action)](eng::TapEvent&) {
    if (auto self = weak.lock()) action();
    return true;
  });
}

void Play::setText(const std::shared_ptr<eng::Text>& text, const std::string& value, double fitWidth) {
  if (!text) return;
  text->setText(value);
  // The scale is reset before fitting, so a short value that follows a long one does not inherit
  // its shrunken size.
  text->xScale = text->yScale = 1;
  if (fitWidth > 0) Helpers::checkWidth(*text, fitWidth, 0, true);
}

void Play::showTotal() { setText(totalCtrl.text, Helpers::addThous(values.totalBet), kReadoutFit); }

// The bet must fit between its arrows, so the width comes from where they stand now rather than
// from a constant. With the theme's positions of -160 and -20 the gap is 140, less the margin.
// Call it again if the arrows move.
void Play::showBet() {
  double fit = kReadoutFit;
  if (betCtrl.less && betCtrl.more) fit = std::fabs(betCtrl.more->x - betCtrl.less->x) - kBetFitMargin;
  setText(betCtrl.text, Helpers::addThous(values.bet), fit);
}

}  // namespace plumora
