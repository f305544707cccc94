#include "scenes/play_overlay.h"

#include "app/game.h"
#include "dialogs/coin_shower.h"
#include "engine/engine.h"

namespace plumora {

std::shared_ptr<WinOverlay> WinOverlay::show(Game& game, const eng::GroupRef& ui, Def def) {
  auto overlay = std::make_shared<WinOverlay>(game, std::move(def));
  overlay->build(ui);
  return overlay;
}

void WinOverlay::build(const eng::GroupRef& ui) {
  eng::Display& display = game_.engine.display();
  const ScreenMetrics& s = game_.screen;
  const Theme& theme = game_.theme;
  const std::string key = "ui.dialogs." + def_.kind;
  auto self = shared_from_this();

  auto blackout = display.newImageRect(ui, kBlackout, s.w, s.h);
  blackout->name = def_.kind + ".blackout";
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
    game_.registries.transition(blackout, in);
  }

  const ThemePicture pic = theme.picture(key);
  auto picture = display.newGroup(ui);
  picture->name = def_.kind;
  picture->x = s.centerX;
  picture->y = s.centerY + pic.y;
  display.newImageRect(picture, pic.img, pic.width, pic.height)->name = def_.kind + ".img";
  picture->xScale = picture->yScale = 0.1;
  picture->alpha = 0;
  picture_ = picture;
  {
    eng::TweenDef in;
    in.time = kPictureInMs;
    in.xScale = in.yScale = in.alpha = 1;
    in.ease = eng::easing::outBounce;
    game_.registries.transition(picture, in);
  }

  const ThemePicture plate = theme.picture(key + ".text");
  const ThemeText figure = theme.text(key + ".text");
  auto panel = display.newGroup(ui);
  panel->name = def_.kind + ".panel";
  panel->x = s.centerX;
  panel->y = s.centerY + theme.number(key + ".text.y");
  display.newImageRect(panel, plate.img, plate.width, plate.height);
  eng::TextDef def = figure.textDef();
  def.text = "0";
  auto number = display.newText(panel, def);
  number->name = def_.kind + ".number";
  number_ = number;
  panel->alpha = 0;
  panel_ = panel;
  const double fit = theme.number(key + ".text.fitWidth", plate.width);
  game_.registries.rtS.push_back(game_.helpers.fitEachFrame(number, fit));
  eng::TweenDef in;
  in.time = kPanelInMs;
  in.alpha = 1;
  in.onComplete = [self] { self->startCount(); };
  game_.registries.transition(panel, in);

  if (def_.shower) {
    game_.sound.playEffect("sfx/coin-drop");
    game_.sound.playEffect("sfx/coin-drop1");
    CoinShowerDef shower;
    shower.coins = static_cast<int>(kCoinsPerSecond * def_.seconds);
    shower.parent = ui;
    coinShower(game_.engine, game_.registries, game_.screen, shower);
  }
  picture->toFront();

  game_.registries.timer(def_.seconds * 1000 + kHoldMs, [self](eng::TimerEvent&) { self->close(); });
}

void WinOverlay::startCount() {
  auto number = number_.lock();
  if (number && !number->isRemoved()) {
    game_.helpers.countMe(number, {}, number, "", def_.seconds);
    number->setNumber("targetCount", def_.target);
  }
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
    game_.registries.transition(panel, out);
  }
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
    game_.registries.transition(picture, out);
  } else {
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
    game_.registries.transition(blackout, out);
  }
}

}  // namespace plumora
