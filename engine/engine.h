// One engine per run: clock, random, display, tweens, timers, runtime, input, scenes,
// alerts and the services (audio, physics, files, http, native), and the frame loop.
//
// SDL is process-global: SDL and its libraries are initialised once with a reference count,
// so several engines can live in one process (tests), each with its own window or surface.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/alert.h"
#include "engine/clock.h"
#include "engine/display.h"
#include "engine/events.h"
#include "engine/input.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/timer.h"
#include "engine/tween.h"

namespace eng {

class Audio;
class Physics;
class Files;
class Http;
class Native;

/// How an engine runs.
struct EngineConfig {
  bool headless = true;               ///< no window, no audio device, virtual time
  bool realtime = false;              ///< headless: pace frames to the wall clock
  std::string resourceDir;            ///< installed assets
  std::string documentsDir;           ///< per-user files (created when missing)
  std::optional<uint64_t> seed;       ///< random seed; default: the clock's wall seconds
  std::optional<int64_t> clockStart;  ///< wall clock (seconds) at game time 0; default: now
  std::string deviceModel;            ///< the device model the platform reports
  std::string environment = "simulator";
  int windowW = 1365, windowH = 768;   ///< window / headless surface in device pixels
  std::string screenshotDir;           ///< where shots go (created when needed)
  std::vector<double> screenshotAtMs;  ///< game times of automatic PNGs ("<ms>.png")
  bool launchBrowser = false;          ///< hand opened http(s) URLs to the desktop's browser (else only recorded)
  /// Records saved off the frame by a writer thread (Files::writeInBackground). Test
  /// set-ups that read the documents directly while a game runs turn it off.
  bool backgroundWrites = true;
};

/// One run of the engine.
class Engine {
public:
  explicit Engine(EngineConfig cfg);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  const EngineConfig& config() const { return cfg_; }
  Clock& clock() { return *clock_; }
  Random& random() { return random_; }
  Display& display() { return *display_; }
  Tweens& tweens() { return *tweens_; }
  Timers& timers() { return *timers_; }
  Runtime& runtime() { return runtime_; }
  Input& input() { return *input_; }
  Scenes& scenes() { return *scenes_; }
  Alerts& alerts() { return *alerts_; }
  Audio& audio();
  Physics& physics();
  Files& files();
  Http& http();
  Native& native();

  /// Game time of the current frame in ms.
  double gameMs() const { return clock_->gameMs(); }
  /// Wall clock in whole seconds.
  int64_t now() const { return clock_->now(); }
  /// Number of the frame run last (the first step runs frame 0 at game time 0).
  int64_t frame() const { return frame_; }
  /// Wall time the last step slept to keep game time behind the wall clock (0 when unpaced):
  /// waiting for the frame's due time, not work.
  double lastPaceWaitMs() const { return lastPaceWaitMs_; }

  /// Runs one frame: system/window events, network completions, timers, tweens, per-frame
  /// listeners, physics, scene transitions, then drawing when a window, a screenshot or a
  /// capture needs it. The first frame dispatches "applicationStart" before anything else.
  void stepFrame();
  /// Runs frames until game time reaches untilMs (or quit()); paced as configured.
  void run(double untilMs);
  /// Runs frames until quit() (window closed) or untilMs when given.
  void runUntilQuit(std::optional<double> untilMs = {});
  /// Asks the loop to stop after the current frame.
  void quit() { quit_ = true; }
  bool quitting() const { return quit_; }
  /// Dispatches "applicationExit" once. Not done by the destructor: the game's listeners
  /// may be gone by then; the owner calls it at the end of a run (closing the window does too).
  void exit();

  /// Runs fn between frames (before the next frame's timers), in order.
  void post(std::function<void()> fn);
  /// Writes a PNG of the next drawn frame; relative names go to screenshotDir.
  void screenshotNextFrame(const std::string& path);

private:
  void pace(double nextGameMs);
  void handleSdlEvents();
  EngineConfig cfg_;
  std::unique_ptr<Clock> clock_;
  Random random_;
  Runtime runtime_;
  std::unique_ptr<Display> display_;
  std::unique_ptr<Tweens> tweens_;
  std::unique_ptr<Timers> timers_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<Scenes> scenes_;
  std::unique_ptr<Alerts> alerts_;
  struct Services;
  std::unique_ptr<Services> services_;
  int64_t frame_ = 0;
  bool quit_ = false;
  bool started_ = false;
  bool exited_ = false;
  std::vector<std::function<void()>> posted_;
  std::vector<std::string> shotsNext_;
  size_t nextAutoShot_ = 0;
  double paceWallStart_ = -1, paceGameStart_ = 0;
  double lastPaceWaitMs_ = 0;
  bool sdlHeld_ = false;
};

}  // namespace eng
