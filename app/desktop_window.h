// The desktop window: F11 or Alt+Enter toggles full screen, a resized window keeps the whole
// content area in view (letterboxed), and the window's size, place and full screen are kept
// in the player's settings and given back at the next launch when they fit a display.
// Headless runs have no window: nothing here does anything there.
#pragma once

#include <optional>

#include "engine/events.h"
#include "engine/handle.h"
#include "model/player_settings.h"

namespace eng {
class Engine;
}

namespace plumora {

class DesktopWindow {
public:
  /// A move or a resize is written once it has rested this long (a drag sends many).
  static constexpr double kSaveDelayMs = 500;

  DesktopWindow(eng::Engine& engine, PlayerSettingsModel& settings);
  /// Writes what is still waiting.
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  /// Gives the window the place and mode kept in the settings (read by then); a place that
  /// lies on no display now is left alone.
  void restore();
  /// Full screen on or off; false without a window.
  bool toggleFullScreen();

private:
  void noteWindow(const eng::WindowEvent& e);
  void save();

  eng::Engine& engine_;
  PlayerSettingsModel& settings_;
  eng::ListenerHandle keyListener_, windowListener_, systemListener_;
  eng::TimerHandle saveTimer_;
  std::optional<PlayerSettings::Window> pending_;
};

}  // namespace plumora
