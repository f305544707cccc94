/*
 * Switches full screen from the keyboard and carries the window's placement to and from the
 * settings. Window events and toggles meet in noteWindow, which keeps the latest placement in
 * pending_ and restarts a timer; save then writes it. Exit, suspend and destruction save at once.
 * pending_ is filled only while that timer waits, so save does nothing when no change is
 * outstanding.
 */
#include "app/desktop_window.h"

#include "engine/engine.h"

namespace plumora {

DesktopWindow::DesktopWindow(eng::Engine& engine, PlayerSettingsModel& settings)
    : engine_(engine), settings_(settings) {
  keyListener_ = engine_.runtime().addKeyListener([this](const eng::KeyEvent& e) {
    const bool toggle = e.keyName == "f11" || (e.keyName == "return" && e.alt);
    if (!toggle) return false;
    if (e.phase == eng::KeyPhase::down) toggleFullScreen();
    return true;
  });
  windowListener_ = engine_.runtime().addWindowListener([this](const eng::WindowEvent& e) { noteWindow(e); });
  systemListener_ = engine_.runtime().addSystemListener([this](const eng::SystemEvent& e) {
    if (e.type == eng::SystemEventType::applicationExit || e.type == eng::SystemEventType::applicationSuspend) save();
  });
}

DesktopWindow::~DesktopWindow() {
  save();
  engine_.runtime().remove(keyListener_);
  engine_.runtime().remove(windowListener_);
  engine_.runtime().remove(systemListener_);
}

void DesktopWindow::restore() {
  eng::Display& display = engine_.display();
  if (!display.windowPlacement()) return;
  // The content area was chosen for the window's first shape: any other shows it whole.
  display.setFit(eng::Fit::letterbox);
  const PlayerSettings::Window& w = settings_.get().window;
  if (!w.known) return;
  // The place goes first, so that full screen is entered from the stored place.
  if (w.w > 0 && w.h > 0) display.placeWindow(w.x, w.y, w.w, w.h);
  if (w.fullScreen) display.setFullScreen(true);
}

bool DesktopWindow::toggleFullScreen() {
  eng::Display& display = engine_.display();
  if (!display.windowPlacement()) return false;
  if (!display.setFullScreen(!display.fullScreen())) return false;
  if (const auto now = display.windowPlacement()) noteWindow(*now);
  return true;
}

void DesktopWindow::noteWindow(const eng::WindowEvent& e) {
  // Starts from the waiting record, not the stored one: a move followed by full screen within the
  // delay would otherwise lose the new place.
  PlayerSettings::Window w = pending_.value_or(settings_.get().window);
  // Full screen keeps the window's own place for the way back.
  if (!e.fullScreen) {
    w.x = e.x;
    w.y = e.y;
    w.w = e.w;
    w.h = e.h;
  }
  // Without a positive size the record stays unknown, and restore then skips its full screen flag
  // too.
  w.known = w.w > 0 && w.h > 0;
  w.fullScreen = e.fullScreen;
  pending_ = w;
  // Each event restarts the wait: events at 0, 200 and 400 ms give one write at 900 ms.
  engine_.timers().cancel(saveTimer_);
  saveTimer_ = engine_.timers().performWithDelay(kSaveDelayMs, [this](eng::TimerEvent&) { save(); });
}

void DesktopWindow::save() {
  if (!pending_) return;
  const PlayerSettings::Window w = *pending_;
  pending_.reset();
  engine_.timers().cancel(saveTimer_);
  settings_.change([&w](PlayerSettings& s) { s.window = w; });
}

}  // namespace plumora
