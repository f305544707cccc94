/*
 * Runs a win overlay from its first fade to its removal. `show` makes the object and `build` puts
 * up the blackout, picture and panel. The end of the panel's fade starts the count, and a timer
 * set in `build` calls `close`. The display objects are held weakly, so each later step checks
 * that its object is still there. `onGone` is the last word to the caller, which the play scene
 * uses to go on with the spin.
 */
#include "scenes/play_overlay.h"

#include "app/display_config.h"
#include "app/helpers.h"
#include "app/registries.h"
#include "app/sound.h"
#include "app/theme.h"
#include "dialogs/coin_shower.h"
#include "engine/engine.h"

namespace plumora {

const char* overlayName(WinOverlayKind kind) { return kind == WinOverlayKind::freeSpins ? "freeSpins" : "bigWin"; }

std::vector<std::string> WinOverlay::pictures(const Theme& theme) {
  // Five paths in all: the blackout, then a picture and a number plate for each kind. The keys are
  // put together as in `build`, so a change to one must be made in the other.
  std::vector<std::string> paths{kBlackout};
  for (const WinOverlayKind kind : {WinOverlayKind::bigWin, WinOverlayKind::freeSpins}) {
    const std::string key = std::string("ui.dialogs.") + overlayName(kind);
    paths.push_back(theme.picture(key).img);
    paths.push_back(theme.picture(key + ".text").img);
  }
  return paths;
}

std::shared_ptr<WinOverlay> WinOverlay::show(const PlayServices& services, const eng::GroupRef& ui, Def def) {
  // The overlay has to be owned by a shared pointer before `build` runs, because `build` calls
  // `shared_from_this`.
  auto overlay = std::make_shared<WinOverlay>(services, std::move(def));
  overlay->build(ui);
  return overlay;
}

void WinOverlay::build(const eng::GroupRef& ui) {
  eng::Display& display = services_.engine.display();
  const ScreenMetrics& s = services_.screen;
  const Theme& theme = services_.theme;
  const std::string name = overlayName(def_.kind);
  const std::string key = "ui.dialogs." + name;
  // Captured by the panel's completion and the closing timer, so the overlay outlives a caller
  // that drops its pointer while these are pending.
  auto self = shared_from_this();

  auto blackout = display.newImageRect(ui, kBlackout, s.w, s.h);
  blackout->name = name + ".blackout";
  blackout->x = s.centerX;
  blackout->y = s.centerY;
  blackout->alpha = 0;
  blackout->isHitTestable = true;
  blackout->addTouchListener([](eng::TouchEvent&) { return true; });
  blackout->addTapListener([](eng::TapEvent&) { return true; });
  blackout_ = blackout;
  {
    eng::TweenDef in;
    in.time = kBlackoutInMs;
    in.alpha = 1;
    services_.registries.transition(blackout, in);
  }

  const ThemePicture pic = theme.picture(key);
  auto picture = display.newGroup(ui);
  picture->name = name;
  picture->x = s.centerX;
  picture->y = s.centerY + pic.y;
  display.newImageRect(picture, pic.img, pic.width, pic.height)->name = name + ".img";
  picture->xScale = picture->yScale = 0.1;
  picture->alpha = 0;
  picture_ = picture;
  {
    eng::TweenDef in;
    in.time = kPictureInMs;
    in.xScale = in.yScale = in.alpha = 1;
    in.ease = eng::easing::outBounce;
    services_.registries.transition(picture, in);
  }

  const ThemePicture plate = theme.picture(key + ".text");
  const ThemeText figure = theme.text(key + ".text");
  auto panel = display.newGroup(ui);
  panel->name = name + ".panel";
  panel->x = s.centerX;
  panel->y = s.centerY + theme.number(key + ".text.y");
  display.newImageRect(panel, plate.img, plate.width, plate.height);
  eng::TextDef def = figure.textDef();
  def.text = "0";
  auto number = display.newText(panel, def);
  number->name = name + ".number";
  number_ = number;
  panel->alpha = 0;
  panel_ = panel;
  // A theme without a `fitWidth` lets the figure use the plate's full width.
  const double fit = theme.number(key + ".text.fitWidth", plate.width);
  services_.registries.frameListener(services_.helpers.fitEachFrame(number, fit));
  eng::TweenDef in;
  in.time = kPanelInMs;
  in.alpha = 1;
  in.onComplete = [self] { self->startCount(); };
  services_.registries.transition(panel, in);

  if (def_.shower) {
    services_.sound.playEffect("sfx/coin-drop");
    services_.sound.playEffect("sfx/coin-drop1");
    CoinShowerDef shower;
    // The play scene's big win counts for 6 seconds, which makes 30 × 6 = 180 coins.
    shower.coins = static_cast<int>(kCoinsPerSecond * def_.seconds);
    shower.parent = ui;
    coinShower(services_.engine, services_.registries, services_.screen, shower);
  }
  // The panel was added to `ui` after the picture, so the picture has to be raised to lie over it.
  picture->toFront();

  // Timed from here, not from the start of the count, which waits for the 300 ms panel fade. With
  // 6 seconds the overlay closes at 7000 ms.
  services_.registries.timer(def_.seconds * 1000 + kHoldMs, [self](eng::TimerEvent&) { self->close(); });
}

void WinOverlay::startCount() {
  auto number = number_.lock();
  if (number && !number->isRemoved()) {
    services_.helpers.countMe(number, {}, number, "", def_.seconds);
    number->setNumber("targetCount", def_.target);
  }
  // Called even when the number has already been removed, so what the caller hangs on it, such as
  // the big win's statistics, does not depend on the text.
  if (def_.onCount) def_.onCount();
}

void WinOverlay::close() {
  auto self = shared_from_this();
  if (auto panel = panel_.lock()) {
    eng::TweenDef out;
    out.time = kPanelOutMs;
    out.alpha = 0;
    std::weak_ptr<eng::Group> weak = panel;
    out.onComplete = [weak] {
      if (auto p = weak.lock()) p->removeSelf();
    };
    services_.registries.transition(panel, out);
  }
  // `shown_` drops before the callback and guards it: `onGone` runs at most once, and `shown()` is
  // already false inside it.
  auto finish = [self] {
    if (!self->shown_) return;
    self->shown_ = false;
    if (self->def_.onGone) self->def_.onGone();
  };
  if (auto picture = picture_.lock(); picture && !picture->isRemoved()) {
    eng::TweenDef out;
    out.time = kPictureOutMs;
    out.xScale = out.yScale = 0.1;
    out.alpha = 0;
    out.ease = eng::easing::inExpo;
    std::weak_ptr<eng::Group> weak = picture;
    out.onComplete = [weak, finish] {
      if (auto p = weak.lock()) p->removeSelf();
      finish();
    };
    services_.registries.transition(picture, out);
  } else {
    // With no picture left there is no tween to wait for, so the caller is told at once; otherwise
    // the spin would never be reported as presented.
    finish();
  }
  if (auto blackout = blackout_.lock()) {
    eng::TweenDef out;
    out.time = kBlackoutOutMs;
    out.alpha = 0;
    out.ease = eng::easing::inExpo;
    std::weak_ptr<eng::Image> weak = blackout;
    out.onComplete = [weak] {
      if (auto b = weak.lock()) b->removeSelf();
    };
    services_.registries.transition(blackout, out);
  }
}

}  // namespace plumora
