// Command-line flags of the `plumora-slots` program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plumora {

struct LaunchOptions {
  bool headless = false;        ///< no window, no audio device, virtual time
  bool realtime = false;        ///< pace a headless run to the wall clock
  std::string dataDir;          ///< documents directory
  std::string resources;        ///< resource directory
  std::string settings;         ///< settings file overriding the shipped one (empty: none)
  std::optional<double> runMs;  ///< stop after this much game time
  std::string screenshotDir;
  std::vector<double> screenshotAt;  ///< game times (ms) of the frames written as PNG
  std::optional<uint64_t> seed;
  std::optional<int64_t> clockStart;  ///< wall clock (seconds) at game time 0
  std::optional<std::string> deviceModel;
  std::string script;        ///< script file driving the run (empty: none)
  std::string notification;  ///< push notification file the app is launched from (empty: none)
  bool help = false;
};

/// Outcome of parsing: options, or a message for a flag that is unknown, lacks its value
/// or has a malformed one.
struct ParsedLaunch {
  LaunchOptions options;
  std::string error;
  bool ok() const { return error.empty(); }
};

/// Parses argv (argv[0] is skipped). `--flag value` and `--flag=value` are both accepted.
/// Directories left unset get the defaults passed in.
ParsedLaunch parseLaunchOptions(const std::vector<std::string>& args, const std::string& defaultResources,
                                const std::string& defaultDataDir);

/// $XDG_DATA_HOME/plumora-slots, else ~/.local/share/plumora-slots, else ./plumora-slots-data.
std::string defaultDataDir(const char* xdgDataHome, const char* home);

/// One line per flag, for --help and errors.
std::string launchUsage();

}  // namespace plumora
