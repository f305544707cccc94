/*
 * Shows a turning icon, over an optional dim layer, until it is taken down. The constructor starts
 * the frame listener and the fade-in and keeps both handles. remove() then cancels the fade-in at
 * once, but stops the listener only when its own fade-out completes.
 */
#include "app/spinner.h"

#include "app/display_config.h"
#include "app/registries.h"
#include "engine/engine.h"

namespace plumora {

Spinner::Spinner(eng::Engine& engine, Registries& registries, const ScreenMetrics& screen, bool noBackground)
    : engine_(engine), registries_(registries) {
  auto& display = engine.display();
  group_ = display.newGroup(nullptr);
  group_->name = "loader";
  group_->x = screen.centerX;
  group_->y = screen.centerY;
  group_->alpha = 0;
  if (!noBackground) {
    auto dim = display.newRect(group_, 0, 0, screen.w, screen.h);
    dim->setFillColor(0, 0, 0, 0.5f);
  }
  auto icon = display.newImage(group_, kIcon);
  icon->name = "loader.icon";

  // At 10 degrees a frame, a full turn takes 36 frames.
  eng::WeakObj weakIcon = icon;
  turning_ = engine.runtime().addEnterFrame(
      [weakIcon]() {
        if (auto i = weakIcon.lock()) i->rotation += kTurnPerFrame;
      },
      weakIcon);
  // Nothing below the spinner may be touched while it is up.
  group_->addTouchListener([](eng::TouchEvent&) { return true; });
  group_->addTapListener([](eng::TapEvent&) { return true; });

  eng::TweenDef fadeIn;
  fadeIn.time = kFadeMs;
  fadeIn.alpha = 1.0;
  fadeIn_ = registries_.transition(group_, fadeIn);
}

void Spinner::remove() {
  if (removing_ || !group_ || group_->isRemoved()) return;
  removing_ = true;
  eng::TweenDef fadeOut;
  fadeOut.time = kFadeMs;
  fadeOut.alpha = 0.0;
  // Both tweens drive the group's alpha, so a fade-in still running would work against the
  // fade-out.
  engine_.tweens().cancel(fadeIn_);
  // The callback captures these instead of `this`, so it does not depend on the Spinner still
  // existing when the fade ends.
  eng::Runtime* runtime = &engine_.runtime();
  auto turning = turning_;
  eng::WeakObj weak = group_;
  fadeOut.onComplete = [runtime, turning, weak]() {
    runtime->remove(turning);
    if (auto g = weak.lock()) g->removeSelf();
  };
  registries_.transition(group_, fadeOut);
}

}  // namespace plumora
