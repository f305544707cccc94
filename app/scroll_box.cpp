/*
 * Turns a drag into a target coordinate and lets a per-frame listener carry the content towards
 * it; the touch code never writes the position itself. One routine serves both directions, because
 * the two public functions hand it member pointers for either x or y. The two listeners share one
 * state object, which their captures keep alive, and hold the display objects weakly.
 */
#include "app/scroll_box.h"

#include <memory>

#include "engine/events.h"
#include "engine/input.h"

namespace plumora {
namespace {

struct ScrollState {
  double min = 0;      // rest position with the content's left end in view
  double max = 0;      // rest position with its right end in view
  double zero = 0;     // content x where the current drag started
  double targetX = 0;  // where the glide is heading
  bool focused = false;
};

// Drag amplification: (d + d / 10) * 2.
constexpr double kDragGain = 2.2;
// Share of the remaining distance covered per frame.
constexpr double kGlideDivisor = 20.0;

}  // namespace

namespace {

// One axis of a display object: its position, its size and a touch's coordinate.
struct Axis {
  double eng::DisplayObject::*pos;
  double (eng::DisplayObject::*size)() const;
  double eng::TouchEvent::*at;
  double eng::TouchEvent::*start;
};

void scrollBox(const Axis& a, eng::Runtime& runtime, eng::Input& input, const eng::ObjRef& container,
               const eng::ObjRef& content, double extraMargin) {
  if (!container || !content) return;
  auto state = std::make_shared<ScrollState>();
  state->min = (*content).*a.pos;
  eng::WeakObj weakContent = content;
  eng::WeakObj weakContainer = container;

  auto scrollData = [a, state, weakContent, weakContainer, extraMargin]() {
    auto c = weakContent.lock();
    auto box = weakContainer.lock();
    if (!c || !box) return;
    // The lower bound despite its name: with min 10, content 500, container 300 and margin 20 it
    // is 10 - 500 + 300 - 20 = -210.
    state->max = state->min - ((*c).*a.size)() + ((*box).*a.size)() - extraMargin;
    state->zero = (*c).*a.pos;
    state->targetX = state->zero;
  };
  scrollData();

  runtime.addEnterFrame(
      [a, state, weakContent]() {
        // Covers a twentieth of the gap: 100 away, the first step is 5 and the next 4.75.
        if (auto c = weakContent.lock(); c && !c->isRemoved())
          (*c).*a.pos += (state->targetX - (*c).*a.pos) / kGlideDivisor;
      },
      weakContent);

  content->addTouchListener([a, state, weakContent, weakContainer, scrollData, &input](eng::TouchEvent& e) {
    auto c = weakContent.lock();
    auto box = weakContainer.lock();
    if (!c || !box || ((*c).*a.size)() <= ((*box).*a.size)()) return true;
    switch (e.phase) {
      case eng::TouchPhase::began:
        // Measures again, since sizes may have changed, and sets the target to the current
        // position, which halts a glide still running.
        scrollData();
        input.setFocus(c, e.id);
        state->focused = true;
        state->zero = (*c).*a.pos;
        break;
      case eng::TouchPhase::moved:
        // Counted from where the drag began, not added up per event: 30 units of finger travel put
        // the target 66 from `zero`.
        if (state->focused) state->targetX = state->zero + kDragGain * (e.*a.at - e.*a.start);
        break;
      case eng::TouchPhase::ended:
      case eng::TouchPhase::cancelled:
        input.setFocus(nullptr, e.id);
        state->focused = false;
        state->zero = state->targetX;
        // Only the target is clamped, so the frame listener glides the content back: with max
        // -210, a target of -250 becomes -210.
        if (state->targetX < state->max)
          state->targetX = state->max;
        else if (state->targetX > state->min)
          state->targetX = state->min;
        break;
    }
    return true;
  });
}

}  // namespace

void scrollBoxH(eng::Runtime& runtime, eng::Input& input, const eng::ObjRef& container, const eng::ObjRef& content,
                double extraMargin) {
  scrollBox({&eng::DisplayObject::x, &eng::DisplayObject::width, &eng::TouchEvent::x, &eng::TouchEvent::xStart},
            runtime, input, container, content, extraMargin);
}

void scrollBoxV(eng::Runtime& runtime, eng::Input& input, const eng::ObjRef& container, const eng::ObjRef& content,
                double extraMargin) {
  scrollBox({&eng::DisplayObject::y, &eng::DisplayObject::height, &eng::TouchEvent::y, &eng::TouchEvent::yStart},
            runtime, input, container, content, extraMargin);
}

}  // namespace plumora
