// plumora-slots: parses the flags, builds the engine and the game, runs.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/launch_options.h"
#include "engine/engine.h"
#include "engine/script.h"
#include "scenes/play_script.h"

#ifndef PLUMORA_DEFAULT_RESOURCES
// Used only when the build does not define its own path.
#define PLUMORA_DEFAULT_RESOURCES "resources"
#endif

namespace {

// Exit status for bad flags, an unreadable notification, a script that does not load and settings
// errors; other exceptions give 1.
constexpr int kUsageError = 2;

eng::EngineConfig engineConfig(const plumora::LaunchOptions& o) {
  eng::EngineConfig cfg;
  cfg.headless = o.headless;
  cfg.realtime = o.realtime;
  cfg.resourceDir = o.resources;
  cfg.documentsDir = o.dataDir;
  cfg.seed = o.seed;
  cfg.clockStart = o.clockStart;
  // The desktop build plays the Apple path unless a model is named.
  cfg.deviceModel = o.deviceModel.value_or("iPhone");
  cfg.screenshotDir = o.screenshotDir;
  cfg.screenshotAtMs = o.screenshotAt;
  return cfg;
}

// Builds the engine, then the game on top of it, then the optional script that drives the game,
// and returns the exit status. The locals are destroyed in reverse order, so the engine outlives
// the game and the script that refer to it.
int run(const plumora::LaunchOptions& o) {
  eng::Engine engine(engineConfig(o));
  plumora::GameOptions options{o.settings};
  if (!o.notification.empty()) {
    // Has to be filled in before the options are moved into the game below.
    options.launchNotification = plumora::readNotificationFile(o.notification);
    if (!options.launchNotification) {
      std::fprintf(stderr, "plumora-slots: notification %s: not a readable notification\n", o.notification.c_str());
      return kUsageError;
    }
  }
  plumora::Game game(engine, std::move(options));

  std::optional<plumora::GameScript> script;
  if (!o.script.empty()) {
    script.emplace(game, o.screenshotDir);
    // Loaded before the game starts, so a script that does not load ends the program without any
    // play.
    if (!script->load(o.script)) {
      std::fprintf(stderr, "plumora-slots: script %s: %s\n", o.script.c_str(), script->error().c_str());
      return kUsageError;
    }
  }

  game.start();
  if (script) {
    const eng::ScriptResult result = script->run(o.runMs);
    if (!result.ok) {
      std::fprintf(stderr, "plumora-slots: script %s: %s\n", o.script.c_str(), result.error.c_str());
      return result.exitCode();
    }
    // After the last step a headless run ends (or goes on to --run-ms); a window stays open.
    if (o.runMs)
      engine.run(*o.runMs);
    else if (!o.headless)
      engine.runUntilQuit();
    return 0;
  }
  // Without --run-ms the optional is empty and sets no time limit.
  engine.runUntilQuit(o.runMs);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  const auto parsed = plumora::parseLaunchOptions(
      args, PLUMORA_DEFAULT_RESOURCES, plumora::defaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")));
  // Errors are looked at before help, so "--help --bogus" prints the error with the usage on
  // stderr and returns 2, while "--help" alone prints to stdout and returns 0.
  if (!parsed.ok()) {
    std::fprintf(stderr, "plumora-slots: %s\n%s", parsed.error.c_str(), plumora::launchUsage().c_str());
    return kUsageError;
  }
  if (parsed.options.help) {
    std::fputs(plumora::launchUsage().c_str(), stdout);
    return 0;
  }
  try {
    return run(parsed.options);
  } catch (const plumora::SettingsError& e) {
    std::fprintf(stderr, "plumora-slots: %s\n", e.what());
    return kUsageError;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "plumora-slots: %s\n", e.what());
    return 1;
  }
}
