// The touch feedback of every button: `buttonTouch` scales the button in while it
// is pressed and springs it back with the "blip" click when the finger leaves or
// lifts; `buttonTouchAlt` does the same with alpha. Feedback only: the button's
// action runs from its own tap listener.
#pragma once

#include "engine/display_object.h"
#include "engine/touch.h"
#include "engine/tween.h"

namespace eng {
class Input;
class Tweens;
}  // namespace eng

namespace plumora {

class Registries;
class Sound;

class ButtonFeedback {
public:
  static constexpr double kPressMs = 50;
  static constexpr double kReleaseDelayMs = 50;
  static constexpr double kPressedScale = 0.9;  ///< when the button has no `touchScale`
  static constexpr double kRestingScale = 1;    ///< when the button has no `touchScaleOrig`
  static constexpr double kPressedAlpha = 0.5;
  static constexpr const char* kClick = "blip";

  ButtonFeedback(Registries& registries, eng::Tweens& tweens, eng::Input& input, Sound& sound);

  /// Scale feedback by touch phase; never consumes the event, so objects below still get it.
  bool buttonTouch(eng::DisplayObject& button, const eng::TouchEvent& event);
  /// Alpha feedback by touch phase; consumes the event.
  bool buttonTouchAlt(eng::DisplayObject& button, const eng::TouchEvent& event);

  /// Adds buttonTouch / buttonTouchAlt as a touch listener of the button.
  eng::ListenerHandle attach(const eng::ObjRef& button);
  eng::ListenerHandle attachAlt(const eng::ObjRef& button);

private:
  enum class Look { scale, alpha };
  void handle(eng::DisplayObject& button, const eng::TouchEvent& event, Look look);
  void press(eng::DisplayObject& button, const eng::TouchEvent& event, Look look);
  void release(eng::DisplayObject& button, Look look);
  void animate(eng::DisplayObject& button, eng::TweenDef def);

  Registries& registries_;
  eng::Tweens& tweens_;
  eng::Input& input_;
  Sound& sound_;
};

}  // namespace plumora
