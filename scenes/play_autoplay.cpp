// The play scene's side of autoplay, quick stop and turbo spins: the autoplay button on
// the spin button, the long press that opens the chooser, the spin button counting the
// run's spins, and taps that stop the reels at once.
#include <algorithm>
#include <utility>

#include "app/button_feedback.h"
#include "app/registries.h"
#include "app/theme.h"
#include "engine/engine.h"
#include "model/player_model.h"
#include "model/player_settings.h"
#include "scenes/autoplay.h"
#include "scenes/autoplay_chooser.h"
#include "scenes/play.h"

namespace plumora {
namespace {

constexpr double kLongPressMs = 600;
constexpr double kTurboShare = 1.0 / 3;
constexpr double kBadgeW = 116, kBadgeH = 40;
constexpr eng::Color kBadgeFill{0.24f, 0.07f, 0.33f, 1};
constexpr eng::Color kGold{1.0f, 0.84f, 0.30f, 1};

}  // namespace

void Play::buildAutoplay() {
  eng::Display& display = services_.engine.display();
  const Theme& theme = services_.theme;
  autoplay = std::make_unique<Autoplay>(*this, services_.model, services_.dialogs, services_.registries);
  std::weak_ptr<Play> weak = weak_from_this();

  // A tab on the spin button's top edge: a child of the button, so it goes where the button goes.
  const ThemePicture spin = theme.picture("ui.spinButton");
  autoplayButton = display.newGroup(spinButton.group);
  autoplayButton->name = "autoplayButton";
  autoplayButton->y = -spin.height / 2 - 4;
  auto badge = display.newRoundedRect(autoplayButton, 0, 0, kBadgeW, kBadgeH, kBadgeH / 2);
  badge->name = "autoplayButton.bg";
  badge->setFillColor(kBadgeFill);
  badge->setStrokeColor(kGold);
  badge->strokeWidth = 3;
  eng::TextDef caption;
  caption.text = "AUTO";
  caption.font = theme.string("mainFont.bold");
  caption.fontSize = 22;
  caption.color = kGold;
  display.newText(autoplayButton, caption)->name = "autoplayButton.text";
  // Its touches stay its own (the spin button beneath would press and time a long press too).
  autoplayButton->addTouchListener([](eng::TouchEvent&) { return true; });
  services_.buttonFeedback.attach(autoplayButton);
  onTap(autoplayButton, [this] {
    playPress();
    openAutoplayChooser();
  });

  // The run's count on the spin button, in place of its usual words while autoplay runs.
  auto countText = [&](const char* key, double scale) {
    const ThemeText t = theme.text(std::string("ui.spinButton.") + key);
    eng::TextDef def = t.textDef();
    def.fontSize = t.size * scale;
    auto text = display.newText(spinButton.group, def);
    text->x = t.x;
    text->y = t.y;
    text->isVisible = false;
    return text;
  };
  autoplayTitle_ = countText("freeTextTitle", 1);
  autoplayTitle_->name = "spinButton.autoplayTitle";
  autoplayTitle_->setText("STOP");
  autoplayCount_ = countText("freeTextNum", 1);
  autoplayCount_->name = "spinButton.autoplayCount";

  spinButton.group->addTouchListener([weak](eng::TouchEvent& e) {
    auto self = weak.lock();
    if (!self) return false;
    if (e.phase == eng::TouchPhase::began) {
      self->longPressed_ = false;
      if (self->longPress_) self->services_.engine.timers().cancel(self->longPress_);
      self->longPress_ = self->services_.registries.timer(kLongPressMs, [weak](eng::TimerEvent&) {
        auto held = weak.lock();
        if (!held) return;
        held->longPress_ = {};
        if (!held->services_.engine.input().isDown()) return;
        held->longPressed_ = true;
        held->openAutoplayChooser();
      });
    } else if (e.phase == eng::TouchPhase::ended || e.phase == eng::TouchPhase::cancelled) {
      if (self->longPress_) self->services_.engine.timers().cancel(self->longPress_);
      self->longPress_ = {};
    }
    return false;  // the press feedback and the tap go on as before
  });

  // A tap on the moving reels brings them to rest at once.
  slotM->group->addTapListener([weak](eng::TapEvent&) {
    auto self = weak.lock();
    return self && self->slotM && self->slotM->quickStop();
  });

  autoplayChosen_ = services_.autoplayChooser.chosen.subscribe([weak](const AutoplayChosen& chosen) {
    if (auto self = weak.lock()) self->autoplay->start(chosen.plan);
  });
  autoplayChanged_ = autoplay->changed.subscribe([weak](const AutoplayChanged& run) {
    if (auto self = weak.lock()) self->showAutoplay(run);
  });
}

bool Play::spinTapTaken() {
  // The press that opened the chooser ends in a tap: it is not a spin.
  if (std::exchange(longPressed_, false)) return true;
  if (autoplay && autoplay->running()) {
    playPress();
    autoplay->stop(AutoplayStop::tap);
    return true;
  }
  return slotM && slotM->quickStop();
}

bool Play::autoSpin() {
  if (!slotM || slotM->isSpinning || !enabled(spinButton.group)) return false;
  if (services_.model.payment(values.totalBet) == SpinPayment::shortOfCoins) return false;
  playPress();
  slotM->spin();
  return slotM->isSpinning;
}

void Play::openAutoplayChooser() {
  if (!slotM || slotM->isSpinning || !enabled(spinButton.group) || (autoplay && autoplay->running())) return;
  services_.autoplayChooser.open({services_.model.shownCoins(), values.totalBet});
}

bool Play::turbo() const { return services_.playerSettings.get().turboSpins; }

double Play::spinTimeScale() const { return turbo() ? kTurboShare : 1.0; }

void Play::showAutoplay(const AutoplayChanged& run) {
  autoplayButton->isVisible = !run.running;
  autoplayTitle_->isVisible = autoplayCount_->isVisible = run.running;
  if (run.running) {
    autoplayCount_->setText(std::to_string(run.spinsLeft));
    for (const auto& text : {spinButton.text, spinButton.freeTextTitle, spinButton.freeTextNum})
      if (text) text->isVisible = false;
    // It stays a button the player can stop the run with, spinning or not.
    spinButton.group->alpha = 1;
    return;
  }
  spinButton.group->alpha = enabled(spinButton.group) ? 1 : 0.5;
  toggleSpinButton();
}

}  // namespace plumora
