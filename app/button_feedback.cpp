/*
 * Turns a button's touch phases into a pressed and a resting look, by scale or by alpha. Both
 * entry points run through handle, which chooses press or release from the phase and a flag kept
 * on the button; these build a tween and pass it to animate, which stores its handle on the button
 * too. With that state on the buttons, one ButtonFeedback serves many of them. The listeners
 * capture this, so it must outlive them.
 */
#include "app/button_feedback.h"

#include <any>

#include "app/registries.h"
#include "app/sound.h"
#include "engine/input.h"
#include "engine/tween.h"

namespace plumora {
namespace {

constexpr const char* kFocus = "isFocus";
constexpr const char* kTween = "feedbackTween";

}  // namespace

ButtonFeedback::ButtonFeedback(Registries& registries, eng::Tweens& tweens, eng::Input& input, Sound& sound)
    : registries_(registries), tweens_(tweens), input_(input), sound_(sound) {}

bool ButtonFeedback::buttonTouch(eng::DisplayObject& button, const eng::TouchEvent& event) {
  handle(button, event, Look::scale);
  return false;
}

bool ButtonFeedback::buttonTouchAlt(eng::DisplayObject& button, const eng::TouchEvent& event) {
  handle(button, event, Look::alpha);
  return true;
}

eng::ListenerHandle ButtonFeedback::attach(const eng::ObjRef& button) {
  input_.keys().add(button);  // every button with feedback is reachable by the keyboard
  // The listener holds the button weakly, so it does not keep it alive; once the button is gone,
  // the event goes unconsumed.
  eng::WeakObj weak = button;
  return button->addTouchListener([this, weak](eng::TouchEvent& e) {
    auto b = weak.lock();
    return b ? buttonTouch(*b, e) : false;
  });
}

eng::ListenerHandle ButtonFeedback::attachAlt(const eng::ObjRef& button) {
  input_.keys().add(button);
  eng::WeakObj weak = button;
  return button->addTouchListener([this, weak](eng::TouchEvent& e) {
    auto b = weak.lock();
    return b ? buttonTouchAlt(*b, e) : false;
  });
}

void ButtonFeedback::handle(eng::DisplayObject& button, const eng::TouchEvent& event, Look look) {
  if (event.phase == eng::TouchPhase::began) {
    press(button, event, look);
    return;
  }
  if (!button.flag(kFocus)) {
    release(button, look);
    return;
  }
  switch (event.phase) {
    case eng::TouchPhase::moved: {
      const eng::Bounds b = button.contentBounds();
      // The edges count as inside: with xMax 200, a touch at 200 still presses and one at 201
      // releases.
      const bool outside = event.x > b.xMax || event.x < b.xMin || event.y > b.yMax || event.y < b.yMin;
      if (outside)
        release(button, look);  // the focus stays, so coming back presses again
      else
        press(button, event, look);
      break;
    }
    case eng::TouchPhase::ended:
    case eng::TouchPhase::cancelled:
      release(button, look);
      button.setFlag(kFocus, false);
      input_.setFocus(nullptr, event.id);
      break;
    default: release(button, look);
  }
}

void ButtonFeedback::press(eng::DisplayObject& button, const eng::TouchEvent& event, Look look) {
  eng::TweenDef def;
  def.time = kPressMs;
  def.ease = eng::easing::outBack;
  if (look == Look::scale) {
    const double s = button.number("touchScale", kPressedScale);
    def.xScale = s;
    def.yScale = s;
  } else {
    def.alpha = kPressedAlpha;
  }
  animate(button, def);
  // Lets handle treat the following moves as part of this press; only ended or cancelled clears
  // it.
  button.setFlag(kFocus, true);
  input_.setFocus(button.ref(), event.id);
}

void ButtonFeedback::release(eng::DisplayObject& button, Look look) {
  sound_.playEffect(kClick);
  eng::TweenDef def;
  def.time = kPressMs;
  // The spring-back waits 50 ms and then runs 50 ms, so an undisturbed release is at rest after
  // 100 ms.
  def.delay = kReleaseDelayMs;
  def.ease = eng::easing::outBack;
  if (look == Look::scale) {
    const double s = button.number("touchScaleOrig", kRestingScale);
    def.xScale = s;
    def.yScale = s;
  } else {
    def.alpha = 1;
  }
  animate(button, def);
}

// Only the newest feedback tween of a button runs: a delayed spring-back must not undo a
// press that came after it (a finger dragged back onto the button).
void ButtonFeedback::animate(eng::DisplayObject& button, eng::TweenDef def) {
  std::any& slot = button.field(kTween);
  // The pointer form of any_cast gives null for an empty slot, so a button's first tween cancels
  // nothing.
  if (auto* previous = std::any_cast<eng::TweenHandle>(&slot)) tweens_.cancel(*previous);
  slot = registries_.transition(button.ref(), std::move(def));
}

}  // namespace plumora
