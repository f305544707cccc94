/*
 * Builds the engine's subsystems around one clock and moves them forward together, one frame at a
 * time. Each step waits if pacing asks for it, advances game time, takes in window events, then
 * runs posted work, audio, transfers, timers, tweens, frame listeners, physics and scenes in that
 * fixed order before pictures are taken and the window is drawn. Headless runs use a virtual clock
 * and normally do not wait. Work posted or screenshots requested from outside a step are held
 * until the next one.
 */
#include "engine/engine.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <thread>

#include <SDL.h>

#include "engine/audio.h"
#include "engine/files.h"
#include "engine/http.h"
#include "engine/native.h"
#include "engine/physics.h"

namespace eng {

// Files is declared first because audio and native are constructed from it, and members are built
// in declaration order. The lambda holds the clock by reference, so the clock has to outlive the
// services.
struct Engine::Services {
  Services(const EngineConfig& cfg, const Clock& clock)
      : files(cfg.resourceDir, cfg.documentsDir),
        audio(files, AudioConfig{cfg.headless, 32000}),
        native(
            files, [&clock] { return clock.now(); }, NativeConfig{cfg.launchBrowser && !cfg.headless, "outbox"}) {}
  Files files;
  Audio audio;
  Physics physics;
  Http http;
  Native native;
};

namespace {
double wallMs() {
  using namespace std::chrono;
  // A steady clock does not jump when the system time is changed. Only differences between two
  // readings mean anything.
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

std::string keyName(SDL_Keycode k) {
  // Escape and the Android back key share one name, so listeners need a single check. Other keys
  // use SDL's name in lower case, for example "Tab" becomes "tab".
  if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) return "back";
  if (k == SDLK_KP_ENTER) return "return";
  std::string n = SDL_GetKeyName(k);
  // The cast is needed because tolower is undefined for negative char values, which bytes of
  // non-ASCII key names can be.
  for (auto& c : n) c = char(std::tolower(static_cast<unsigned char>(c)));
  return n;
}

KeyEvent keyEvent(const SDL_Keysym& k, KeyPhase phase) {
  KeyEvent e{keyName(k.sym), phase};
  e.shift = (k.mod & KMOD_SHIFT) != 0;
  e.alt = (k.mod & KMOD_ALT) != 0;
  e.ctrl = (k.mod & KMOD_CTRL) != 0;
  return e;
}

std::string shotName(double ms) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g.png", ms);
  return buf;
}
}  // namespace

Engine::Engine(EngineConfig cfg) : cfg_(std::move(cfg)) {
  // A set start time calls for a virtual clock even with a window; a headless run without one
  // starts its virtual clock at the real time.
  if (cfg_.clockStart || cfg_.headless) {
    auto vc = std::make_unique<VirtualClock>();
    vc->setStart(cfg_.clockStart ? *cfg_.clockStart : RealClock().now());
    clock_ = std::move(vc);
  } else {
    clock_ = std::make_unique<RealClock>();
  }
  // Without a seed the clock supplies one, so a configured start time also determines the random
  // sequence.
  random_.reseed(cfg_.seed ? *cfg_.seed : uint64_t(clock_->now()));
  if (!cfg_.documentsDir.empty()) {
    std::error_code ec;
    // The error code overload keeps a failure here from throwing out of the constructor.
    std::filesystem::create_directories(cfg_.documentsDir, ec);
  }
  DisplayConfig dc;
  dc.headless = cfg_.headless;
  dc.windowW = cfg_.windowW;
  dc.windowH = cfg_.windowH;
  dc.resourceDir = cfg_.resourceDir;
  dc.documentsDir = cfg_.documentsDir;
  std::error_code ec;
  dc.temporaryDir = std::filesystem::temp_directory_path(ec).string();
  // From here the order matters: input needs the display, scenes need the input, and alerts take
  // the input's keys.
  display_ = std::make_unique<Display>(dc);
  tweens_ = std::make_unique<Tweens>(*clock_);
  timers_ = std::make_unique<Timers>(*clock_);
  input_ = std::make_unique<Input>(*display_);
  scenes_ = std::make_unique<Scenes>(*display_, *clock_, *input_);
  alerts_ = std::make_unique<Alerts>(*display_, &input_->keys());
  services_ = std::make_unique<Services>(cfg_, *clock_);
  // stepFrame walks this list with one index that only moves forward, so an unsorted 500, 100
  // would hold the shot for 100 back until 500.
  std::sort(cfg_.screenshotAtMs.begin(), cfg_.screenshotAtMs.end());
  // The keyboard's reach of the controls comes first; an open alert takes Escape.
  runtime_.addKeyListener([this](const KeyEvent& e) {
    // Key down cancels the top alert. Key up is consumed too while an alert is still open, so it
    // does not reach the game behind.
    if (e.keyName == "back" && alerts_->active()) {
      if (e.phase == KeyPhase::down) alerts_->cancelTop();
      return true;
    }
    return input_->keys().handleKey(e);
  });
}

Engine::~Engine() {
  // Services first (sounds, transfers), then the display tree, then SDL (held by the display).
  services_.reset();
  // The exact reverse of construction, so each part goes before those it was built on.
  alerts_.reset();
  scenes_.reset();
  input_.reset();
  timers_.reset();
  tweens_.reset();
  display_.reset();
}

Audio& Engine::audio() { return services_->audio; }
Physics& Engine::physics() { return services_->physics; }
Files& Engine::files() { return services_->files; }
Http& Engine::http() { return services_->http; }
Native& Engine::native() { return services_->native; }

void Engine::post(std::function<void()> fn) {
  // Empty functions are dropped because calling one later would throw.
  if (fn) posted_.push_back(std::move(fn));
}

void Engine::screenshotNextFrame(const std::string& path) { shotsNext_.push_back(path); }

void Engine::exit() {
  if (exited_) return;
  // Set before the dispatch, so a listener that calls exit again does not send the event twice.
  exited_ = true;
  runtime_.dispatchSystem(SystemEventType::applicationExit);
}

void Engine::pace(double nextGameMs) {
  lastPaceWaitMs_ = 0;
  const bool wallPaced = !cfg_.headless || cfg_.realtime;
  // Headless runs are as fast as the machine allows, except that while transfers are in
  // flight game time may not outrun the wall clock (a scripted wait spans real network time).
  const bool netPaced = !wallPaced && services_->http.inFlight() > 0;
  if (!wallPaced && !netPaced) {
    // Clears the anchor, so that when pacing starts again the time run unpaced counts neither as a
    // lead nor as a delay.
    paceWallStart_ = -1;
    return;
  }
  const double wall = wallMs();
  if (paceWallStart_ < 0) {
    paceWallStart_ = wall;
    paceGameStart_ = clock_->gameMs();
  }
  // Due times are measured from the anchor, not from the last frame, so small sleep errors do not
  // add up. Anchored at wall 1000 and game 500, a frame at game 516 is due at wall 1016; at wall
  // 1010 it sleeps 6 ms.
  const double due = paceWallStart_ + (nextGameMs - paceGameStart_);
  if (due - wall > 0) {
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(due - wall));
    lastPaceWaitMs_ = wallMs() - wall;
  } else if (wall - due > 250) {
    // Far behind (a slow frame, a debugger): carry on from here instead of racing to catch up.
    paceWallStart_ = wall;
    paceGameStart_ = nextGameMs;
  }
}

void Engine::handleSdlEvents() {
  if (cfg_.headless || display_->headless()) return;
  const uint32_t win = display_->windowId();
  SDL_Event ev;
  // Mouse positions are in window points; the renderer may have more pixels (high density).
  auto toContent = [&](int mx, int my) {
    SDL_Window* w = SDL_GetWindowFromID(win);
    int ww = 1, wh = 1;
    if (w) SDL_GetWindowSize(w, &ww, &wh);
    // Scales points to pixels: a window 800 points wide with 1600 pixels gives 2, so a mouse x of
    // 100 becomes pixel 200. The max guards against dividing by a zero size.
    const double kx = double(display_->pixelWidth()) / std::max(1, ww);
    const double ky = double(display_->pixelHeight()) / std::max(1, wh);
    return display_->windowToContent(mx * kx, my * ky);
  };
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT:
        // Listeners hear of the exit while everything still exists; the current frame also
        // finishes, since the run loops test quit_ between frames.
        exit();
        quit_ = true;
        break;
      case SDL_APP_WILLENTERBACKGROUND: runtime_.dispatchSystem(SystemEventType::applicationSuspend); break;
      case SDL_APP_DIDENTERFOREGROUND: runtime_.dispatchSystem(SystemEventType::applicationResume); break;
      case SDL_WINDOWEVENT:
        if (ev.window.windowID != win) break;
        if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED) {
          // Touches in progress are cancelled before the game is told to suspend.
          input_->cancelAll();
          runtime_.dispatchSystem(SystemEventType::applicationSuspend);
        } else if (ev.window.event == SDL_WINDOWEVENT_RESTORED) {
          runtime_.dispatchSystem(SystemEventType::applicationResume);
        } else if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          // Keep the content area; refit it to the new window.
          display_->configure(display_->contentWidth(), display_->contentHeight(), 0, 0);
        }
        // Reported after the refit above, so listeners already see the new layout.
        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || ev.window.event == SDL_WINDOWEVENT_MOVED) {
          if (const auto w = display_->windowPlacement()) runtime_.dispatchWindow(*w);
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        input_->keys().clear();  // the mouse takes over from the keyboard
        if (ev.button.button == SDL_BUTTON_LEFT) {
          const Point p = toContent(ev.button.x, ev.button.y);
          input_->touch(TouchPhase::began, p.x, p.y, 0);
        }
        break;
      case SDL_MOUSEMOTION:
        // Movement counts as a touch only while the left button is held; plain hovering is
        // ignored.
        if (ev.motion.state & SDL_BUTTON_LMASK) {
          const Point p = toContent(ev.motion.x, ev.motion.y);
          input_->touch(TouchPhase::moved, p.x, p.y, 0);
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (ev.button.button == SDL_BUTTON_LEFT) {
          const Point p = toContent(ev.button.x, ev.button.y);
          input_->touch(TouchPhase::ended, p.x, p.y, 0);
        }
        break;
      case SDL_KEYDOWN:
        // Auto-repeat is dropped, so holding a key gives one down event.
        if (!ev.key.repeat) runtime_.dispatchKey(keyEvent(ev.key.keysym, KeyPhase::down));
        break;
      case SDL_KEYUP: runtime_.dispatchKey(keyEvent(ev.key.keysym, KeyPhase::up)); break;
      default: break;
    }
  }
}

void Engine::stepFrame() {
  if (!started_) {
    // Frame 0 at game time 0, right after the game's start sequence.
    started_ = true;
    runtime_.dispatchSystem(SystemEventType::applicationStart);
  } else {
    // The next time comes from the frame number, and pacing runs before the clock moves because
    // its anchor is the game time of the frame just finished.
    const double next = frameStartMs(frame_ + 1);
    pace(next);
    ++frame_;
    clock_->advanceTo(next);
  }
  handleSdlEvents();
  std::vector<std::function<void()>> posted;
  // Swapping first means a function that posts more work adds to the emptied queue, to run next
  // frame, and does not change the list being walked.
  posted.swap(posted_);
  for (auto& f : posted) f();
  services_->audio.tick(clock_->gameMs());
  services_->http.pump();
  timers_->update();
  tweens_->update();
  // Listeners run after timers and tweens, so they see this frame's values, and before physics,
  // which steps with whatever they changed.
  runtime_.dispatchEnterFrame();
  services_->physics.step();
  scenes_->update();
  input_->keys().update();

  std::vector<std::string> shots;
  shots.swap(shotsNext_);
  const std::string dir = cfg_.screenshotDir.empty() ? std::string(".") : cfg_.screenshotDir;
  // Several times can fall due at once: with frames at 0 and 16 ms, shots for 10 and 12 are both
  // taken at 16. Each is named after the requested time, not the frame's.
  while (nextAutoShot_ < cfg_.screenshotAtMs.size() && clock_->gameMs() + 1e-6 >= cfg_.screenshotAtMs[nextAutoShot_])
    shots.push_back(shotName(cfg_.screenshotAtMs[nextAutoShot_++]));
  for (const auto& s : shots) {
    const std::string path = (!s.empty() && s[0] == '/') ? s : dir + "/" + s;
    if (!display_->capturePng(path)) std::fprintf(stderr, "screenshot failed: %s\n", path.c_str());
  }
  if (!display_->headless()) display_->render();
}

// An engine that has not started gets its first frame even when untilMs is 0.
void Engine::run(double untilMs) {
  while (!quit_ && (!started_ || clock_->gameMs() + 1e-6 < untilMs)) stepFrame();
}

// With no limit given, only quitting ends the loop.
void Engine::runUntilQuit(std::optional<double> untilMs) {
  while (!quit_ && (!untilMs || !started_ || clock_->gameMs() + 1e-6 < *untilMs)) stepFrame();
}

}  // namespace eng
