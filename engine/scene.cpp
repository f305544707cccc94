/*
 * Switches between named scenes, with at most one overlay on top, and sends each scene its create,
 * show, hide and destroy calls. A change starts in begin, which loads the target and sends the
 * "will" phases; update then moves the alphas by game time until finishChange sends the "did"
 * phases and starts a queued change. Overlays follow a similar path with their own timer and are
 * unloaded when hidden. Callbacks may call back into this code, so scenes are looked up by name
 * again after them, and removed scenes wait in a graveyard until update finds no callback running.
 */
#include "engine/scene.h"

#include <algorithm>

#include "engine/clock.h"
#include "engine/display.h"
#include "engine/input.h"

namespace eng {

namespace {
// A scene change requested while another was running, kept until finishChange starts it.
struct Change {
  std::string name;
  SceneOptions opts;
};
}  // namespace

struct Scenes::Impl {
  Impl(Display& d, const Clock& c, Input& i) : display(d), clock(c), input(i) {}
  Display& display;
  const Clock& clock;
  Input& input;
  GroupRef layer;
  struct Entry {
    SceneFactory factory;
    std::unique_ptr<Scene> scene;
  };
  std::map<std::string, Entry> scenes;
  // Names rather than pointers, so a scene removed by a callback is simply no longer found. An
  // empty string means none.
  std::string current, entering, overlay;
  // The running change.
  bool changing = false;
  std::string from, to;
  SceneEffect effect = SceneEffect::none;
  double start = 0, time = 0;
  nlohmann::json params;
  std::any data;
  std::optional<Change> queued;
  ObjRef blocker, modal;
  // The overlay's fade in or out.
  bool overlayAnim = false, overlayShowing = false;
  double ovStart = 0, ovTime = 0;
  nlohmann::json ovParams;
  std::any ovData;
  std::vector<std::unique_ptr<Scene>> graveyard;  // deleted between frames, never inside their callbacks
  // Number of scene callbacks now running, nested ones included.
  int depth = 0;

  // Null both for an unknown name and for a registered scene that is not loaded at the moment.
  Scene* loaded(const std::string& name) const {
    auto it = scenes.find(name);
    return it == scenes.end() ? nullptr : it->second.scene.get();
  }

  void call(Scene* s, const char* what, ScenePhase phase, const nlohmann::json& p, const std::any& d,
            Scene* parent = nullptr) {
    if (!s) return;
    SceneEvent e{what, phase, s->sceneName(), p, d, parent};
    ++depth;
    const std::string w = what;
    if (w == "create")
      s->create(e);
    else if (w == "show")
      s->show(e);
    else if (w == "hide")
      s->hide(e);
    else
      s->destroy(e);
    --depth;
  }

  Scene* load(const std::string& name, const nlohmann::json& p, const std::any& d) {
    auto it = scenes.find(name);
    if (it == scenes.end()) return nullptr;
    // A scene that is already loaded is returned as it is: create does not run again, and p and d
    // go unused.
    if (it->second.scene) return it->second.scene.get();
    std::unique_ptr<Scene> s = it->second.factory ? it->second.factory() : nullptr;
    if (!s) return nullptr;
    s->name_ = name;
    s->view_ = display.newGroup(layer);
    s->view_->name = name;
    s->view_->cacheWhenStill = true;
    // Stays hidden until begin or showOverlay reveals it, which lets loadScene prepare a scene
    // ahead of time.
    s->view_->isVisible = false;
    Scene* raw = s.get();
    // Stored before create runs, so lookups by name made inside create already find the scene.
    it->second.scene = std::move(s);
    call(raw, "create", ScenePhase::did, p, d);
    return loaded(name) == raw ? raw : nullptr;  // create may have removed it again
  }

  // An invisible rectangle that swallows touches and taps by returning true. It is three times the
  // content size and centred, so for 320 by 480 content it measures 960 by 1440 and reaches one
  // full content size past each edge.
  ObjRef makeBlocker() {
    const double w = display.contentWidth(), h = display.contentHeight();
    auto r = display.newRect(layer, w / 2, h / 2, w * 3, h * 3);
    r->isVisible = false;
    r->isHitTestable = true;
    r->addTouchListener([](TouchEvent&) { return true; });
    r->addTapListener([](TapEvent&) { return true; });
    return r;
  }

  void dropBlocker(ObjRef& b) {
    if (b) b->removeSelf();
    b.reset();
  }

  void setAlpha(const std::string& name, double a, bool visible = true) {
    if (Scene* s = loaded(name)) {
      s->view()->alpha = a;
      s->view()->isVisible = visible;
    }
  }

  void finishChange() {
    Scene* old = from.empty() ? nullptr : loaded(from);
    if (old && from != to) {
      // The old scene stays loaded, only hidden, and its alpha goes back to 1 for its next
      // showing.
      setAlpha(from, 1, false);
      call(old, "hide", ScenePhase::did, nullptr, {});
    }
    // Cleared before the "did" show call, so a gotoScene made inside that callback starts at once,
    // whereas one made in the hide callback above is still queued.
    changing = false;
    entering.clear();
    dropBlocker(blocker);
    if (Scene* s = loaded(to)) {
      setAlpha(to, 1);
      current = to;
      call(s, "show", ScenePhase::did, params, data);
    } else if (current == from) {
      current.clear();
    }
    if (queued) {
      // Moved out and reset first, because begin can finish at once and come back through here.
      Change c = std::move(*queued);
      queued.reset();
      begin(c.name, std::move(c.opts));
    }
  }

  void begin(const std::string& name, SceneOptions opts) {
    // Going to the scene already showing does nothing; it gets no further show or hide calls.
    if (name == current && loaded(name)) return;
    hideOverlayNow();
    // Set before load, so a gotoScene made inside create is queued instead of starting a second
    // change within this one.
    changing = true;
    entering = name;
    from = loaded(current) ? current : std::string();
    to = name;
    effect = opts.effect;
    time = opts.time;
    // Kept as members because the "did" show call may come many frames later, from finishChange.
    params = opts.params;
    data = opts.data;
    start = clock.gameMs();
    Scene* s = load(name, params, data);
    if (!s) {
      changing = false;
      entering.clear();
      return;
    }
    input.cancelAll();
    s->view()->toFront();
    s->view()->isVisible = true;
    // An animated change starts the new scene fully transparent; otherwise it is opaque at once
    // and finishChange runs at the end of this call.
    s->view()->alpha = (effect == SceneEffect::none || time <= 0) ? 1 : 0;
    blocker = makeBlocker();
    // Looked up again, since create may have removed the old scene.
    if (Scene* old = loaded(from)) call(old, "hide", ScenePhase::will, nullptr, {});
    call(loaded(to), "show", ScenePhase::will, params, data);
    if (effect == SceneEffect::none || time <= 0) finishChange();
  }

  void stepChange(double now) {
    // The division needs time above zero, which holds because begin completes shorter changes
    // itself.
    const double p = std::clamp((now - start) / time, 0.0, 1.0);
    const bool hasOld = !from.empty() && loaded(from);
    if (effect == SceneEffect::crossFade) {
      if (hasOld) setAlpha(from, 1 - p);
      setAlpha(to, p);
    } else if (hasOld) {  // fade: out, then in
      // With an old scene the first half fades it out and the second half fades the new one in: at
      // p = 0.25 the old alpha is 0.5, at p = 0.75 the new alpha is 0.5. Without one, the new
      // scene takes the whole time.
      if (p < 0.5) {
        setAlpha(from, 1 - 2 * p);
        setAlpha(to, 0);
      } else {
        setAlpha(from, 0);
        setAlpha(to, 2 * p - 1);
      }
    } else {
      setAlpha(to, p);
    }
    // The small margin lets a clock that lands a rounding error short of the end still finish in
    // this frame.
    if (now + 1e-6 >= start + time) finishChange();
  }

  void finishOverlayHide() {
    overlayAnim = false;
    // A copy, because remove clears the overlay member while it is still using the name.
    const std::string name = overlay;
    if (Scene* s = loaded(name)) call(s, "hide", ScenePhase::did, nullptr, {}, loaded(current));
    dropBlocker(modal);
    remove(name);
    overlay.clear();
  }

  void hideOverlayNow() {
    if (overlay.empty()) return;
    // When a fade-out is already running, hideOverlay has sent the "will" phase, so only the "did"
    // phase is left to send.
    if (Scene* s = loaded(overlay); s && !(overlayAnim && !overlayShowing))
      call(s, "hide", ScenePhase::will, nullptr, {}, loaded(current));
    finishOverlayHide();
  }

  void stepOverlay(double now) {
    const double p = ovTime <= 0 ? 1.0 : std::clamp((now - ovStart) / ovTime, 0.0, 1.0);
    // Rising alpha while showing, falling while hiding.
    setAlpha(overlay, overlayShowing ? p : 1 - p);
    if (now + 1e-6 < ovStart + ovTime) return;
    if (overlayShowing) {
      overlayAnim = false;
      setAlpha(overlay, 1);
      if (Scene* s = loaded(overlay)) call(s, "show", ScenePhase::did, ovParams, ovData, loaded(current));
    } else {
      finishOverlayHide();
    }
  }

  void remove(const std::string& name) {
    auto it = scenes.find(name);
    if (it == scenes.end() || !it->second.scene) return;
    if (name == entering) return;  // the scene being entered stays
    if (name == overlay && !overlayAnim) {
      overlay.clear();
      dropBlocker(modal);
    } else if (name == overlay) {
      overlay.clear();
      overlayAnim = false;
      dropBlocker(modal);
    }
    Scene* s = it->second.scene.get();
    call(s, "destroy", ScenePhase::did, nullptr, {});
    // The destroy callback may have changed the table, so the entry is found again and retired
    // only if it still holds the same scene.
    it = scenes.find(name);
    if (it == scenes.end() || it->second.scene.get() != s) return;
    if (s->view_) s->view_->removeSelf();
    s->view_.reset();
    // Only the scene leaves the entry; the factory remains, so a later load builds a new one. The
    // object lives on in the graveyard because one of its own callbacks may be on the call stack.
    graveyard.push_back(std::move(it->second.scene));
    if (current == name) current.clear();
  }
};

Scenes::Scenes(Display& display, const Clock& clock, Input& input)
    : impl_(std::make_unique<Impl>(display, clock, input)) {
  // All scene views and blockers go into this one group, which is sent to the back of the stage.
  impl_->layer = display.newGroup(display.stage());
  impl_->layer->name = "scenes";
  impl_->layer->toBack();
}

Scenes::~Scenes() = default;

void Scenes::registerScene(const std::string& name, SceneFactory factory) {
  // Registering a name again replaces the factory but leaves a loaded scene in place until it is
  // removed.
  impl_->scenes[name].factory = std::move(factory);
}

bool Scenes::isRegistered(const std::string& name) const { return impl_->scenes.count(name) != 0; }

bool Scenes::gotoScene(const std::string& name, SceneOptions opts) {
  if (!isRegistered(name)) return false;
  if (impl_->changing) {
    // Only the latest request is kept: during a change to A, asking for B and then C leads to C
    // alone.
    impl_->queued = Change{name, std::move(opts)};
    return true;
  }
  impl_->begin(name, std::move(opts));
  return true;
}

bool Scenes::showOverlay(const std::string& name, OverlayOptions opts) {
  Impl& d = *impl_;
  if (!isRegistered(name) || name == d.current) return false;
  // The previous overlay is unloaded before the new one loads, so showing the same name again
  // creates a fresh scene.
  d.hideOverlayNow();
  Scene* parent = d.loaded(d.current);
  Scene* s = d.load(name, opts.params, opts.data);
  if (!s) return false;
  d.overlay = name;
  if (opts.isModal) d.modal = d.makeBlocker();
  // Raised after the blocker is made, so the overlay stays above it and still receives input while
  // the scenes below do not.
  s->view()->toFront();
  s->view()->isVisible = true;
  const bool animate = opts.effect != SceneEffect::none && opts.time > 0;
  s->view()->alpha = animate ? 0 : 1;
  d.ovParams = opts.params;
  d.ovData = opts.data;
  d.call(s, "show", ScenePhase::will, opts.params, opts.data, parent);
  if (animate) {
    d.overlayAnim = true;
    d.overlayShowing = true;
    d.ovStart = d.clock.gameMs();
    d.ovTime = opts.time;
  } else if (d.loaded(name) == s) {
    d.call(s, "show", ScenePhase::did, opts.params, opts.data, parent);
  }
  return true;
}

void Scenes::hideOverlay(SceneEffect effect, double time) {
  Impl& d = *impl_;
  if (d.overlay.empty() || (d.overlayAnim && !d.overlayShowing)) return;
  if (Scene* s = d.loaded(d.overlay)) d.call(s, "hide", ScenePhase::will, nullptr, {}, d.loaded(d.current));
  if (effect == SceneEffect::none || time <= 0) {
    d.finishOverlayHide();
    return;
  }
  d.overlayAnim = true;
  d.overlayShowing = false;
  d.ovStart = d.clock.gameMs();
  d.ovTime = time;
}

void Scenes::removeScene(const std::string& name) { impl_->remove(name); }

void Scenes::removeAll() {
  // The names are gathered first because remove runs destroy callbacks, which may alter the table
  // during the loop.
  std::vector<std::string> names;
  for (auto& [n, e] : impl_->scenes)
    if (e.scene) names.push_back(n);
  for (auto& n : names) impl_->remove(n);
}

std::string Scenes::currentSceneName() const { return impl_->current; }
std::string Scenes::overlayName() const { return impl_->overlay; }
Scene* Scenes::scene(const std::string& name) const { return impl_->loaded(name); }

Scene* Scenes::loadScene(const std::string& name, nlohmann::json params) { return impl_->load(name, params, {}); }

bool Scenes::transitioning() const { return impl_->changing || impl_->overlayAnim; }

void Scenes::update() {
  Impl& d = *impl_;
  const double now = d.clock.gameMs();
  if (d.changing) d.stepChange(now);
  if (d.overlayAnim) d.stepOverlay(now);
  // Scenes are freed only when no callback is running, so an update made from inside one does not
  // delete the scene it runs in.
  if (d.depth == 0) d.graveyard.clear();
}

GroupRef Scenes::layer() const { return impl_->layer; }

}  // namespace eng
